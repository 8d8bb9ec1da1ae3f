// Stand-in for what page import and the XFDF merge need of the annotations subsystem until it
// exists: the annotation handle with its validity, its type, its optional content, rectangle
// (and where its appearance is placed), custom data and appearance streams, the field of a widget,
// the comparison contexts of the XFDF merge and the appearance from XFDF image data.
#pragma once

#include <cstdint>

#include "Common/UString.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Page;

class Annot {
public:
    // The types of the standard "Subtype" names; every other "Subtype" is e_Unknown.
    enum Type : std::int32_t {
        e_Text = 0,
        e_Link = 1,
        e_FreeText = 2,
        e_Line = 3,
        e_Square = 4,
        e_Circle = 5,
        e_Polygon = 6,
        e_Polyline = 7,
        e_Highlight = 8,
        e_Underline = 9,
        e_Squiggly = 10,
        e_StrikeOut = 11,
        e_Stamp = 12,
        e_Caret = 13,
        e_Ink = 14,
        e_Popup = 15,
        e_FileAttachment = 16,
        e_Sound = 17,
        e_Movie = 18,
        e_Widget = 19,
        e_Screen = 20,
        e_PrinterMark = 21,
        e_TrapNet = 22,
        e_Watermark = 23,
        e_3D = 24,
        e_Redact = 25,
        e_Projection = 26,
        e_RichMedia = 27,
        e_Unknown = 28,
    };

    // The appearance kinds: the /N, /R and /D entries of /AP.
    enum AppearanceKind : std::int32_t {
        e_normal = 0,
        e_rollover = 1,
        e_down = 2,
    };

    explicit Annot(SDF::Obj* annot) : mp_annot(annot) {}

    SDF::Obj* GetSDFObj() const { return mp_annot; }
    // Whether the handle holds a dictionary (not a free entry).
    bool IsValid() const;
    // The type of "Subtype"; raises "Operation on invalid object" on an invalid handle.
    Type GetType() const;
    // The "OC" entry, or none.
    SDF::Obj* GetOptionalContent() const;
    // The appearance stream of the kind: the entry itself when it is a stream, else its
    // sub-dictionary's entry for `state` (none: the annotation's /AS); none when absent.
    SDF::Obj* GetAppearance(AppearanceKind kind, const char* state = nullptr) const;
    // Stores the stream as the appearance of the kind, under `state` in the kind's
    // sub-dictionary when one is given (a stream standing there gives way to the dictionary).
    void SetAppearanceForState(SDF::Obj* stream, AppearanceKind kind,
                               const char* state = nullptr) const;
    // The normal appearance stream for the current state, or none.
    SDF::Obj* GetNormalAppearance() const { return GetAppearance(e_normal); }
    // Generates the active appearance; the annotations do not generate appearances yet, so
    // this leaves the annotation as it is.
    void RefreshAppearanceActiveOnly() const {}
    // The rectangle of the page's default space where the appearance is drawn: "Rect"
    // normalised ((0, 0, 0, 0) without one).
    static Rect GetPlacementRect(const Annot& annot, const Page& page);
    // Makes the stream a form XObject with the box as its "BBox".
    static void AddDefaultApp(SDF::Obj* stream, double x1, double y1, double x2, double y2);

    // The plain text of rich contents (the value of "RC"): the text before the first "<" of
    // every piece between ">" but the last, with character and entity references resolved;
    // empty for an object that is not a string (AnnotRichContents.cpp).
    static UString RichContentsToPlainText(const SDF::Obj* rich_contents);

    // "Rect" normalised, an item that is no number read as 0; (0, 0, 0, 0) without a "Rect" of
    // four items.
    Rect GetRect() const;
    // The string value under `key` in the custom data (a JSON object as the text string
    // "QelCustomData"); empty when there is none or the custom data is no JSON object. Raises
    // "Operation on invalid object" on an invalid handle.
    UString GetCustomData(const UString& key) const;
    // Removes `key` from the custom data, and "QelCustomData" itself when nothing is left;
    // nothing when the custom data is no JSON object.
    void DeleteCustomData(const UString& key) const;
    // Regenerates the appearance after the XFDF merge changed the annotation. Appearances
    // cannot be generated yet: the annotation keeps the appearance it has.
    void RefreshAppearance() const {}

private:
    SDF::Obj* mp_annot;
};

namespace Annots {

class Widget : public Annot {
public:
    explicit Widget(SDF::Obj* widget) : Annot(widget) {}

    // The widget's field: the widget itself when it carries the field keys ("T" or "FT"),
    // else its "Parent" dictionary (the widget when it has none).
    SDF::Obj* GetField() const;
};

}  // namespace Annots

// How the XFDF merge compares an annotation of the document with an annotation record: a
// difference score (0: the same) and what a replacement keeps of the annotation it replaces,
// in one kind for widgets and one for every other annotation.
class AnnotComparisonContext {
public:
    enum Kind : std::int32_t {
        e_annotation = 0,
        e_widget = 1,
    };

    AnnotComparisonContext(Kind kind, double tolerance) : m_kind(kind), m_tolerance(tolerance) {}

    Kind GetKind() const { return m_kind; }
    // The number of entries in which the two dictionaries differ: an entry that only one of
    // them has, or whose values are not deeply equal (numbers within the tolerance). The entries
    // that place an annotation in its document ("P", "Parent", "Popup", "StructParent"), its
    // appearance ("AP"), its custom data ("QelCustomData") and the record's own entries of the
    // merge ("Page", "Aprefs", "imagedata") take no part. 0 when either is no dictionary.
    std::int32_t GetDifferenceScore(SDF::Obj* doc_annot, SDF::Obj* record) const;
    // Gives the replacement what it keeps of the annotation it replaces: nothing yet.
    void TransferKeptProperties(SDF::Obj* /*old_annot*/, SDF::Obj* /*new_annot*/) const {}

private:
    Kind m_kind;
    double m_tolerance;
};

// Builds the annotation's appearance from its "imagedata" entry, which it erases. An
// annotation that has /AP keeps it. Image data cannot be decoded yet: without /AP the warning
// "Image data of XFDF cannot be turned into an appearance" is reported and nothing else changes.
void IMPL_QEL_FDFDocPutAP(SDF::SDFDoc& doc, SDF::Obj* annot);

}  // namespace PDF
}  // namespace qel
