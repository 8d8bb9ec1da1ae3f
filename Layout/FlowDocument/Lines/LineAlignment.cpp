// Where a finished line segment moves along the line: by the free room left, as the paragraph's
// alignment asks, with left and right exchanged in a right-to-left paragraph.
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

namespace {

// Paragraph alignment values.
constexpr std::uint8_t kAlignLeft = 1;
constexpr std::uint8_t kAlignRight = 2;
constexpr std::uint8_t kAlignCentre = 3;
constexpr std::uint8_t kAlignJustified = 4;

}  // namespace

std::int32_t LineBuilder::AlignmentOffset(const PlacementContext& context) const {
    // A stop beyond the line stretched it: the segment keeps its place.
    if (m_no_alignment_offset) {
        return 0;
    }
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    const std::int32_t room =
        SaturateUnits(std::int64_t(context.m_bounds.At(forward)) + context.m_bounds.At(back) -
                      context.m_margins.At(forward) - context.m_margins.At(back));
    std::uint8_t alignment = Style().GetJustification();
    // A right-to-left paragraph starts at the right: its left and right exchange places.
    if (m_right_to_left) {
        if (alignment == kAlignLeft || alignment == kAlignJustified) {
            alignment = kAlignRight;
        } else if (alignment == kAlignRight) {
            alignment = kAlignLeft;
        }
    }
    std::int32_t offset = 0;
    if (alignment == kAlignRight) {
        offset = room;
    } else if (alignment == kAlignCentre) {
        offset = room / 2;
    }
    // A single piece wider than the line stays at the line's start; a line whose one item is a
    // break (or a pending tab) still moves by its room.
    if (offset < 0 && m_pieces_placed == 1 && m_breaks == 0) {
        offset = 0;
    }
    return offset;
}

}  // namespace Layout
}  // namespace qel
