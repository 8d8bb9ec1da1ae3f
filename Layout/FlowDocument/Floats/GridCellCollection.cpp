// Walking a rectangle quadtree depth first and listing the rectangles of its union.
#include "Layout/FlowDocument/Floats/Private/GridCellCollection.h"

#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"

namespace qel {
namespace Layout {

namespace {

struct PendingNode {
    std::int32_t node;
    // An internal node stores only its slots, so its rectangle is carried along from the root.
    IntBox rect;
};

}  // namespace

CollectedCells CollectGridCells(const RectQuadtree& grid, FlexVector<IntBox>& output) {
    const std::uint32_t first = output.GetCount();
    FlexVector<PendingNode, 128> stack;
    stack.PushBack(
        PendingNode{RectQuadtree::kRootNode, IntBox{0, 0, grid.RootWidth(), grid.RootHeight()}});
    while (!stack.IsEmpty()) {
        // Copied, not referenced, because the pop and the pushes below reuse this stack entry.
        const PendingNode pending = stack[stack.GetCount() - 1];
        stack.Resize(stack.GetCount() - 1);
        const QuadNode& node = grid.Node(pending.node);
        const IntBox& s = pending.rect;
        if (node.internal == 0) {
            output.PushBack(IntBox{node.values[0], node.values[1], node.values[2], node.values[3]});
            continue;
        }
        // Bottom-left, bottom-right, top-right, top-left: the slots from the last one.
        for (std::uint32_t slot = 4; slot-- > 0;) {
            const std::int32_t child = node.values[slot];
            // For a 1024 by 1024 root, slot 2 gives {512, 512, 512, 512}.
            const IntBox quadrant = RectQuadtree::Quadrant(s, slot);
            if (child == RectQuadtree::kFullSlot) {
                // A full quadrant has no node to visit, so it is output at once, ahead of
                // everything in its sibling child nodes.
                output.PushBack(quadrant);
            } else if (child != RectQuadtree::kEmptySlot) {
                // Slots are pushed from 3 down to 0, so the lowest one is popped first and its
                // whole subtree is listed before the next sibling's.
                stack.PushBack(PendingNode{child, quadrant});
            }
        }
    }
    // With 5 rectangles already in the output and 3 appended, this is {5, 3}.
    return CollectedCells{first, output.GetCount() - first};
}

}  // namespace Layout
}  // namespace qel
