/*
 * Works out the room that margins and padding leave for content, and forwards requests for pools,
 * state and options to the pagination context. Sums run in 64 bits and are clamped once at the
 * end, so intermediate values cannot wrap. The forwarding getters need m_pagination to be set.
 */
#include "Layout/FlowDocument/impl/PlacementContext.h"

#include <algorithm>
#include <cstdint>

#include "Layout/FlowDocument/impl/PaginationContext.h"

namespace qel {
namespace Layout {

namespace {

// Lengths of hostile documents may come near the 32-bit limits: sums saturate there.
std::int32_t Saturate(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Two positive lengths give the larger, while a negative one is added: 100 and 60 give 100, 100
// and -30 give 70, -10 and -20 give -30.
std::int64_t Collapse(std::int32_t a, std::int32_t b) {
    return std::min<std::int64_t>(std::int64_t(a) + b, std::max(a, b));
}

}  // namespace

std::int32_t CollapseSpacing(std::int32_t a, std::int32_t b) {
    return Saturate(Collapse(a, b));
}

// The width starts from left plus right bounds: 100 + 500 with margins of 20 and paddings of 30 on
// both sides leaves 600 - 30 - 30 = 540.
RoomSize ApplyPaddingToSize(const PaddingX4& bounds, const PaddingX4& margins,
                            const PaddingX4& padding) {
    return RoomSize{Saturate(std::int64_t(bounds.m_left) + bounds.m_right -
                             Collapse(margins.m_left, padding.m_left) -
                             Collapse(margins.m_right, padding.m_right)),
                    Saturate(std::int64_t(bounds.m_top) + bounds.m_bottom -
                             Collapse(margins.m_top, padding.m_top) -
                             Collapse(margins.m_bottom, padding.m_bottom))};
}

MutableElementPools& PlacementContext::GetPools() const {
    return m_pagination->GetPools();
}

PaginationState& PlacementContext::GetPagination() const {
    return m_pagination->GetPaginationState();
}

const SimplePaginationOptions& PlacementContext::GetPaginationOptions() const {
    return m_pagination->GetPaginationOptions();
}

}  // namespace Layout
}  // namespace qel
