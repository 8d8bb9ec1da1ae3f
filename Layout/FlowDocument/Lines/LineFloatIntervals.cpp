#include "Layout/FlowDocument/Lines/Private/LineFloatIntervals.h"

#include <algorithm>
#include <cmath>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

namespace {

// A position on the page to the nearest edge of a float raster cell.
std::int64_t SnapToCell(std::int64_t v) {
    return std::llround(std::round(static_cast<double>(v) * FloatManager::kResolution) /
                        FloatManager::kResolution);
}

// Keeps the intervals wide enough for text, clipped to [0, width). The raster's cells need not
// meet the line's edges: an interval reaching the cell nearest to the area's edge (the line's
// edge less its indent) reaches the line's edge. `origin` is where the line starts on the page.
void ClipToLine(const std::vector<FreeInterval>& found, const LineBandRequest& request,
                std::int64_t origin, std::vector<FreeInterval>& intervals) {
    const std::int64_t width = request.m_line_width;
    const std::int64_t start_edge = SnapToCell(origin - request.m_start_indent) - origin;
    const std::int64_t end_edge = SnapToCell(origin + width + request.m_end_indent) - origin;
    for (const FreeInterval& interval : found) {
        if (interval.m_length <= FloatManager::kNarrowInterval) {
            continue;
        }
        std::int64_t start = interval.m_start;
        std::int64_t end = start + interval.m_length;
        if (start < 0 || start <= start_edge) {
            start = 0;
        }
        if (end > width || end >= end_edge) {
            end = width;
        }
        intervals.push_back(FreeInterval{SaturateUnits(std::min(start, width)),
                                         SaturateUnits(std::max<std::int64_t>(end - start, 0))});
    }
}

// The indent is used up from the first interval on, or from the end of the last one backwards.
void TakeOutIndent(const LineBandRequest& request, std::vector<FreeInterval>& intervals) {
    std::int32_t left = std::max(request.m_indent, 0);
    const std::size_t n = intervals.size();
    for (std::size_t k = 0; k < n && left != 0; ++k) {
        FreeInterval& interval = intervals[request.m_indent_at_end ? n - 1 - k : k];
        const std::int32_t taken = std::min(left, interval.m_length);
        if (!request.m_indent_at_end) {
            interval.m_start = SaturateUnits(std::int64_t(interval.m_start) + taken);
        }
        interval.m_length -= taken;
        left -= taken;
    }
}

// Zero-length intervals are dropped once the intervals are final, unless the document keeps them.
void DropEmpty(const LineBandRequest& request, std::vector<FreeInterval>& intervals) {
    if (request.m_keep_empty) {
        return;
    }
    intervals.erase(
        std::remove_if(intervals.begin(), intervals.end(),
                       [](const FreeInterval& interval) { return interval.m_length == 0; }),
        intervals.end());
}

}  // namespace

LineBandResult FindFreeIntervals(FloatManager& manager, const PlacementContext& context,
                                 const LineBandRequest& request) {
    LineBandResult result;
    if (!manager.m_floats_present) {
        return result;
    }
    // Every step moves the band down, to the next edge or a raster step past the edge it lies
    // on, so the edges bound the search; the bound guards against a band that never ends.
    for (std::uint32_t steps = 0; steps < 1u << 20; ++steps) {
        const FloatBand band{request.m_line_width, request.m_block_extent, result.m_shift,
                             request.m_line_start};
        const std::vector<FreeInterval> found = manager.FreeIntervalsOfBand(context, band);
        if (!request.m_clear_floats) {
            const std::int64_t origin = std::int64_t(context.m_position[0]) + request.m_line_start;
            ClipToLine(found, request, origin, result.m_intervals);
            TakeOutIndent(request, result.m_intervals);
            DropEmpty(request, result.m_intervals);
        }
        if (!result.m_intervals.empty()) {
            return result;
        }
        std::int32_t offset = result.m_shift;
        if (!manager.NextFloatBoundary(context, offset) || offset <= result.m_shift) {
            // No edge below: the line is laid as one segment, without intervals.
            return result;
        }
        result.m_shift = offset;
    }
    return result;
}

