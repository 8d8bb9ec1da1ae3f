// Building one row of spans: appending with merging, widening, copying into a raster.
#include "Layout/FlowDocument/Floats/Private/PositionList.h"

#include <algorithm>
#include <limits>

#include "Layout/FlowDocument/Floats/Private/RasterRowWalks.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::int64_t kMaxPosition = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kMinPosition = -kMaxPosition;

std::int32_t ClampPosition(std::int64_t position) {
    return static_cast<std::int32_t>(std::clamp(position, kMinPosition, kMaxPosition));
}

// The stored (negated) length of the span from start to end; a run longer than the 32-bit
// range keeps the longest length it can.
std::int32_t NegatedLength(std::int64_t start, std::int64_t end) {
    return static_cast<std::int32_t>(-std::min(end - start + 1, kMaxPosition));
}

}  // namespace

PositionList::PositionList() : m_items(1) {}

void PositionList::ClearSpans() {
    m_last = kNoLastPosition;
    m_coverage = 255;
    m_current = 0;
    m_items[0].len = 0;
    m_row_cursor = 0;
}

void PositionList::AddSpan(std::int32_t x, std::int32_t len) {
    if (len <= 0) {
        return;
    }
    const std::int64_t end = std::min(std::int64_t{x} + len - 1, kMaxPosition);
    RasterSpan& current = m_items[m_current];
    if (current.len != 0 && std::int64_t{x} == std::int64_t{m_last} + 1) {
        current.len = NegatedLength(current.x, end);
    } else {
        EnsureItems(m_current + 2);
        ++m_current;
        m_items[m_current] = RasterSpan{x, NegatedLength(x, end)};
    }
    m_last = static_cast<std::int32_t>(end);
}

void PositionList::Reset(std::int32_t row) {
    m_row = row;
    if (m_current == 0 || (m_left_widening == 0 && m_right_widening == 0)) {
        return;
    }
    // Each span starts left earlier, but never before the widened end of the one before it,
    // and ends right later.
    std::int64_t previous_end = 0;
    for (std::uint32_t i = 1; i <= m_current; ++i) {
        RasterSpan& span = m_items[i];
        const std::int64_t end = std::int64_t{span.x} - span.len - 1;
        std::int64_t start = std::int64_t{span.x} - m_left_widening;
        if (i > 1 && start <= previous_end) {
            start = previous_end + 1;
        }
        previous_end = ClampPosition(end + m_right_widening);
        span.x = ClampPosition(start);
        span.len = NegatedLength(span.x, previous_end);
    }
}

void PositionList::SetWidening(std::int32_t left, std::int32_t right) {
    m_left_widening = left;
    m_right_widening = right;
}

void PositionList::MoveFrom(const PositionList& source, ScanlineRaster& raster) {
    CopyRowInto(source, *this, raster);
}

void PositionList::reset(int min_x, int max_x) {
    ScanlineRaster::ReserveRow(*this, min_x, max_x);
}

void PositionList::EnsureItems(std::uint32_t count) {
    if (m_items.GetCount() < count) {
        m_items.Resize(count);
    }
}

}  // namespace Layout
}  // namespace qel
