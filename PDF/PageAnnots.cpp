// The insertion of annotations into a page's annotation array.
#include <cmath>

#include "PDF/Annots/Annot.h"
#include "PDF/Page.h"
#include "SDF/Array.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

void Page::AnnotInsert(std::uint32_t position, const Annot& annot, bool adjust_rotation) const {
    if (!annot.IsValid() || !IsValidDict(mp_leaf_node)) {
        return;
    }
    SDF::Obj* const page = mp_leaf_node;
    SDF::Obj* annots = page->FindObj(SDF::Name("Annots"));
    // A damaged "Annots" that is not an array is replaced as well. The new array can be indirect
    // only if the page has a document to hold it.
    if (!SDF::ObjIsArray(annots)) {
        SDF::SDFDoc* const doc = page->GetDoc();
        if (doc != nullptr) {
            annots = doc->CreateIndirectArray();
            page->Put(SDF::Name("Annots"), annots);
        } else {
            annots = page->PutArray("Annots");
        }
    }
    SDF::Obj* const dict = annot.GetSDFObj();
    // For a direct page the annotation's "P" is left as it was.
    if (page->IsIndirect()) {
        dict->Put(SDF::Name("P"), page);
    }
    const std::int32_t rotation = GetRotation();
    if (adjust_rotation && rotation != 0) {
        // 270 degrees on a page rotated by 180 gives 450, so 90. fmod keeps the sign, so a sum of
        // -90 is raised to 270.
        double degrees = std::fmod(annot.GetRotationInternal() + 90.0 * rotation, 360.0);
        if (degrees < 0) {
            degrees += 360.0;
        }
        annot.SetRotation(degrees);
    }
    annots->Insert(position, dict);
}

void Page::AnnotPushBack(const Annot& annot) const {
    // Without an array the count is 0, which is also the end of the array AnnotInsert then
    // creates.
    AnnotInsert(GetNumAnnots(), annot, true);
}

}  // namespace PDF
}  // namespace qel
