// Rasterizing a float's outlines and uniting the rasterized rows with the float raster.
#include "Layout/FlowDocument/Floats/Private/FloatRasterization.h"

#include <algorithm>

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_trans_affine.h>

#include "Layout/FlowDocument/ContentStream/Private/BoundingPolyFinder.h"
#include "Layout/FlowDocument/Floats/Private/RasterRowWalks.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"
#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

namespace {

using TransformedPath = agg::conv_transform<agg::path_storage, agg::trans_affine>;
using FlattenedPath = agg::conv_curve<TransformedPath>;

// The records the finder has gathered, gathering them from its content when it has none yet
// (its last record is always the one the next path would use).
void GatherOutlines(BoundingPolyFinder& finder) {
    // The open path is closed first so that it counts as a record. A count of 1 then means that
    // nothing was gathered, and only then is the content read, so a finder that already holds
    // outlines does not get them twice.
    finder.ClosePath();
    if (finder.GetRecords().GetCount() == 1) {
        finder.AddElements(finder.GetContent());
        finder.ClosePath();
    }
}

// The widening of a raster work list, set back to none when the union is over or raises.
class ScopedWidening {
public:
    ScopedWidening(PositionList& list, std::int32_t left, std::int32_t right) : m_list(list) {
        m_list.SetWidening(left, right);
    }
    // The work list belongs to the result raster and outlives the union, so a widening left set
    // would also apply to the next union that uses this list.
    ~ScopedWidening() { m_list.SetWidening(0, 0); }
    ScopedWidening(const ScopedWidening&) = delete;
    ScopedWidening& operator=(const ScopedWidening&) = delete;

private:
    PositionList& m_list;
};

}  // namespace

// Adds the visible fills and strokes to the rasterizer in cells, and returns the box they reach in
// layout units. Offsets are in layout units, scales in cells per unit.
IntBox RasterizeFinderOutlines(BoundingPolyFinder& finder, FloatRasterizer& rasterizer,
                               std::int32_t offset_x, std::int32_t offset_y, double scale_x,
                               double scale_y) {
    GatherOutlines(finder);
    IntBox reach{offset_x, offset_y, 0, 0};
    const FlexVector<OutlineRecord, 4>& records = finder.GetRecords();
    if (records.GetCount() == 1) {
        return reach;
    }
    // Translation comes before scaling because the offsets are in layout units: at scale 0.1, x 50
    // with offset 200 becomes cell 25, where the reverse order would give 205.
    agg::trans_affine transform = agg::trans_affine_translation(offset_x, offset_y);
    transform *= agg::trans_affine_scaling(scale_x, scale_y);
    TransformedPath transformed(finder.GetPath(), transform);
    FlattenedPath flattened(transformed);
    bool drawn = false;
    for (std::uint32_t i = 0; i + 1 < records.GetCount(); ++i) {
        const OutlineRecord& record = records[i];
        const IntBox box{offset_x + record.m_box.x, offset_y + record.m_box.y, record.m_box.width,
                         record.m_box.height};
        // The first box replaces the empty starting box, so the bare offset point does not stretch
        // the result. Boxes of records with neither fill nor stroke visible count too.
        if (i == 0) {
            reach = box;
        } else {
            reach.IncludeBox(box);
        }
        if (record.m_fill_visible) {
            rasterizer.add_path(flattened, record.m_first_vertex);
            drawn = true;
        }
        if (record.m_stroke_visible) {
            // The stroke is built on the already scaled path, so its width must be in cells as
            // well: 20 units at 0.1 give 2.
            agg::conv_stroke<FlattenedPath> stroke(flattened);
            stroke.width(scale_x * record.m_line_width);
            stroke.line_join(agg::miter_join);
            stroke.miter_limit(record.m_line_join == 2 ? 10.0 : 4.0);
            stroke.line_cap(agg::butt_cap);
            rasterizer.add_path(stroke, record.m_first_vertex);
            drawn = true;
        }
    }
    if (!drawn) {
        return reach;
    }
    // The cells wholly inside the rasterized area, in layout units.
    const std::int64_t cell_width = RoundToUnits(1.0 / scale_x);
    const std::int64_t cell_height = RoundToUnits(1.0 / scale_y);
    // One cell is dropped at each edge. With 10-unit cells, bounds 2 to 12 give x0 3 and x1 11, so
    // a box from 30, 80 wide; bounds 2 to 3 give width 0 and add nothing.
    const std::int64_t x0 = std::int64_t{rasterizer.min_x()} + 1;
    const std::int64_t y0 = std::int64_t{rasterizer.min_y()} + 1;
    const std::int64_t x1 = std::max(std::int64_t{rasterizer.max_x()} - 1, x0);
    const std::int64_t y1 = std::max(std::int64_t{rasterizer.max_y()} - 1, y0);
    const std::int64_t width = cell_width * (x1 - x0);
    const std::int64_t height = cell_height * (y1 - y0);
    if (width > 0 && height > 0) {
        reach.IncludeBox(IntBox{SaturateUnits(cell_width * x0), SaturateUnits(cell_height * y0),
                                SaturateUnits(width), SaturateUnits(height)});
    }
    return reach;
}

void UniteRasterized(FloatRasterizer& rasterizer, const ScanlineRaster& current,
                     ScanlineRaster& result) {
    UniteShapes(rasterizer, current, result.WorkList(0), result.WorkList(1), result.WorkList(2),
                result);
}

void UniteRasterizedWidened(FloatRasterizer& rasterizer, const ScanlineRaster& current,
                            ScanlineRaster& result, std::int32_t left, std::int32_t right) {
    // The guard must be a named local, so that the widening lasts until the union returns.
    const ScopedWidening widening(result.WorkList(0), left, right);
    UniteRasterized(rasterizer, current, result);
}

void UniteRasterizedFullRows(FloatRasterizer& rasterizer, const ScanlineRaster& current,
                             ScanlineRaster& result, std::int32_t raster_width) {
    // This row object stands in for work list 0, which the other unions pass here; lists 1 and 2
    // are used as before.
    FullRowScanline rows(raster_width);
    UniteShapes(rasterizer, current, rows, result.WorkList(1), result.WorkList(2), result);
}

}  // namespace Layout
}  // namespace qel
