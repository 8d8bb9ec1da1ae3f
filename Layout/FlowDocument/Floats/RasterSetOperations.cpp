// The set operations on rows and rasters: a raster row united with a list, a list less another,
// and two rasters united row by row.
#include "Layout/FlowDocument/Floats/Private/PositionList.h"
#include "Layout/FlowDocument/Floats/Private/RasterRowWalks.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"

namespace qel {
namespace Layout {

void PositionList::UniteRow(const ScanlineRaster& raster, const RasterRow& row,
                            const PositionList& accumulated, PositionList& output) {
    UniteSpans(accumulated, PooledRow(raster, row), output);
}

void PositionList::Subtract(const PositionList& query, const PositionList& occupied,
                            PositionList& output) {
    output.ClearSpans();
    const RasterSpan* taken = occupied.Spans();
    const std::uint32_t taken_count = occupied.SpanCount();
    std::uint32_t next_taken = 0;
    const RasterSpan* spans = query.Spans();
    for (std::uint32_t i = 0; i < query.SpanCount(); ++i) {
        std::int64_t start = spans[i].x;
        const std::int64_t end = SpanEnd(spans[i]);
        // Occupied spans wholly before this one cannot meet the later ones either.
        while (next_taken < taken_count && SpanEnd(taken[next_taken]) < start) {
            ++next_taken;
        }
        for (std::uint32_t k = next_taken; k < taken_count && taken[k].x <= end; ++k) {
            if (taken[k].x > start) {
                AddRun(output, start, std::int64_t{taken[k].x} - 1);
            }
            const std::int64_t taken_end = SpanEnd(taken[k]);
            if (taken_end + 1 > start) {
                start = taken_end + 1;
            }
            if (start > end) {
                break;
            }
        }
        if (start <= end) {
            AddRun(output, start, end);
        }
    }
}

void ScanlineRaster::Unite(const ScanlineRaster& a, const ScanlineRaster& b, PositionList& list_a,
                           PositionList& list_b, PositionList& list_o, ScanlineRaster& output) {
    UniteShapes(a, b, list_a, list_b, list_o, output);
}

}  // namespace Layout
}  // namespace qel
