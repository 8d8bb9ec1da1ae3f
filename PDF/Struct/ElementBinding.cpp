/*
 * Pairs a structure element with its "K" entry, either for an object at hand or for one looked up
 * by identifier in the name tree of a structure tree root; the lookup fills its result through the
 * same binding step.
 */
#include "PDF/Struct/ElementBinding.h"

#include "SDF/NNTree.h"
#include "SDF/NNTreeIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Struct {

void BindStructElement(StructElementBinding& binding, SDF::Obj* element) {
    binding.m_element = element;
    // Cleared before the test, so a binding that is used again does not keep the kids of its
    // earlier element.
    binding.m_kids = nullptr;
    if (element != nullptr && element->IsDict()) {
        binding.m_kids = element->FindObj(SDF::Name(SDF::e_K));
    }
}

StructElementBinding FindIDTreeValue(SDF::Obj* dict, const std::uint8_t* key,
                                     std::uint32_t length) {
    StructElementBinding binding;
    if (dict == nullptr || !dict->IsDict()) {
        return binding;
    }
    SDF::Obj* const tree = dict->FindObj(SDF::Name(SDF::e_IDTree));
    if (tree == nullptr) {
        return binding;
    }
    const SDF::NNTreeIterator it = SDF::NNTree::FindImplByName(tree, key, length);
    if (!it.IsEnd()) {
        BindStructElement(binding, it.Value());
    }
    return binding;
}

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
