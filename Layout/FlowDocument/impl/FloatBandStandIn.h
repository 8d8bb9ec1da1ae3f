// Stand-in for the float manager's answers to the line builder: the free intervals of a line's
// band beside the floats of the page, and where the float layout changes further down.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

class PlacementContext;

// A band of a line: its extent along the inline axis from the line start, its extent along the
// block axis, and its offset along the block axis from the context's position.
struct FloatBand {
    std::int32_t m_inline_extent = 0;
    std::int32_t m_block_extent = 0;
    std::int32_t m_offset = 0;
};

// A free part of a band: its start from the line start and its length.
struct FreeInterval {
    std::int32_t m_start = 0;
    std::int32_t m_length = 0;
};

// The free intervals of the band: the whole band, as long as no float covers any part of a page.
std::vector<FreeInterval> FloatBandQuery(const PlacementContext& context, const FloatBand& band);

// Whether the float layout changes further down the page from `offset`, which then becomes the
// offset where it does: never, as long as pages hold no floats.
bool NextFloatEdge(const PlacementContext& context, std::int32_t& offset);

}  // namespace Layout
}  // namespace qel
