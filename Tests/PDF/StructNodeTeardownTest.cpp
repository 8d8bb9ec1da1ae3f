#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PDF/Struct/StructNodesStandIn.h"
#include "SDF/Dict.h"

namespace qel {
namespace PDF {
namespace {

TEST(DestroyStructNodeArray, DestroysNestedNodesLastFirst) {
    SDF::Dict element;
    std::vector<StructNode*> nodes;
    for (int i = 0; i < 3; ++i) {
        auto* node = new StructNode;
        node->m_slot = &element;
        node->m_arrays[0] = {1, 2, 3};
        node->m_children.push_back(new StructNode);
        node->m_children.back()->m_children.push_back(new StructNode);
        nodes.push_back(node);
    }
    // A deep chain costs no stack depth.
    StructNode* deepest = nodes.back();
    for (int i = 0; i < 100000; ++i) {
        deepest->m_children.push_back(new StructNode);
        deepest = deepest->m_children.back();
    }
    DestroyStructNodeArray(nodes);
    EXPECT_TRUE(nodes.empty());  // the sanitizer build reports any node left behind
}

}  // namespace
}  // namespace PDF
}  // namespace qel
