// The union of rectangles inserted over a power-of-two root, for asking quickly whether a
// rectangle meets the union or lies wholly inside it.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

// A node of the tree. An internal node holds four quadrant slots (top-left, top-right,
// bottom-right, bottom-left), each kEmptySlot, kFullSlot or the index of a child node; a leaf
// holds one rectangle {x, y, width, height} (none when its width or height is 0).
struct QuadNode {
    std::int32_t values[4] = {0, 0, 0, 0};
    std::int32_t internal = 0;
};

class RectQuadtree {
public:
    static constexpr std::int32_t kEmptySlot = 0;
    static constexpr std::int32_t kFullSlot = 1;
    // The root node; indices 0 and 1 are the slot codes and never nodes.
    static constexpr std::int32_t kRootNode = 2;

    // A 1024 x 1024 region and root, reset.
    RectQuadtree();

    // Forgets every rectangle: only the root is left, internal with four empty slots. The
    // region and the root sides stay.
    void Reset();
    // The region becomes {0, 0, width, height}, the root sides the smallest powers of two not
    // below them (0 stays 0, and then nothing is ever inserted), and the tree is reset.
    void SetSize(std::int32_t width, std::int32_t height);

    // Adds the rectangle, clipped to the region; an empty one or one outside the region or
    // the root is ignored. Raises StorageCapacityException when the nodes outgrow one block.
    void Insert(const IntBox& rect);
    // Whether the rectangle, clipped to the region, overlaps the union (touching edges do
    // not count).
    bool Intersects(const IntBox& rect) const;
    // Whether the union covers every part of the rectangle that lies in the root.
    bool IsCovered(const IntBox& rect) const;

    // Quadrant slot (0 to 3) of a node rectangle: half its sides (a side of 1 keeps 1, so the
    // quadrants of such a node lie beside it), at its top-left, top-right, bottom-right or
    // bottom-left.
    static IntBox Quadrant(const IntBox& node_rect, std::uint32_t slot);

    std::uint32_t InsertCount() const { return m_insert_count; }
    const IntBox& Region() const { return m_region; }
    std::int32_t RootWidth() const { return m_root_width; }
    std::int32_t RootHeight() const { return m_root_height; }
    std::uint32_t NodeCount() const { return m_nodes.GetCount(); }
    const QuadNode& Node(std::int32_t index) const { return m_nodes[index]; }

private:
    // The rectangle clipped to the region, and whether it passes the bounds test.
    bool ClipToBounds(const IntBox& rect, IntBox& clipped) const;
    // Inserts into node n with node rectangle s; returns whether n is now wholly covered.
    bool InsertIntoNode(const IntBox& c, const IntBox& s, std::int32_t n);
    void InsertIntoQuadrant(const IntBox& c, const IntBox& q, std::int32_t n, std::uint32_t k);
    std::int32_t TakeNode();
    void FreeSubtree(std::int32_t m);
    bool QueryNode(const IntBox& r, const IntBox& s, std::int32_t n) const;
    bool IsCoveredNode(const IntBox& r, const IntBox& s, std::int32_t n) const;

    FlexVector<QuadNode> m_nodes;
    FlexVector<std::int32_t> m_free_nodes;
    IntBox m_region{0, 0, 1024, 1024};
    std::uint32_t m_insert_count = 0;
    std::int32_t m_region_width = 1024;
    std::int32_t m_region_height = 1024;
    std::int32_t m_root_width = 1024;
    std::int32_t m_root_height = 1024;
};

}  // namespace Layout
}  // namespace qel
