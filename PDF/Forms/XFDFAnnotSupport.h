// Document-side operations of the XFDF annotation merge: the empty FDF document, applying an
// annotation record to a page with its appearance references, turning a page into an
// appearance, removing an annotation (and a popup that only it uses) from a page, and the text
// of a record's value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/RefCountedPtr.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Forms/AnnotImportContext.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class RefreshOptions;

// One annotation the merge processed and the number of its page (0 when it has no /P or the
// page is not found).
struct AnnotPage {
    SDF::Obj* annot = nullptr;
    std::int32_t page_number = 0;
};

// The annotations the merge processed: four inline, then on the heap; growth beyond the largest
// block raises "new_size is over the maximum capacity of AlignedBuffer.".
using AnnotPageCollector = FlexVector<AnnotPage, 4>;

// The rectangle of an annotation that a record replaced, with the page value of the caller.
struct ReplacedAnnotRect {
    Rect rect;
    std::int32_t page = 0;
};

// What the merge asks of applying one annotation record.
struct ModifyAnnotOptions {
    // The record stands inside an "add", "modify" or "delete" element of the XFDF: it is
    // applied even when the annotation it replaces is unchanged.
    bool m_in_add = false;
    bool m_in_modify = false;
    bool m_in_delete = false;
    // When set, receives the rectangle of each replaced annotation with `m_rect_page`.
    std::vector<ReplacedAnnotRect>* mp_replaced_rects = nullptr;
    std::int32_t m_rect_page = 0;
    // Regenerates the appearance of the applied annotation when it has none, with
    // `mp_refresh_options` (none: default options).
    bool m_refresh_appearance = false;
    RefreshOptions* mp_refresh_options = nullptr;
};

// Appends the annotation with the number of its page (its /P, looked up in the annotation's
// document).
void RecordAnnotPage(AnnotPageCollector& collector, SDF::Obj* annot);

// A new empty document for FDF data: its trailer has no /Info (the new document's
// information dictionary is emptied and left unreferenced) and a /Root holding an empty /FDF
// dictionary.
RefCountedPtr<SDF::SDFDoc> CreateFDFDocument();

// Applies an annotation record (a dictionary of another document, normally the merge's FDF
// document) to `page` of `doc`: the record's copy replaces the annotation at `index` of
// `annots` (the page's /Annots; none or an index at or past its end: the copy is appended to
// the page's /Annots, made when missing), with its popup beside it. Gives the copy, or none
// when the annotation at the index is a dictionary that does not differ from the record by
// `context` and no override of `options` is set (nothing changes then). The context brings
// the copy's DA font into the form's resources; the copy's appearance comes from the record's
// "imagedata", then from its appearance references; a widget joins the form, and a replaced
// widget leaves it. `collector` (none: nothing recorded) receives the copy with its page
// number.
SDF::Obj* ApplyXFDFAnnotation(SDF::SDFDoc& doc, SDF::Obj* record, SDF::Obj* annots,
                              std::int32_t index, SDF::Obj* page, const ModifyAnnotOptions& options,
                              AnnotPageCollector* collector, const AnnotationContextBase& context);

// Gives `annot` (of `doc`) the appearances that the records of the record's "Aprefs" array name
// in `doc`, in order: a page becomes a form XObject of its visible box, an annotation lends its
// appearance stream of the record's kind ("AnnotState") and state ("AppearanceState"). Records
// with "FileName" are passed over, and so are records whose "ObjNum" is no whole number of the
// table (0 included) or whose object is free, no dictionary or of another generation (low 16
// bits of "GenNum"). A referenced annotation with /AP must not differ from the record (by
// `context`) by more than 2, and not at all when `annot`'s appearance came from image data (its
// /AP holds "__qelFromImage", which is erased here); an /AP without that key is kept as it is.
void ApplyAppearanceRefs(SDF::SDFDoc& doc, SDF::Obj* annot, SDF::Obj* record,
                         const AnnotationContextBase& context);

// Makes the page's drawing the annotation's appearance of the kind and state: a form XObject of
// the page's content (one stream as it is, several decoded, joined and Flate-compressed), with
// the page's visible box as "BBox" and its own /Resources, copied into `doc`. Nothing when the
// page's /Contents is neither a stream nor an array, or when the annotation's appearance there
// is already deeply equal to it (numbers within 0.006).
void AppearanceFromPage(SDF::Obj* page, SDF::Obj* annot, Annot::AppearanceKind kind,
                        const char* state, SDF::SDFDoc& doc);

// Takes the annotation out of the page's /Annots (erasing its /P and /Rotate when it stands
// there), then its /Popup the same way unless another annotation of the page shares that popup
// or the popup has a /Popup of its own. Nothing for a page without /Annots or no annotation.
void RemoveAnnotFromPage(SDF::Obj* page, SDF::Obj* annot);

// A string's text as UTF-8, a name's characters, and the empty string for anything else
// (none included).
std::string ObjToStdString(const SDF::Obj* obj);

}  // namespace PDF
}  // namespace qel