std::vector<FreeInterval> LineBuilder::QueryIntervals(const PlacementContext& context,
                                                      const FixedExtent& extents, bool clear_floats,
                                                      std::int32_t* shift) const {
    if (shift != nullptr) {
        *shift = 0;
    }
    FloatManager& manager = m_pagination.GetPageLayoutContext();
    if (!manager.m_floats_present) {
        return {};
    }
    const SimpleFlowDocument& document = m_pagination.GetDocument();
    const bool early = document.GetLayoutMode() == 1 && document.GetEmulationVersion() < 15;
    const std::uint32_t words = context.m_axis_state[0] | context.m_axis_state[1];
    if ((words & 0x1020) != 0 || ((words & 0x400) != 0 && early)) {
        return {};
    }
    const std::uint8_t down = context.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    std::int64_t extent = std::int64_t(extents.m_content.At(up)) + extents.m_content.At(down);
    if (document.GetLayoutMode() == 1 && document.GetEmulationVersion() <= 14) {
        extent += std::int64_t(extents.m_padding.At(up)) + extents.m_padding.At(down);
    }
    LineBandRequest request;
    // Where the band starts from the origin of the intervals' starts.
    std::int64_t base = 0;
    if (!m_right_to_left) {
        // The intervals are found for the line before its positive first-line indent, which
        // they then give up from the line's start; they count from the indented start again
        // after.
        const std::int32_t indent = std::max(m_first_line_indent, 0);
        base = -std::int64_t(indent);
        request.m_line_width = SaturateUnits(std::int64_t(m_line_width) + indent);
        request.m_indent = indent;
        request.m_start_indent = m_start_indent;
        request.m_end_indent = m_end_indent;
    } else {
        // A right-to-left line starts at the right: its intervals lie between its end indent
        // at the left and its start indent at the right, with its first-line indent taken from
        // the right end. Both passes of the line find the same intervals: the first pass fills
        // them from the right, in the order the visual order is built in again.
        const std::int32_t applied = m_mirrored ? 0 : m_first_line_indent;
        const std::int32_t left = m_mirrored ? m_start_indent : m_end_indent;
        const std::int32_t right = m_mirrored ? m_end_indent : m_start_indent;
        const std::int32_t hanging = std::min(m_first_line_indent, 0);
        base = -std::int64_t(m_start_indent) - applied + left;
        request.m_line_width = SaturateUnits(std::int64_t(m_full_width) - left - right - hanging);
        request.m_indent = std::max(m_first_line_indent, 0);
        request.m_indent_at_end = true;
        request.m_start_indent = left;
        request.m_end_indent = SaturateUnits(std::int64_t(right) + hanging);
    }
    request.m_line_start = SaturateUnits(std::int64_t(m_interval_base) + base);
    request.m_block_extent = SaturateUnits(extent);
    request.m_clear_floats = clear_floats;
    request.m_keep_empty = early;
    LineBandResult found = FindFreeIntervals(manager, context, request);
    if (shift != nullptr) {
        *shift = found.m_shift;
    }
    for (FreeInterval& interval : found.m_intervals) {
        interval.m_start = SaturateUnits(std::int64_t(interval.m_start) + base);
        if (!m_right_to_left) {
            interval.m_start = std::max(interval.m_start, 0);
        }
    }
    // A line with one interval over all of it is filled as one segment, without intervals.
    const FreeInterval whole = WholeLineInterval();
    const std::vector<FreeInterval>& intervals = found.m_intervals;
    if (intervals.size() == 1 && intervals[0] == whole) {
        return {};
    }
    return std::move(found.m_intervals);
}

FreeInterval LineBuilder::WholeLineInterval() const {
    if (!m_right_to_left) {
        return FreeInterval{0, m_line_width};
    }
    // Between the end indent at the left and the start indent at the right, less the
    // first-line indent at the right end (a hanging one widens the line at the left).
    const std::int32_t applied = m_mirrored ? 0 : m_first_line_indent;
    const std::int32_t left = m_mirrored ? m_start_indent : m_end_indent;
    const std::int32_t right = m_mirrored ? m_end_indent : m_start_indent;
    const std::int32_t hanging = std::min(m_first_line_indent, 0);
    const std::int64_t base = -std::int64_t(m_start_indent) - applied + left;
    const std::int64_t width = std::int64_t(m_full_width) - left - right - hanging;
    return FreeInterval{SaturateUnits(base),
                        SaturateUnits(width - std::max(m_first_line_indent, 0))};
}

void LineBuilder::ComputeLineIntervals(PlacementContext& context, const FixedExtent& band,
                                       bool clear_floats) {
    m_interval_index = 0;
    std::int32_t shift = 0;
    m_intervals = QueryIntervals(context, band, clear_floats, &shift);
    m_float_shift = shift;
    if (shift != 0) {
        const std::uint8_t down = context.m_primary_direction;
        context.m_bounds.At(down) = SaturateUnits(std::int64_t(context.m_bounds.At(down)) - shift);
        std::int32_t& position = context.m_position[AxisOf(down)];
        position = SaturateUnits(position + std::int64_t(shift) * SignOf(down));
    }
    // A right-to-left line fills its rightmost interval first; the second pass of a line starts
    // in the first interval its first pass placed anything in.
    if (m_right_to_left && !m_intervals.empty()) {
        m_interval_index = m_intervals.size() - 1;
    }
    while (IsUnusedInterval(m_interval_index) &&
           (m_right_to_left ? m_interval_index > 0 : m_interval_index + 1 < m_intervals.size())) {
        m_interval_index = m_right_to_left ? m_interval_index - 1 : m_interval_index + 1;
    }
}

bool LineBuilder::MoveToNextInterval(PlacementContext& context) {
    const bool backwards = m_right_to_left;
    if (m_intervals.size() < 2 || m_interval_index >= m_intervals.size()) {
        return false;
    }
    // The second pass skips the intervals in which the first pass placed nothing.
    std::size_t next = m_interval_index;
    do {
        if (backwards ? next == 0 : next + 1 == m_intervals.size()) {
            return false;
        }
        next = backwards ? next - 1 : next + 1;
    } while (IsUnusedInterval(next));
    FinishSegment(context);
    if (!context.CheckEitherState(PlacementContext::kNoMetaText) && m_justify) {
        DistributeSegmentRoom(context);
    }
    // The line's pen goes back to its origin; the next segment is placed from there.
    const std::uint8_t forward = context.m_secondary_direction;
    const std::int64_t back = -m_advance * SignOf(forward);
    m_line_bb.Block().MoveRelative(AxisOf(forward) == 0 ? SaturateUnits(back) : 0,
                                   AxisOf(forward) == 1 ? SaturateUnits(back) : 0);
    m_advance = 0;
    m_interval_index = next;
    OpenSegment(context);
    return true;
}

}  // namespace Layout
}  // namespace qel
