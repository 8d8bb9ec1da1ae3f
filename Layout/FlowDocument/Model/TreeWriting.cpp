#include "Layout/FlowDocument/Model/TreeWriting.h"

#include <vector>

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

namespace {

// Walks the element, its following siblings and their descendants, depth first, without
// recursion; true at the first whose mask holds every bit of `mask`.
bool ContainsKind(const iContentElement* element, std::uint64_t mask) {
    std::vector<const iContentElement*> pending;
    if (element != nullptr) {
        pending.push_back(element);
    }
    while (!pending.empty()) {
        const iContentElement* current = pending.back();
        pending.pop_back();
        if ((current->GetTypeMask() & mask) == mask) {
            return true;
        }
        // The sibling waits below the children so that children come first.
        if (const iContentElement* next = current->NextElement()) {
            pending.push_back(next);
        }
        if (const iContentNode* node = current->AsNode()) {
            if (const iContentElement* child = node->FirstChild()) {
                pending.push_back(child);
            }
        }
    }
    return false;
}

}  // namespace

void WriteTyped(const iConstElement& element, iTreeSerializer& serializer, std::uint32_t flags) {
    serializer.PutInt32At(kPropType, TypeIndex(element.GetTypeMask()));
    element.SerializeProperties(serializer, flags);
}

bool ContainsTextRun(const iContentElement* element) {
    return ContainsKind(element,
                        TypeBit::kConstElement | TypeBit::kContentElement | TypeBit::kTextRun);
}

bool ContainsFloatingBox(const iContentElement* element) {
    return ContainsKind(element, TypeMasks::kSimpleFloatingBox);
}

}  // namespace Layout
}  // namespace qel
