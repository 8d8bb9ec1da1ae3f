// Document-side operations of the XFDF annotation merge: the empty FDF document, removing an
// annotation (and a popup that only it uses) from a page, and the text of a record's value.
#pragma once

#include <cstdint>
#include <string>

#include "Common/FlexVector.h"
#include "Common/RefCountedPtr.h"
#include "PDF/AnnotStandIn.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// One annotation the merge processed and the number of its page (0 when it has no /P or the
// page is not found).
struct AnnotPage {
    SDF::Obj* annot = nullptr;
    std::int32_t page_number = 0;
};

// The annotations the merge processed: four inline, then on the heap; growth beyond the largest
// block raises "new_size is over the maximum capacity of AlignedBuffer.".
using AnnotPageCollector = FlexVector<AnnotPage, 4>;

// Appends the annotation with the number of its page (its /P, looked up in the annotation's
// document).
void RecordAnnotPage(AnnotPageCollector& collector, SDF::Obj* annot);

// A new empty document for FDF data: its trailer has no /Info (the new document's
// information dictionary is emptied and left unreferenced) and a /Root holding an empty /FDF
// dictionary.
RefCountedPtr<SDF::SDFDoc> CreateFDFDocument();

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
