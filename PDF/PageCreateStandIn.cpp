/*
 * Builds a blank page by adding an empty dictionary to the document first and then filling it in
 * place.
 */
#include "PDF/PageCreateStandIn.h"

#include <cstring>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFDocImpl.h"

namespace qel {
namespace PDF {

SDF::Obj* PageCreate(SDF::SDFDoc& doc, const Rect& media_box) {
    SDF::Obj* page = doc.GetImpl()->AddObj(new SDF::Dict());
    page->PutName("Type", "Page");
    // The corners are written as given, without ordering them.
    page->PutRect("MediaBox", media_box.m_x1, media_box.m_y1, media_box.m_x2, media_box.m_y2);
    // The page carries its own "Resources", so the lookup finds them without a parent.
    SDF::Obj* proc_set = page->PutDict("Resources")->PutArray("ProcSet");
    for (const char* name : {"PDF", "Text", "ImageB", "ImageC", "ImageI"}) {
        proc_set->PushBackName(name, static_cast<std::uint32_t>(std::strlen(name)));
    }
    return page;
}

}  // namespace PDF
}  // namespace qel
