// Stand-in for what page import and the XFDF merge need of the annotations subsystem until it
// exists: the annotation handle with its validity, its type (as far as import tells types
// apart), its optional content and its appearance streams, and the field of a widget.
#pragma once

#include <cstdint>

#include "Common/UString.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

class Page;

class Annot {
public:
    // The annotation types import tells apart; every other "Subtype" is e_Unknown.
    enum Type : std::int32_t {
        e_Link = 1,
        e_Widget = 19,
        e_Screen = 20,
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
}  // namespace PDF
}  // namespace qel
