// The justification record of a line, in which its text runs note their stretchable positions,
// and the spreading of a justified line segment's room over those positions.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

// What the line builder hands each text run while it is placed, and takes back afterwards.
struct JustificationRecord {
    // The stretchable positions (spaces, CJK punctuation) and the spans placed in the segment
    // being filled.
    std::int32_t m_positions = 0;
    std::int32_t m_spans = 0;
    // The width the segment's runs have taken so far.
    std::int32_t m_used_width = 0;
    // Set by a span that ends inside a word which the next run goes on with (no break between
    // them); the carried width is what that word has taken on the line so far. A run clears the
    // mark after every span that does not end so.
    bool m_carry_over = false;
    std::int32_t m_carry_width = 0;
    // The positions of the spaces that end the last span placed: when the segment ends with
    // them, they are given back with their width and take no extra width.
    std::int32_t m_trailing_positions = 0;
    // The extra widths of the positions, in the order the positions are met.
    std::vector<std::int32_t> m_extra_widths;
    // Set once the segment's room has been spread.
    bool m_distributed = false;
};

// Appends one extra width per position to `widths`: each gets room / positions (toward zero)
// and the first |room mod positions| one unit more, or one less when the room is negative.
// Without positions nothing is appended.
void DistributeJustification(std::int32_t room, std::int32_t positions,
                             std::vector<std::int32_t>& widths);

}  // namespace Layout
}  // namespace qel
