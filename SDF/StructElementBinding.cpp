/*
 * Fills a binding from an element and looks its kids up once, so later changes to the "K" entry
 * need a new call.
 */
#include "SDF/StructElementBinding.h"

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Struct {

void BindStructElement(StructElementBinding& binding, SDF::Obj* element) {
    binding.m_element = element;
    // Cleared first, so that a reused binding does not keep the kids of its previous element.
    binding.m_kids = nullptr;
    if (element != nullptr && element->IsDict()) {
        binding.m_kids = element->FindObj(SDF::Name(SDF::e_K));
    }
}

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
