// The footprint of a float in the float raster: its outlines rasterized with Anti-Grain
// Geometry, and the union of the rasterized rows with the raster built so far.
#pragma once

#include <cstdint>

#include <agg_rasterizer_scanline_aa.h>
#include <agg_rasterizer_sl_clip.h>

#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

class BoundingPolyFinder;
class ScanlineRaster;

// The float rasterizer: integer clipping, non-zero winding, open polygons closed, identity
// gamma (its defaults). Its clip box is the raster size.
using FloatRasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_int>;

// A scanline that only records whether a row has any coverage: its one span is the whole
// raster width {0, full length} when it has.
class FullRowScanline {
public:
    struct Span {
        std::int32_t x = 0;
        std::int32_t len = 0;
    };
    using const_iterator = const Span*;

    explicit FullRowScanline(std::int32_t full_length) : m_full_length(full_length) {}

    // AGG's scanline interface.
    void reset(int, int) {}
    void reset_spans() {
        m_span = Span{0, m_full_length};
        m_has_coverage = false;
    }
    void add_cell(int, unsigned) { m_has_coverage = true; }
    void add_span(int, unsigned, unsigned) { m_has_coverage = true; }
    void finalize(int y) { m_y = y; }
    int y() const { return m_y; }
    unsigned num_spans() const { return m_has_coverage ? 1 : 0; }
    const_iterator begin() const { return &m_span; }

private:
    std::int32_t m_y = 0;
    Span m_span;
    std::int32_t m_full_length;
    bool m_has_coverage = false;
};

// Adds the finder's outline records to the rasterizer, placed at the offset (layout units) and
// scaled to raster cells: fills of fill-visible records, strokes (miter joins, butt caps) of
// stroke-visible ones. Replays the finder's content into it first when it has recorded
// nothing. Returns the rectangle, in layout units, that the records' boxes and the rasterized
// cells reach; {offset x, offset y, 0, 0} when nothing is drawn.
IntBox RasterizeFinderOutlines(BoundingPolyFinder& finder, FloatRasterizer& rasterizer,
                               std::int32_t offset_x, std::int32_t offset_y, double scale_x,
                               double scale_y);

// The result receives the union of the rasterizer's rows and the current raster, built with
// the result's three working lists. The widened form widens every rasterized row by left and
// right cells first; the full-row form makes every row the rasterizer covers at all one span
// over the raster width.
void UniteRasterized(FloatRasterizer& rasterizer, const ScanlineRaster& current,
                     ScanlineRaster& result);
void UniteRasterizedWidened(FloatRasterizer& rasterizer, const ScanlineRaster& current,
                            ScanlineRaster& result, std::int32_t left, std::int32_t right);
void UniteRasterizedFullRows(FloatRasterizer& rasterizer, const ScanlineRaster& current,
                             ScanlineRaster& result, std::int32_t raster_width);

}  // namespace Layout
}  // namespace qel
