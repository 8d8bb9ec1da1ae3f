// Inserting rectangles into the quadtree and asking whether a rectangle meets or lies within
// their union.
#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"

#include <algorithm>

namespace qel {
namespace Layout {

namespace {

// The largest root side: the next power of two above it leaves the 32-bit range.
constexpr std::int32_t kLargestRootSide = 0x40000000;

// The smallest power of two not below the side; 0 (and below) gives 0.
std::int32_t RootSide(std::int32_t side) {
    // A side of 5 gives 8, and 8 stays 8. The second loop condition stops the shift at
    // kLargestRootSide before it can overflow, so for a larger side the root is smaller than the
    // side.
    if (side <= 0) {
        return 0;
    }
    std::int32_t root = 1;
    while (root < side && root < kLargestRootSide) {
        root <<= 1;
    }
    return root;
}

// Right and Bottom add in 64 bits, because the sum of a 32-bit position and size can pass the
// 32-bit range.
std::int64_t Right(const IntBox& r) {
    return std::int64_t{r.x} + r.width;
}

std::int64_t Bottom(const IntBox& r) {
    return std::int64_t{r.y} + r.height;
}

// Whether both have a positive size and overlap by more than an edge.
bool Meet(const IntBox& a, const IntBox& b) {
    // Far edges are exclusive: {0, 0, 4, 4} and {4, 0, 2, 2} share only the line x = 4, and 4 < 4
    // fails.
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < Right(b) &&
           b.x < Right(a) && a.y < Bottom(b) && b.y < Bottom(a);
}

// The part of r inside the box, sizes at least 0.
IntBox ClipTo(const IntBox& r, const IntBox& box) {
    // For boxes that lie apart the width or height becomes 0 while x and y may fall outside the
    // box, so callers must test the size.
    const std::int32_t x = std::max(r.x, box.x);
    const std::int32_t y = std::max(r.y, box.y);
    const std::int64_t width = std::max<std::int64_t>(std::min(Right(r), Right(box)) - x, 0);
    const std::int64_t height = std::max<std::int64_t>(std::min(Bottom(r), Bottom(box)) - y, 0);
    return IntBox{x, y, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
}

bool Within(const IntBox& inner, const IntBox& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}

// The four values are a rectangle only while internal is 0; in an internal node they are the
// quadrant slots.
IntBox LeafRect(const QuadNode& node) {
    return IntBox{node.values[0], node.values[1], node.values[2], node.values[3]};
}

}  // namespace

// Slots run clockwise from the top left. Root sides are powers of two, so halving is exact until a
// side is 1, which then stays 1: {4, 0, 1, 8} has slot 1 at {5, 0, 1, 4}, beside the node.
IntBox RectQuadtree::Quadrant(const IntBox& s, std::uint32_t slot) {
    const std::int32_t hw = s.width == 1 ? 1 : s.width >> 1;
    const std::int32_t hh = s.height == 1 ? 1 : s.height >> 1;
    const std::int32_t x = (slot == 1 || slot == 2) ? s.x + hw : s.x;
    const std::int32_t y = (slot == 2 || slot == 3) ? s.y + hh : s.y;
    return IntBox{x, y, hw, hh};
}

RectQuadtree::RectQuadtree() {
    m_nodes.Reserve(1024);
    Reset();
}

// The root is always internal, so insertion and queries start with its slots. The free list must
// be emptied along with the nodes, since its indices refer to places that are dropped here.
void RectQuadtree::Reset() {
    m_nodes.Resize(3);
    m_nodes[kRootNode] = QuadNode{};
    m_nodes[kRootNode].internal = 1;
    m_free_nodes.Resize(0);
    m_insert_count = 0;
}

// Drops everything inserted so far. Rectangles are clipped to the exact region, while quadrants
// are cut from the rounded root: a width of 5 keeps region width 5 and root width 8.
void RectQuadtree::SetSize(std::int32_t width, std::int32_t height) {
    m_region = IntBox{0, 0, width, height};
    m_region_width = width;
    m_region_height = height;
    m_root_width = RootSide(width);
    m_root_height = RootSide(height);
    Reset();
}

bool RectQuadtree::ClipToBounds(const IntBox& rect, IntBox& clipped) const {
    clipped = ClipTo(rect, m_region);
    // The comparisons with the root sides matter for a region larger than the largest root, where
    // a clipped rectangle can start beyond the root.
    return m_root_width > 0 && m_root_height > 0 && clipped.width > 0 && clipped.height > 0 &&
           Right(clipped) > 0 && clipped.x < m_root_width && Bottom(clipped) > 0 &&
           clipped.y < m_root_height;
}

void RectQuadtree::Insert(const IntBox& rect) {
    IntBox clipped;
    if (!ClipToBounds(rect, clipped)) {
        return;
    }
    ++m_insert_count;
    InsertIntoNode(clipped, IntBox{0, 0, m_root_width, m_root_height}, kRootNode);
}

// Returns true when all four slots of the node have become full, which tells InsertIntoQuadrant to
// replace the node by a full slot. A leaf gives false: a rectangle equal to the whole quadrant
// never gets this far.
bool RectQuadtree::InsertIntoNode(const IntBox& c, const IntBox& s, std::int32_t n) {
    if (c.width == 0 || c.height == 0) {
        return false;
    }
    if (m_nodes[n].internal != 0) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            // The node is read again for every slot: inserting may move the node vector.
            if (m_nodes[n].values[k] != kFullSlot) {
                const IntBox q = Quadrant(s, k);
                InsertIntoQuadrant(ClipTo(c, q), q, n, k);
            }
        }
        const QuadNode& node = m_nodes[n];
        return node.values[0] == kFullSlot && node.values[1] == kFullSlot &&
               node.values[2] == kFullSlot && node.values[3] == kFullSlot;
    }
    const IntBox stored = LeafRect(m_nodes[n]);
    if (Within(c, stored)) {
        return false;
    }
    // Neither rectangle contains the other, so the leaf becomes internal and both go into its
    // quadrants. In a 4 by 4 node, {0, 0, 3, 2} fills slot 0 and leaves a leaf in slot 1; adding
    // {2, 0, 2, 2} then fills slot 1.
    if (stored.width != 0 && stored.height != 0 && !Within(stored, c)) {
        m_nodes[n] = QuadNode{};
        m_nodes[n].internal = 1;
        InsertIntoNode(stored, s, n);
        return InsertIntoNode(c, s, n);
    }
    // The leaf was empty or lies within c, so c alone describes the union.
    m_nodes[n] = QuadNode{{c.x, c.y, c.width, c.height}, 0};
    return false;
}

void RectQuadtree::InsertIntoQuadrant(const IntBox& c, const IntBox& q, std::int32_t n,
                                      std::uint32_t k) {
    if (c.width == 0 || c.height == 0) {
        return;
    }
    const std::int32_t slot = m_nodes[n].values[k];
    // This test also ends the recursion: a non-empty part of a 1 by 1 quadrant always equals it.
    if (c == q) {
        FreeSubtree(slot);
        m_nodes[n].values[k] = kFullSlot;
    } else if (slot == kEmptySlot) {
        // TakeNode may move the node vector, so the index is fetched before any node is addressed.
        const std::int32_t m = TakeNode();
        m_nodes[m] = QuadNode{{c.x, c.y, c.width, c.height}, 0};
        m_nodes[n].values[k] = m;
    } else if (InsertIntoNode(c, q, slot)) {
        FreeSubtree(slot);
        m_nodes[n].values[k] = kFullSlot;
    }
}

// A reused node still holds its old contents, so the caller must overwrite it whole.
std::int32_t RectQuadtree::TakeNode() {
    if (!m_free_nodes.IsEmpty()) {
        const std::int32_t m = m_free_nodes[m_free_nodes.GetCount() - 1];
        m_free_nodes.Resize(m_free_nodes.GetCount() - 1);
        return m;
    }
    m_nodes.PushBack(QuadNode{});
    return static_cast<std::int32_t>(m_nodes.GetCount() - 1);
}

// Values below 2 are not freed as nodes, so callers can pass a slot without checking it first.
void RectQuadtree::FreeSubtree(std::int32_t m) {
    if (m < 2) {
        return;
    }
    // The node is still read after it joins the free list; this works because nothing takes a node
    // during the walk.
    m_free_nodes.PushBack(m);
    if (m_nodes[m].internal != 0) {
        for (std::uint32_t k = 0; k < 4; ++k) {
            FreeSubtree(m_nodes[m].values[k]);
        }
    }
}

bool RectQuadtree::Intersects(const IntBox& rect) const {
    IntBox clipped;
    if (!ClipToBounds(rect, clipped)) {
        return false;
    }
    return QueryNode(clipped, IntBox{0, 0, m_root_width, m_root_height}, kRootNode);
}

// A full slot answers at once and an empty one is skipped, so only partly filled quadrants are
// descended into.
bool RectQuadtree::QueryNode(const IntBox& r, const IntBox& s, std::int32_t n) const {
    const QuadNode& node = m_nodes[n];
    if (node.internal == 0) {
        return Meet(ClipTo(r, s), LeafRect(node));
    }
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::int32_t slot = node.values[k];
        const IntBox q = Quadrant(s, k);
        if (slot != kEmptySlot && Meet(r, q) && (slot == kFullSlot || QueryNode(r, q, slot))) {
            return true;
        }
    }
    return false;
}

// The rectangle is not clipped to the region. Only its part inside the root is asked about, so an
// empty rectangle gives true.
bool RectQuadtree::IsCovered(const IntBox& rect) const {
    return IsCoveredNode(rect, IntBox{0, 0, m_root_width, m_root_height}, kRootNode);
}

bool RectQuadtree::IsCoveredNode(const IntBox& r, const IntBox& s, std::int32_t n) const {
    const QuadNode& node = m_nodes[n];
    if (node.internal == 0) {
        // A leaf holds a single rectangle, so the part inside this node is covered only if that
        // one contains it.
        const IntBox part = ClipTo(r, s);
        const IntBox stored = LeafRect(node);
        return Within(part, stored);
    }
    // A node one unit wide or high has quadrants beside it, in its neighbour's area: only the
    // part of the rectangle inside the node is asked of them.
    const IntBox inside = ClipTo(r, s);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::int32_t slot = node.values[k];
        const IntBox q = Quadrant(s, k);
        if (slot != kFullSlot && Meet(inside, q) &&
            (slot == kEmptySlot || !IsCoveredNode(r, q, slot))) {
            return false;
        }
    }
    return true;
}

}  // namespace Layout
}  // namespace qel
