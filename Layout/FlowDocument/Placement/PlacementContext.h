// What every placement is given: the room it has per direction, the margins pending against it,
// its position, a state word per axis, its directions and its depth, over the pagination context
// that all placements of a pagination share; and the page-level values that the pagination
// restores with it (footnote numbering, the page-state entry, the pending section value).
#pragma once

#include <cstdint>
#include <utility>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class MutableElementPools;
class PaginationContext;
struct PaginationState;
class SimplePaginationOptions;

// Directions: bit 0 the axis (0 horizontal, 1 vertical), bit 1 the sign (set for right and
// down); y grows downwards.
enum Direction : std::uint8_t {
    eLeftDir = 0,
    eUpDir = 1,
    eRightDir = 2,
    eDownDir = 3,
};

inline std::uint8_t AxisOf(std::uint8_t direction) {
    return direction & 1;
}
inline std::uint8_t Opposite(std::uint8_t direction) {
    return (direction + 2) & 3;
}
// +1 for right and down, -1 for left and up.
inline std::int32_t SignOf(std::uint8_t direction) {
    return (direction & 2) != 0 ? 1 : -1;
}

// Two spacings collapse to the smaller of their sum and the larger of them: the larger when both
// are not negative, a negative one is added.
std::int32_t CollapseSpacing(std::int32_t a, std::int32_t b);

// The room that `bounds`, with `margins` pending against them, leave for content whose padding
// is `padding`: {width, height}.
struct RoomSize {
    std::int32_t m_width;
    std::int32_t m_height;
};
RoomSize ApplyPaddingToSize(const PaddingX4& bounds, const PaddingX4& margins,
                            const PaddingX4& padding);

// A page-state entry: four groups of five values; the first of each group is a retry counter of
// table placement.
struct PageStateEntry {
    std::int32_t m_groups[4][5] = {};
};

// A placement context is copied into the context of every child placement. The pagination
// context keeps one as its restorable placement state, which state records and page-area
// snapshots copy whole; every member but the pagination context is a value, so a copy shares
// nothing else with its original.
class PlacementContext {
public:
    // Bits of the axis state words.
    static constexpr std::uint32_t kNoBreakBefore = 0x1;
    static constexpr std::uint32_t kPostPositioned = 0x10;
    // The first child placed on the axis must be placed even when it does not fit.
    static constexpr std::uint32_t kForceFirst = 0x200;
    static constexpr std::uint32_t kForcePlacement = 0x201;
    // A page-area rollback keeps the pagination's placement state as it is.
    static constexpr std::uint32_t kKeepStoredPlacement = 0x400;
    static constexpr std::uint32_t kNoMetaText = 0x400000;

    explicit PlacementContext(PaginationContext& pagination) : m_pagination(&pagination) {}

    PaginationContext& GetPaginationContext() const { return *m_pagination; }
    MutableElementPools& GetPools() const;
    PaginationState& GetPagination() const;
    const SimplePaginationOptions& GetPaginationOptions() const;
    // Advances the context along `direction` over a piece with the hard and soft extents
    // `hard` and `soft`: the lead is the pending margin behind collapsed with the piece's soft
    // extent there, plus its hard extent there, less the room behind; the extent its hard
    // extent along the direction. The room behind becomes 0, the margin behind the piece's soft
    // extent ahead, the room ahead shrinks and the position moves by lead + extent. Gives
    // {lead, extent}.
    std::pair<std::int32_t, std::int32_t> AdvanceOver(std::uint8_t direction, const PaddingX4& hard,
                                                      const PaddingX4& soft);
    // Whether the state word of the direction's axis has any of `bits`.
    bool CheckState(std::uint8_t direction, std::uint32_t bits) const {
        return (m_axis_state[AxisOf(direction)] & bits) != 0;
    }
    // Whether the state word of either axis has any of `bits`.
    bool CheckEitherState(std::uint32_t bits) const {
        return ((m_axis_state[0] | m_axis_state[1]) & bits) != 0;
    }
    // The room left along the inline direction: the room ahead and behind, less the margins
    // pending on both sides.
    std::int64_t RoomAlongLine() const {
        const std::uint8_t forward = m_secondary_direction;
        const std::uint8_t back = Opposite(forward);
        return std::int64_t(m_bounds.At(forward)) + m_bounds.At(back) - m_margins.At(forward) -
               m_margins.At(back);
    }

    // Room per direction from the position, and the margins pending on each side.
    PaddingX4 m_bounds;
    PaddingX4 m_margins;
    std::int32_t m_position[2] = {0, 0};
    // Per axis; bit 0x10 (post-positioned) in either also keeps floats out.
    std::uint32_t m_axis_state[2] = {0, 0};
    // The block direction, normally down, and the inline direction, normally right.
    std::uint8_t m_primary_direction = eDownDir;
    std::uint8_t m_secondary_direction = eRightDir;
    // The writing direction of the current line.
    std::uint8_t m_line_direction = eRightDir;
    std::int32_t m_depth = 0;

    // The number of the last footnote and the four values after it, which every page resets.
    std::int32_t m_footnote_counter = 0;
    std::int32_t m_after_footnote[4] = {0, 0, 0, 0};
    // The current page-state entry.
    PageStateEntry m_page_state;
    // What the next section start stores in the value list for the section that ends.
    std::int32_t m_pending_section_value = 0;
    // The widest extent that what was placed since it was cleared recorded; a trial
    // measurement of table cells reads it.
    std::int32_t m_recorded_extent = 0;

private:
    PaginationContext* m_pagination;
};

}  // namespace Layout
}  // namespace qel
