/*
 * Builds a blank page dictionary inside the given document; it gets no "Contents", so the page
 * draws nothing.
 */
#include "PDF/Pages/Create.h"

#include "PDF/Rect.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {

SDF::Obj* PageCreate(SDF::SDFDoc& doc, const PDF::Rect& media_box) {
    // Added to the document first, so that the entries below go into the object that is returned.
    SDF::Obj* page = doc.AddObj(new SDF::Dict());
    page->PutName("Type", "Page");
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    media_box.Get(x1, y1, x2, y2);
    page->PutRect("MediaBox", x1, y1, x2, y2);
    SDF::Obj* proc_set = page->PutDict("Resources")->PutArray("ProcSet");
    for (const char* name : {"PDF", "Text", "ImageB", "ImageC", "ImageI"}) {
        proc_set->PushBack(new SDF::Name(name));
    }
    return page;
}

}  // namespace qel
