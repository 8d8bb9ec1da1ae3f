#include <utility>

#include "PDF/Struct/StructNodesStandIn.h"

namespace qel {
namespace PDF {

void DestroyStructNodeArray(std::vector<StructNode*>& nodes) {
    // The arrays whose nodes are being destroyed, innermost last.
    std::vector<std::vector<StructNode*>*> arrays{&nodes};
    while (!arrays.empty()) {
        std::vector<StructNode*>& current = *arrays.back();
        if (current.empty()) {
            arrays.pop_back();
            if (!arrays.empty()) {
                // The children of the last node of the enclosing array are gone: that node goes.
                std::vector<StructNode*>& parent = *arrays.back();
                StructNode* node = parent.back();
                for (std::vector<std::int32_t>& array : node->m_arrays) {
                    std::vector<std::int32_t>().swap(array);
                }
                delete node;
                parent.pop_back();
            }
            continue;
        }
        StructNode* last = current.back();
        if (last == nullptr) {
            current.pop_back();
            continue;
        }
        last->m_slot = nullptr;
        arrays.push_back(&last->m_children);
    }
}

}  // namespace PDF
}  // namespace qel
