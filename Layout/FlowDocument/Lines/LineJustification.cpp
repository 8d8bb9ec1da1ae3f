/*
 * Splits a segment's room into whole units so that the appended widths add up to exactly that
 * room.
 */
#include "Layout/FlowDocument/Lines/LineJustification.h"

#include <cstddef>

namespace qel {
namespace Layout {

void DistributeJustification(std::int32_t room, std::int32_t positions,
                             std::vector<std::int32_t>& widths) {
    if (positions <= 0) {
        return;
    }
    // Division truncates toward zero: room -7 over 3 positions gives share -2 and rest -1, hence
    // -3, -2, -2.
    const std::int32_t share = room / positions;
    const std::int32_t rest = room % positions;
    const std::int32_t step = rest < 0 ? -1 : 1;
    const std::int32_t bumped = rest < 0 ? -rest : rest;
    widths.reserve(widths.size() + static_cast<std::size_t>(positions));
    for (std::int32_t i = 0; i < positions; ++i) {
        widths.push_back(share + (i < bumped ? step : 0));
    }
}

}  // namespace Layout
}  // namespace qel
