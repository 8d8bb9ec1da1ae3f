/*
 * Answers as on a page without floats: one interval from 0, and an offset left as it was.
 */
#include "Layout/FlowDocument/impl/FloatBandStandIn.h"

namespace qel {
namespace Layout {

std::vector<FreeInterval> FloatBandQuery(const PlacementContext&, const FloatBand& band) {
    return {FreeInterval{0, band.m_inline_extent}};
}

bool NextFloatEdge(const PlacementContext&, std::int32_t&) {
    return false;
}

}  // namespace Layout
}  // namespace qel
