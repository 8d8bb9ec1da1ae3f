// The layout-time floating box: content placed aside where its anchor falls in the flow, then,
// when the page's floats are inserted, positioned by its reference area, alignment, offsets and
// percentages, kept inside the page, registered with the float manager for the text to wrap
// around, and drawn into its float layer.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/ContentStream/Private/FloatingContentInserter.h"
#include "Layout/FlowDocument/ContentStream/SimplePolygon.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/TypeMask.h"

namespace qel {
namespace Layout {

class iContentHandler;
class SimpleFloatingBox;

class MutableFloatingBox final : public iMutableElement, public iFloatingContentInserter {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableFloatingBox;
    static constexpr std::int32_t kPoolPosition = eFloatingBoxPool;
    // The obstruction mode whose float takes no part in wrapping.
    static constexpr std::int32_t kNoObstruction = 1;

    // A box of the node's settings over `content` (the layout-time form of its first child),
    // with the context's flags and pagination context.
    MutableFloatingBox(ObjectPool& pool, PlacementContext& context, const SimpleFloatingBox& node,
                       const iConstElement* content, iConstElement* previous = nullptr);
    // Every field copied but the own outline (left empty), the placed size (cleared) and the
    // content placed aside; the content chains are shared until Clone copies them.
    MutableFloatingBox(ObjectPool& pool, PlacementContext& context, const MutableFloatingBox& other,
                       iConstElement* previous);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    // True when either relative-to value is the last placed element.
    bool IsFloatAnchored() const override;
    bool IsLineNeutral() const override { return true; }
    // A floating box adds nothing visible to a line.
    bool IsBlank() const override { return true; }
    const iConstElement* FirstChild() const override { return m_remainder; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    void KeepChildrenAlive() override;
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;

    void PlaceFloatingContent(PlacementContext& context, ContentBlock& content) override;
    std::int32_t GetFloatId() const override { return m_float_id; }
    bool ObstructsFlow() const override { return m_obstruction_mode != kNoObstruction; }

    // The four corners of the rectangle, clockwise from (x, y), as the polygon's points.
    static void OutlineOfRect(const IntBox& rect, SimplePolygon& outline);

    // Per axis (horizontal, vertical).
    const iConstElement* m_content = nullptr;
    const iConstElement* m_remainder = nullptr;
    std::int32_t m_offset[2] = {0, 0};
    double m_percentage[2] = {0, 0};
    PaddingX4 m_distance;
    std::int32_t m_relative_to[2] = {1, 1};
    std::int32_t m_further[2] = {1, 1};
    std::uint8_t m_alignment[2] = {6, 6};
    std::int32_t m_obstruction_mode = kNoObstruction;
    // Made from the placed content's bounds when the box wraps with an outline.
    std::unique_ptr<SimplePolygon> m_own_outline;
    // The wrap polygon: the node's, or the own outline once made.
    const iPolygon2D* m_node_outline = nullptr;
    double m_rotation = 0;
    std::int32_t m_z = 0;
    std::int32_t m_float_id = -1;
    PaginationContext* m_pagination;
    // Both axis words of the placement context it was made in, OR-ed.
    std::uint32_t m_context_flags = 0;
    std::int32_t m_footnote_reserve = 0;
    // 1 draws one order above the z value.
    std::int32_t m_layer_kind = 2;
    bool m_first_answer = true;
    bool m_wraps_outline = false;
    bool m_keep_inside[2] = {true, true};
    bool m_negative_offset[2] = {true, true};
    bool m_anchored_in_section = false;
    bool m_relative_to_parent = false;
    bool m_anchor_adjustment = true;
    std::int32_t m_placed_width = 0;
    std::int32_t m_placed_height = 0;

private:
    // Places one element of the content aside; false when the box is put off. For a box
    // spanning pages, what its area does not hold of the element becomes `continuation`.
    bool PlaceAside(PlacementContext& context, iMutableElement& element, ResultBox& box,
                    const iConstElement*& continuation);
    // The rectangle that content placed relative to the reference kinds may take.
    IntBox ReferenceArea() const;
    // Draws the wrap outline: the node outline turned by the rotation, filled (and stroked when
    // its points lie on one line), or the bounds.
    void DrawOutline(const IntBox& bounds, iContentHandler& outline) const;
    // Draws the content held by `content` at (x, y) in the box's float layer; the replay of the
    // content moves the current point by `net_move`, which the drawing takes back. Then the
    // floats nested in the content are inserted, for a box that positions them locally with the
    // reference table's origin at the box's position.
    void Draw(PlacementContext& context, ContentBlock& content, const IntPoint& net_move,
              std::int32_t x, std::int32_t y);

    // The content placed aside on this page attempt, held until the floats are inserted.
    std::vector<std::unique_ptr<ResultBox>> m_placed;
    // The chains the end of the page keeps when the page lists its floats.
    PageFloatChains m_page_chains;
};

}  // namespace Layout
}  // namespace qel
