// The justification record of a line, in which its text runs note their stretchable positions,
// and the spreading of a justified line segment's room over those positions.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

// Where a line's text breaks: after how many bytes of the text its runs placed, in the order
// they placed it, and whether a hyphen ends the line there; none while no run has broken.
struct LineTextBreak {
    bool m_set = false;
    std::uint32_t m_bytes = 0;
    bool m_hyphen = false;
};

// What the line builder hands each text run while it is placed, and takes back afterwards.
struct JustificationRecord {
    // The stretchable positions (spaces, CJK punctuation) and the spans placed in the segment
    // being filled.
    std::int32_t m_positions = 0;
    std::int32_t m_spans = 0;
    // The width the segment's runs have taken so far.
    std::int32_t m_used_width = 0;
    // The positions of the spaces that end the last span placed: when the segment ends with
    // them, they are given back with their width and take no extra width.
    std::int32_t m_trailing_positions = 0;
    // The extra widths of the positions, in the order the positions are met.
    std::vector<std::int32_t> m_extra_widths;
    // Set once the segment's room has been spread.
    bool m_distributed = false;
    // The bytes of text the line's runs have placed so far, and the break where this pass
    // ended the line.
    std::uint32_t m_placed_bytes = 0;
    LineTextBreak m_break;
    // Set while the line is laid out again with its extra widths: its text then keeps the break
    // that the pass which measured the line made, so that the widths spread for that text are
    // the ones it takes.
    bool m_replaying = false;
    LineTextBreak m_kept_break;
};

// Appends one extra width per position to `widths`: each gets room / positions (toward zero)
// and the first |room mod positions| one unit more, or one less when the room is negative.
// Without positions nothing is appended.
void DistributeJustification(std::int32_t room, std::int32_t positions,
                             std::vector<std::int32_t>& widths);

}  // namespace Layout
}  // namespace qel
