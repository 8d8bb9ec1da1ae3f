/*
 * Keeps the floats of a page as records and derives from them a raster of blocked cells, rectangle
 * grids and sorted edges, which layout queries for free space. A new float is stored and drawn at
 * once; a known one only changes its record and sets kResetDue, upon which ResetPage must redraw
 * the derived state before it is queried. RetryPage begins another pass and decides which floats
 * stay, are placed anew or are taken out. Once an area is done, CommitFloatBuffers hands on its
 * recorded content and PromoteFloatRecords settles its records.
 */
#include "Layout/FlowDocument/impl/FloatManager.h"

#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/impl/ContentStream/BoundingPolyFinder.h"
#include "Layout/FlowDocument/impl/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/impl/FloatRasterization.h"
#include "Layout/FlowDocument/impl/GridCellCollection.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/RectQuadtree.h"
#include "Layout/FlowDocument/impl/ScanlineRaster.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/FloatManager";

// The grid that holds the rectangles of the stored floats; grids 1 to 5 hold the header and
// footer floats of categories 0 to 4.
constexpr std::uint32_t kFloatGrid = 0;
constexpr std::uint32_t kGridCount = 6;

constexpr std::int32_t kMaxInt = 2147483647;

// A size in layout units as raster cells: any part of a cell counts as a whole one. Sizes
// beyond the largest page a PDF file can have are not tracked, so that a document's page size
// cannot make the raster grow without bound.
std::int32_t CellsOf(std::int32_t units) {
    const std::int32_t kept = std::min(units, FloatManager::kMaxAreaUnits);
    // Adding just under one half before rounding makes it round up: 10.1 cells become 11, while
    // exactly 10 stay 10. Negative sizes become 0.
    return std::max(RoundToUnits(kept * FloatManager::kResolution + 0.499999999999999), 0);
}

// Adds the rectangle (layout units) to the rasterizer as a closed polygon in raster cells.
void AddRect(FloatRasterizer& rasterizer, const IntBox& rect) {
    const double s = FloatManager::kResolution;
    const double x0 = rect.x * s;
    const double y0 = rect.y * s;
    // The sum is formed in 64 bits, since position plus width may exceed the 32-bit range.
    const double x1 = (static_cast<std::int64_t>(rect.x) + rect.width) * s;
    const double y1 = (static_cast<std::int64_t>(rect.y) + rect.height) * s;
    // Drawn so that its cells get a positive cover.
    rasterizer.move_to_d(x0, y0);
    rasterizer.line_to_d(x0, y1);
    rasterizer.line_to_d(x1, y1);
    rasterizer.line_to_d(x1, y0);
    rasterizer.close_polygon();
}

// Copies a raster (rows and spans) into another through the target's working lists.
void CopyRaster(const ScanlineRaster& source, ScanlineRaster& target) {
    const ScanlineRaster empty;
    // Uniting with an empty raster adds no spans, so the union serves as a copy.
    ScanlineRaster::Unite(source, empty, target.WorkList(0), target.WorkList(1), target.WorkList(2),
                          target);
}

}  // namespace

FloatStateSnapshot::FloatStateSnapshot() : m_raster(std::make_unique<ScanlineRaster>()) {}

FloatStateSnapshot::~FloatStateSnapshot() = default;

// The two rasters stay where they are, and only the pointers m_current and m_spare change places.
// A union is written into the spare one, because the current one is being read for it.
FloatManager::FloatManager(PaginationContext& context)
    : m_context(&context),
      m_merged_header_footer(std::make_unique<ScanlineRaster>()),
      m_rasters{std::make_unique<ScanlineRaster>(), std::make_unique<ScanlineRaster>()},
      m_current(m_rasters[0].get()),
      m_spare(m_rasters[1].get()) {
    ResetExtents();
    m_stored_poly_table.Rehash(1024);
    m_retried_ids.Rehash(1024);
    for (std::unique_ptr<RectQuadtree>& grid : m_grids) {
        grid = std::make_unique<RectQuadtree>();
    }
    // Each buffer keeps a reference to this manager, so the manager has to stay at its address as
    // long as its buffers live.
    m_base_buffer = std::make_unique<FloatFilteringBuffer>(*this);
}

FloatManager::~FloatManager() = default;

// The empty extents are inverted, with the minimum above the maximum, so that the first rectangle
// replaces all four values through min and max.
void FloatManager::ResetExtents() {
    m_bounds[0] = kMaxInt;
    m_bounds[1] = kMaxInt;
    m_bounds[2] = -kMaxInt;
    m_bounds[3] = -kMaxInt;
}

void FloatManager::SetRasterSize(std::int32_t width, std::int32_t height) {
    m_raster_size = IntPoint{CellsOf(width), CellsOf(height)};
    const std::int32_t x1 = SaturateUnits(std::int64_t(m_raster_size.x) * 256);
    const std::int32_t y1 = SaturateUnits(std::int64_t(m_raster_size.y) * 256);
    m_raster_frame[0] = std::min(0, x1);
    m_raster_frame[1] = std::min(0, y1);
    m_raster_frame[2] = std::max(0, x1);
    m_raster_frame[3] = std::max(0, y1);
    // The extents are forgotten along with the old size. BeginPage drops the records as well, and
    // RetryPage goes on to redraw them through ResetPage.
    ResetExtents();
}

void FloatManager::InitRaster(std::uint32_t grid, std::int32_t width, std::int32_t height) {
    // The grids are sized in layout units, unlike the raster, whose size is in cells.
    m_grids[grid]->SetSize(std::max(width, 0), std::max(height, 0));
}

// Prepares for a new page by dropping records, derived state, counters and flags. The ids of
// placed floats, the committed buffers and the base buffer are not touched here.
void FloatManager::BeginPage(std::int32_t width, std::int32_t height) {
    if (m_float_handling) {
        SetRasterSize(width, height);
    } else {
        // With float handling off the raster has no cells, so the clip box in AddFloatFootprint is
        // empty too.
        SetRasterSize(0, 0);
    }
    for (std::uint32_t grid = 0; grid < kGridCount; ++grid) {
        InitRaster(grid, width, height);
    }
    ClearRecords();
    m_retried_ids.Clear();
    m_current->Clear();
    m_spare->Clear();
    m_merged_header_footer->Clear();
    for (std::vector<std::int32_t>& edges : m_edges) {
        edges.clear();
    }
    for (std::vector<FloatRect>& list : m_category_lists) {
        list.clear();
    }
    m_non_obstructing.clear();
    m_area_ids.clear();
    m_flags = 0;
    m_num_changes = 0;
    m_registration_count = 0;
    m_retry_count = 0;
    m_nesting_level = 0;
    std::fill(std::begin(m_pass_counts), std::end(m_pass_counts), 0u);
    m_scan_start = 0;
    m_page_first_record = 0;
}

// The three containers go together: the hash table holds indexes into the records, and the records
// hold offsets into the element table. Clearing just one would leave indexes to entries that are
// gone.
void FloatManager::ClearRecords() {
    m_stored_polys.clear();
    m_stored_poly_table.Clear();
    m_element_table.Resize(0);
}

// Leaves the edges ascending and without repeats, as the binary search in NextFloatEdge needs:
// {300, 100, 300} becomes {100, 300}.
void FloatManager::SortEdges(std::vector<std::int32_t>& edges) {
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}

void FloatManager::SortEdgesIfDue() {
    if ((m_flags & kSortEdges) != 0) {
        SortEdges(m_edges[0]);
        SortEdges(m_edges[1]);
        m_flags &= ~kSortEdges;
    }
}

// Each distance is rounded on its own, so a scaled width can differ from the scaled distances'
// exact sum: with factor 0.1, left -14 and right 26 become -1 and 3, which makes 2 cells of a
// width of 12 units.
PaddingX4 FloatManager::ScalePadding(const PaddingX4& padding, double factor) {
    return PaddingX4(RoundToUnits(padding.m_left * factor), RoundToUnits(padding.m_top * factor),
                     RoundToUnits(padding.m_right * factor),
                     RoundToUnits(padding.m_bottom * factor));
}

// Draws one float into the raster and enters its rectangle in the grid, the edge lists and the
// extents. The shape is taken from the outline or, failing that, from the width and height;
// margins are then applied and the result clamped to the area. The returned rectangle is in layout
// units and includes the margins. The record itself is only read, so the caller stores the result
// as its footprint.
FloatRect FloatManager::AddFloatFootprint(FloatRecord& record) {
    FloatRasterizer rasterizer;
    rasterizer.clip_box(0, 0, m_raster_size.x, m_raster_size.y);
    FloatRect f{record.m_x, record.m_y, 0, 0};
    if (record.m_unit_count > 0) {
        BoundingPolyFinder finder(
            ElementSpan(m_element_table.GetData() + record.m_first_unit, record.m_unit_count));
        f = RasterizeFinderOutlines(finder, rasterizer, record.m_x, record.m_y, kResolution,
                                    kResolution);
    }
    // An outline that draws nothing stands for the float's rectangle.
    if (f.width <= 0 || f.height <= 0) {
        // Drops whatever the outline has already put into the rasterizer, so that only the
        // rectangle is drawn.
        rasterizer.reset();
        f = FloatRect{record.m_x, record.m_y, std::max(record.m_width, 0),
                      std::max(record.m_height, 0)};
        AddRect(rasterizer, f);
    }
    const PaddingX4& margin = record.m_padding;
    // A raster cell counts as ten layout units here, which turns the raster size back into units
    // for the clamping.
    const std::int64_t area_width = std::int64_t(m_raster_size.x) * 10;
    const std::int64_t area_height = std::int64_t(m_raster_size.y) * 10;
    // Vertical margins (or a float asking for it) block the whole margin-extended rectangle.
    if (margin.m_top != 0 || margin.m_bottom != 0 || (record.m_flags & FloatRecord::kWholeRect)) {
        const std::int64_t x = std::max<std::int64_t>(f.x, 0);
        const std::int64_t w = std::max<std::int64_t>(
            std::min<std::int64_t>(std::int64_t(f.x) + f.width, area_width) - x, 0);
        const std::int64_t y0 = std::int64_t(f.y) - margin.m_top;
        const std::int64_t y = std::max<std::int64_t>(y0, 0);
        // The height is measured from the unclamped top, so the part above the area is lost and
        // not moved down: y 10, height 100 and margins 20 and 30 give a top of -10 and a bottom of
        // 140, hence y 0 and height 140.
        const std::int64_t h = std::max<std::int64_t>(
            std::min<std::int64_t>(y0 + f.height + margin.m_top + margin.m_bottom, area_height) - y,
            0);
        f = FloatRect{SaturateUnits(x), SaturateUnits(y), SaturateUnits(w), SaturateUnits(h)};
        // The exact outline is replaced by the full rectangle, so no text can flow into its
        // hollows.
        rasterizer.reset();
        AddRect(rasterizer, f);
    }
    // Horizontal margins and the clamping to the area.
    {
        // Only the rectangle grows by the side margins here. The rasterizer still holds the shape
        // without them, and the union below does the widening.
        const std::int64_t x = std::max<std::int64_t>(std::int64_t(f.x) - margin.m_left, 0);
        const std::int64_t w = std::max<std::int64_t>(
            std::min<std::int64_t>(std::int64_t(f.x) + f.width + margin.m_right, area_width) - x,
            0);
        const std::int64_t y = std::max<std::int64_t>(f.y, 0);
        const std::int64_t h = std::max<std::int64_t>(
            std::min<std::int64_t>(std::int64_t(f.y) + f.height, area_height) - y, 0);
        f = FloatRect{SaturateUnits(x), SaturateUnits(y), SaturateUnits(w), SaturateUnits(h)};
    }
    m_spare->Clear();
    if ((margin.m_left != 0 || margin.m_right != 0) && margin.m_left > m_raster_size.x &&
        margin.m_right > m_raster_size.x) {
        UniteRasterizedFullRows(rasterizer, *m_current, *m_spare, m_raster_size.x);
    } else if (margin.m_left != 0 || margin.m_right != 0) {
        const auto widening = [](std::int32_t units) {
            const double cells = units * kResolution;
            // The fraction is cut off, so a margin of 1.9 cells widens by 1; a negative margin
            // widens by nothing.
            return cells > 0 ? static_cast<std::int32_t>(cells) : 0;
        };
        UniteRasterizedWidened(rasterizer, *m_current, *m_spare, widening(margin.m_left),
                               widening(margin.m_right));
    } else {
        UniteRasterized(rasterizer, *m_current, *m_spare);
    }
    // From here on the union is the current raster. A pointer or reference to the old current
    // raster taken before this call now names the spare one.
    std::swap(m_current, m_spare);

    m_grids[kFloatGrid]->Insert(f);
    // The first edge list takes the top and bottom with margins, the second those without, unless
    // the float is exclusive: a rectangle from 100 to 250 with margins 20 and 30 gives 100 and 250
    // in the first and 120 and 220 in the second.
    m_edges[0].push_back(f.y);
    m_edges[0].push_back(SaturateUnits(std::int64_t(f.y) + f.height));
    FloatRect inner = f;
    if ((record.m_flags & FloatRecord::kExclusive) == 0) {
        inner = FloatRect{SaturateUnits(std::int64_t(f.x) + margin.m_left),
                          SaturateUnits(std::int64_t(f.y) + margin.m_top),
                          SaturateUnits(std::int64_t(f.width) - margin.m_left - margin.m_right),
                          SaturateUnits(std::int64_t(f.height) - margin.m_top - margin.m_bottom)};
    }
    m_edges[1].push_back(inner.y);
    m_edges[1].push_back(SaturateUnits(std::int64_t(inner.y) + inner.height));
    m_bounds[0] = std::min(m_bounds[0], f.x);
    m_bounds[1] = std::min(m_bounds[1], f.y);
    m_bounds[2] = std::max(m_bounds[2], SaturateUnits(std::int64_t(f.x) + f.width));
    m_bounds[3] = std::max(m_bounds[3], SaturateUnits(std::int64_t(f.y) + f.height));
    // The edges were appended at the end, so the lists are out of order until SortEdgesIfDue or
    // RebuildForPage sorts them.
    m_flags |= kSortEdges;
    return f;
}

// Rebuilds the rasters, grids and edges from the records, which are the lasting state; whatever is
// not in a record or in the merged header and footer data disappears. It must run before a query
// whenever kResetDue is set.
void FloatManager::ResetPage() {
    for (std::unique_ptr<RectQuadtree>& grid : m_grids) {
        grid->Reset();
    }
    m_current = m_rasters[0].get();
    m_spare = m_rasters[1].get();
    m_current->Clear();
    m_spare->Clear();
    for (std::vector<std::int32_t>& edges : m_edges) {
        edges.clear();
    }
    for (std::size_t i = 0; i < m_stored_polys.size(); ++i) {
        FloatRecord& record = m_stored_polys[i];
        // A record that has lost its placement stays known by its id but blocks no space until it
        // is registered again.
        if ((record.m_flags & FloatRecord::kPlaced) != 0) {
            record.m_footprint = AddFloatFootprint(record);
        }
    }
    if ((m_flags & kMergedHeaderFooter) != 0) {
        // This follows the loop because it unites the header and footer raster with the floats
        // drawn there, and sorts the edges of both together.
        RebuildForPage();
    }
    m_flags &= ~kResetDue;
}

void FloatManager::RebuildForPage() {
    // With the count at 0, FloatFilteringBuffer does not test content against floats until another
    // float changes.
    m_num_changes = 0;
    m_registration_count = 0;
    ResetExtents();
    ScanlineRaster::Unite(*m_current, *m_merged_header_footer, m_spare->WorkList(0),
                          m_spare->WorkList(1), m_spare->WorkList(2), *m_spare);
    std::swap(m_current, m_spare);
    // Category c goes into grid c + 1; categories 0 and 1 also give their edges.
    static constexpr std::uint32_t kOrder[5] = {0, 1, 3, 2, 4};
    for (const std::uint32_t category : kOrder) {
        for (const FloatRect& rect : m_category_lists[category]) {
            // The rectangles are entered again at each rebuild, since ResetPage has just emptied
            // all the grids.
            m_grids[category + 1]->Insert(rect);
            if (category < 2) {
                m_edges[category].push_back(rect.y);
                m_edges[category].push_back(SaturateUnits(std::int64_t(rect.y) + rect.height));
            }
        }
    }
    SortEdges(m_edges[0]);
    SortEdges(m_edges[1]);
    if (!m_category_lists[0].empty()) {
        m_flags |= kCategoryZero;
    }
    // Both lists have just been sorted, including the edges that the redrawn floats appended, so
    // no sort is due any more.
    m_flags &= ~kSortEdges;
}

// Finds the free parts of a band given as distances from the origin, so that a band starting at x
// has a left distance of -x. It works in raster cells and answers in layout units. The result
// lives in m_spans, which the next query overwrites, so a caller must finish reading it first. The
// raster is taken as it is; redrawing is up to the callers.
const std::vector<FreeInterval>& FloatManager::QueryBand(const PaddingX4& band) const {
    const PaddingX4 scaled = ScalePadding(band, kResolution);
    const double f = 1 / kResolution;
    const std::int64_t query_width = std::llabs(std::int64_t(scaled.m_left) + scaled.m_right);
    m_spans.clear();
    const ScanlineRaster& raster = *m_current;
    const RasterRow* rows = raster.Rows();
    const RasterRow* rows_end = rows + raster.RowCount();
    const std::int32_t top = -scaled.m_top;
    const RasterRow* first = std::lower_bound(
        rows, rows_end, top, [](const RasterRow& row, std::int32_t y) { return row.row < y; });
    // No raster row lies at or below the band's top, so the whole width is free and forms a single
    // entry of full length.
    if (first == rows_end) {
        m_spans.push_back(FreeInterval{RoundToUnits(-scaled.m_left * f),
                                       RoundToUnits(static_cast<double>(query_width) * f)});
        return m_spans;
    }
    PositionList* lists[3] = {&m_current->WorkList(0), &m_current->WorkList(1),
                              &m_current->WorkList(2)};
    // Sized for the raster's columns: a wider band grows the lists only as spans need.
    for (PositionList* list : lists) {
        ScanlineRaster::ReserveRow(*list, raster.MinStart(), raster.MaxEnd());
    }
    // The rows of the band, [top, bottom): a row only touching the band's lower edge lies
    // below it.
    PositionList* merged = lists[0];
    PositionList* scratch = lists[1];
    const RasterRow* previous = nullptr;
    for (const RasterRow* row = first; row != rows_end && row->row < scaled.m_bottom; ++row) {
        // Neighbouring rows may share the same stored spans; uniting them again would not change
        // the result.
        if (previous != nullptr && previous->first_span == row->first_span &&
            previous->span_count == row->span_count) {
            continue;
        }
        PositionList::UniteRow(raster, *row, *merged, *scratch);
        // The union cannot be written over its own input, so the two lists take turns and merged
        // names the latest result. After the loop the other one is free to hold the query.
        std::swap(merged, scratch);
        previous = row;
    }
    PositionList& query = *scratch;
    query.ClearSpans();
    if (query_width > 0) {
        query.AddSpan(-scaled.m_left, static_cast<std::int32_t>(query_width));
    }
    PositionList& free_list = *lists[2];
    PositionList::Subtract(query, *merged, free_list);
    // This entry of length 0 precedes the free spans; if it stays alone, nothing in the band is
    // free. With ten units to a cell, a band over cells 0 to 50 that is blocked from 20 to 30
    // gives lengths 0, 200 and 200.
    m_spans.push_back(FreeInterval{-scaled.m_left, 0});
    for (std::uint32_t i = 0; i < free_list.SpanCount(); ++i) {
        const RasterSpan& span = free_list.Spans()[i];
        m_spans.push_back(FreeInterval{RoundToUnits(span.x * f),
                                       RoundToUnits(-static_cast<double>(span.len) * f)});
    }
    return m_spans;
}

// Tells whether any part of the rectangle is blocked in the raster, by checking whether the free
// spans fall short of its full width. It is const and cannot redraw, so a caller has to run
// ResetPage first when a reset is due.
bool FloatManager::HasFloatRasterIntersection(const FloatRect& rect) const {
    const PaddingX4 box(-rect.x, -rect.y, SaturateUnits(std::int64_t(rect.x) + rect.width),
                        SaturateUnits(std::int64_t(rect.y) + rect.height));
    if (!m_floats_present) {
        return false;
    }
    const std::vector<FreeInterval>& spans = QueryBand(box);
    if (spans.empty()) {
        return false;
    }
    // Both widths in layout units: the query's converted like the spans.
    const PaddingX4 scaled = ScalePadding(box, kResolution);
    // The width goes through the same rounding to cells and back as the spans; compared with the
    // plain rectangle width, a free band could seem partly blocked.
    const std::int32_t query_width =
        RoundToUnits(static_cast<double>(std::llabs(std::int64_t(scaled.m_left) + scaled.m_right)) /
                     kResolution);
    // One free span over the full width means no hit. A band that rounds to a width of 0 cells
    // ends here as well, since its last entry has length 0.
    if (spans.back().m_length == query_width) {
        return false;
    }
    if (rect.width < 0) {
        RaiseLayoutAssert("rect.Width() >= 0", 312, kFile, "HasFloatRasterIntersection");
    }
    // There is free space, but not over the full width, so something in the band is blocked: a
    // width of 100 blocked from 20 to 40 leaves 20 and 60.
    if (spans.size() >= 2) {
        return true;
    }
    const std::uint32_t e = static_cast<std::uint32_t>(spans.front().m_length);
    return e == 0 || e < static_cast<std::uint32_t>(rect.width);
}

// Tests against whole rectangles, margins included, of the page's floats and of the header and
// footer floats. It can therefore report a hit where the raster, which follows the outlines, has
// free space.
bool FloatManager::BoxHitsFloatBox(const FloatRect& rect) {
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    for (const std::unique_ptr<RectQuadtree>& grid : m_grids) {
        if (grid->Intersects(rect)) {
            return true;
        }
    }
    return false;
}

// Answers the line builder with intervals relative to the line start. A fully blocked band still
// yields one interval, of length 0, so the list is not empty.
std::vector<FreeInterval> FloatManager::FreeIntervalsOfBand(const PlacementContext& context,
                                                            const FloatBand& band) {
    if (!m_floats_present) {
        return {FreeInterval{0, band.m_inline_extent}};
    }
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    const std::int32_t x = SaturateUnits(std::int64_t(context.m_position[0]) + band.m_inline_start);
    const std::int32_t y = SaturateUnits(std::int64_t(context.m_position[1]) + band.m_offset);
    const PaddingX4 box(-x, -y, SaturateUnits(std::int64_t(x) + std::max(band.m_inline_extent, 0)),
                        SaturateUnits(std::int64_t(y) + std::max(band.m_block_extent, 0)));
    const std::vector<FreeInterval>& spans = QueryBand(box);
    std::vector<FreeInterval> intervals;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // The leading entry of a band that meets raster rows only marks where the band starts.
        if (i == 0 && spans.size() > 1 && spans[0].m_length == 0) {
            continue;
        }
        // Spans begin on cell borders, so a start can lie slightly before the band: with ten units
        // to a cell, a band at x 14 whose first free cell begins at 10 gives -4.
        const std::int64_t start = std::int64_t(spans[i].m_start) - x;
        intervals.push_back(FreeInterval{SaturateUnits(start), spans[i].m_length});
    }
    return intervals;
}

// Finds the nearest edge further down from either list, so that a line that does not fit can be
// tried there. When there is none, the offset is left unchanged.
bool FloatManager::NextFloatEdge(const PlacementContext& context, std::int32_t& offset) {
    if (!m_floats_present) {
        return false;
    }
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    SortEdgesIfDue();
    const std::int64_t y = std::int64_t(context.m_position[1]) + offset;
    // One above the largest edge value, so that an edge at the very limit still counts as found.
    std::int64_t next = std::int64_t(kMaxInt) + 1;
    for (const std::vector<std::int32_t>& edges : m_edges) {
        // The edge has to lie strictly below the current place; otherwise a caller standing on an
        // edge would get the same offset again and never advance. At position 100 with offset 50,
        // the edges 150 and 220 give 220, hence the offset 120.
        const auto it = std::upper_bound(edges.begin(), edges.end(), y);
        if (it != edges.end()) {
            next = std::min<std::int64_t>(next, *it);
        }
    }
    if (next > kMaxInt) {
        return false;
    }
    offset = SaturateUnits(next - context.m_position[1]);
    return true;
}

// The pointer leads into the record vector and is valid only until a record is added or the
// records are cleared.
FloatRecord* FloatManager::FindRecord(std::int32_t id) {
    const std::uint32_t* index = m_stored_poly_table.Find(static_cast<std::uint32_t>(id));
    return index != nullptr ? &m_stored_polys[*index] : nullptr;
}

bool FloatManager::IsRetriedFloat(std::int32_t id) const {
    // The id -1 stands for no float and is refused before the lookup.
    return id != -1 && m_retried_ids.Find(static_cast<std::uint32_t>(id)) != nullptr;
}

// Stores a new float and draws it. Its index is its place in the vector, which the id table and
// RetryPage rely on, so single records must not be removed or reordered. The returned reference is
// valid only until the next record is added.
FloatRecord& FloatManager::PushPlacedBox(const FloatRegistration& registration,
                                         std::uint32_t flags) {
    const std::uint32_t n = static_cast<std::uint32_t>(m_stored_polys.size());
    FloatRecord record;
    record.m_x = registration.m_x;
    record.m_y = registration.m_y;
    record.m_saved_x = registration.m_x;
    record.m_saved_y = registration.m_y;
    record.m_padding = registration.m_padding;
    record.m_value = registration.m_value;
    record.m_real_value = registration.m_real_value;
    record.m_group = registration.m_group;
    // Taken before the outline is appended, so that it names the first of the new units.
    record.m_first_unit = m_element_table.GetCount();
    record.m_unit_count = registration.m_outline.GetCount();
    record.m_id = registration.m_id;
    record.m_index = n;
    record.m_width = registration.m_width;
    record.m_height = registration.m_height;
    record.m_flags = flags | FloatRecord::kPlaced;
    // The element table refuses to outgrow one block before anything is stored.
    m_element_table.Append(registration.m_outline.begin(), registration.m_outline.end());
    m_stored_polys.push_back(record);
    m_stored_poly_table.Insert(static_cast<std::uint32_t>(registration.m_id)) = n;
    FloatRecord& stored = m_stored_polys.back();
    stored.m_footprint = AddFloatFootprint(stored);
    SortEdgesIfDue();
    return stored;
}

// Records where a float wants to be and returns where it has to go, which for a known float may be
// its stored position. A new float is drawn at once, while a known one has its redraw postponed.
// With floats off, or with id -1, the requested position comes back and nothing is stored.
IntPoint FloatManager::RegisterFloatPosition(const FloatRegistration& registration) {
    if (!m_floats_present || registration.m_id == -1) {
        return IntPoint{registration.m_x, registration.m_y};
    }
    ++m_registration_count;
    // The low byte allows a horizontal move and the next byte a vertical one: 0x0100 lets only y
    // change.
    const bool horizontal = (registration.m_move_bits & 0xff) != 0;
    const bool vertical = (registration.m_move_bits & 0xff00) != 0;
    if (FloatRecord* record = FindRecord(registration.m_id)) {
        const bool was_placed = (record->m_flags & FloatRecord::kPlaced) != 0;
        record->m_flags |= FloatRecord::kPlaced | FloatRecord::kRegistered;
        // A record marked kMoveAgain takes the new position in any case. Otherwise a marked record
        // keeps its stored place, and an unmarked one moves only when an allowed axis differs.
        // Marking thus ends the moves of a float that would shift on every pass.
        const bool update = (record->m_flags & FloatRecord::kMoveAgain) != 0 ||
                            ((record->m_flags & FloatRecord::kMarked) == 0 &&
                             ((horizontal && registration.m_x != record->m_x) ||
                              (vertical && registration.m_y != record->m_y)));
        if (update) {
            record->m_flags &= ~FloatRecord::kMoveAgain;
            if (horizontal) {
                record->m_x = registration.m_x;
                record->m_saved_x = registration.m_x;
            }
            if (vertical) {
                record->m_y = registration.m_y;
                record->m_saved_y = registration.m_y;
            }
            // The rasters and grids are redrawn before the next query.
            ++m_num_changes;
            // Content laid out earlier in this pass may have flowed around the old position, so
            // the page needs another pass.
            m_flags |= kRetryPage | kResetDue;
        } else if (!was_placed) {
            // The position is the same, but the float blocked no space so far in this pass, so
            // content before it was laid out without it.
            m_flags |= kRetryPage | kResetDue;
        }
        record->m_width = registration.m_width;
        record->m_height = registration.m_height;
        return IntPoint{record->m_x, record->m_y};
    }
    if ((m_flags & kResetDue) != 0) {
        // The new float is drawn into the present raster and grids, so these have to show the
        // current records first.
        ResetPage();
    }
    ++m_num_changes;
    // A float that cannot move vertically is marked at once, which fixes its position; one that
    // can stays open until RetryPage marks it.
    const std::uint32_t flags = (registration.m_record_bits & FloatRecord::kRegistrationBits) |
                                FloatRecord::kRegistered |
                                (vertical ? FloatRecord::kBothAxes : FloatRecord::kMarked);
    m_area_ids.push_back(registration.m_id);
    const FloatRecord& record = PushPlacedBox(registration, flags);
    return IntPoint{record.m_x, record.m_y};
}

// Starts another pass over the same page. It drops the recorded content, marks the next run of
// floats as fixed, and looks for marked floats that the last pass no longer registered. If it
// finds one, it takes it out and leaves kRetryPage set for a further pass. Lastly it redraws the
// page from the remaining records.
void FloatManager::RetryPage(std::int32_t width, std::int32_t height) {
    // 1, 2: a new pass.
    m_flags &= ~(kRetryRequested | kRetryPage);
    m_num_changes = 0;
    // The counts describe the pass that just ended, so they are taken before the records change.
    m_pass_counts[0] = m_registration_count;
    m_pass_counts[1] = static_cast<std::uint32_t>(m_stored_polys.size());
    m_pass_counts[2] = m_retried_ids.GetCount();
    m_page_first_record = m_scan_start;
    m_base_buffer->Reset();
    m_further_buffers.clear();
    ++m_retry_count;
    SortEdgesIfDue();
    SetRasterSize(width, height);

    // 4: mark the next group of records to place again.
    {
        std::uint32_t skipped = 0;
        std::uint32_t marked = 0;
        bool has_group = false;
        std::int32_t group = 0;
        while (m_scan_start < m_stored_polys.size()) {
            FloatRecord& record = m_stored_polys[m_scan_start++];
            if ((record.m_flags & (FloatRecord::kMarked | FloatRecord::kKept)) != 0) {
                ++skipped;
                continue;
            }
            if (!has_group) {
                group = record.m_group;
                has_group = true;
            }
            // The run ends at a record of another group, at a first candidate that follows skipped
            // records, and at an in-section record once something is marked. In a fresh list, the
            // groups 7, 7, 8 have their first two records marked.
            if (record.m_group != group || (skipped > 0 && marked == 0) ||
                (marked > 0 && (record.m_flags & FloatRecord::kInSection) != 0)) {
                break;
            }
            record.m_flags |= FloatRecord::kMarked;
            ++marked;
        }
    }

    // 5: find what to take out, and forget the placement of what was not kept.
    std::int32_t anchored = -1;
    std::vector<std::uint32_t> retry_list;
    bool first_anchored = false;
    for (FloatRecord& record : m_stored_polys) {
        const std::uint32_t flags = record.m_flags;
        // Such a float was fixed and yet not registered in the last pass, so its place in the text
        // has moved away from this page. kCausedRetry leaves out records that were already dealt
        // with, so that they cannot ask for a retry again.
        if ((flags & FloatRecord::kMarked) != 0 &&
            (flags & (FloatRecord::kRegistered | FloatRecord::kCausedRetry)) == 0) {
            if ((flags & FloatRecord::kInSection) != 0) {
                // A later in-section record replaces an earlier one, so only the last is taken out
                // in this call.
                anchored = static_cast<std::int32_t>(record.m_index);
            } else {
                if (!retry_list.empty() &&
                    m_stored_polys[retry_list.front()].m_group != record.m_group) {
                    // The list holds records of one group only, the last one met: the groups 1, 1,
                    // 2 leave just the third record.
                    retry_list.clear();
                }
                retry_list.push_back(record.m_index);
            }
        }
        if (!first_anchored && (flags & FloatRecord::kFirstAnchored) == 0 &&
            (flags & FloatRecord::kInSection) != 0) {
            record.m_flags |= FloatRecord::kFirstAnchored;
            first_anchored = true;
        }
        const std::uint32_t both = FloatRecord::kRegistered | FloatRecord::kMarked;
        // Only a record both registered and marked, or one that is kept, still blocks space in the
        // next pass. The others remain as records without a placement.
        if ((record.m_flags & both) != both && (record.m_flags & FloatRecord::kKept) == 0) {
            record.m_flags &= ~(FloatRecord::kPlaced | FloatRecord::kFirstAnchored);
            record.m_height = 0;
        }
        // Cleared for all records, so that after the next pass the bit tells which floats
        // registered in that pass.
        record.m_flags &= ~FloatRecord::kRegistered;
    }

    if (anchored >= 0) {
        // 6: an anchored float is taken out; the records before it are placed anew.
        FloatRecord& record = m_stored_polys[static_cast<std::uint32_t>(anchored)];
        // The id is remembered for IsRetriedFloat, which then reports this float as taken out.
        m_retried_ids.Insert(static_cast<std::uint32_t>(record.m_id)) =
            static_cast<std::uint32_t>(record.m_id);
        record.m_flags |= FloatRecord::kCausedRetry;
        m_flags |= kRetryPage | kResetDue;
        bool any = false;
        for (std::uint32_t i = 0; i < m_scan_start; ++i) {
            FloatRecord& earlier = m_stored_polys[i];
            const std::uint32_t marks = FloatRecord::kBothAxes | FloatRecord::kMarked;
            // Records that could move vertically and were fixed by an earlier scan are released,
            // because their positions came from a layout that still held the float taken out.
            if ((earlier.m_flags & marks) == marks && (earlier.m_flags & FloatRecord::kKept) == 0) {
                earlier.m_flags &=
                    ~(FloatRecord::kMarked | FloatRecord::kPlaced | FloatRecord::kFirstAnchored);
                earlier.m_last_value = 0;
                earlier.m_height = 0;
                any = true;
            }
        }
        if (any) {
            // The released records lie before the scan position and would not be marked again
            // unless the scan starts over.
            m_scan_start = 0;
            m_page_first_record = 0;
        }
    } else if (!retry_list.empty()) {
        // 7: a plain retry: the listed floats go to the next page, every record is dropped.
        for (const std::uint32_t index : retry_list) {
            // The ids have to be read before ClearRecords empties the records that the indexes
            // refer to.
            const std::uint32_t id = static_cast<std::uint32_t>(m_stored_polys[index].m_id);
            m_retried_ids.Insert(id) = id;
        }
        m_flags |= kRetryPage | kResetDue;
        m_scan_start = 0;
        m_page_first_record = 0;
        ClearRecords();
        std::fill(std::begin(m_pass_counts), std::end(m_pass_counts), 0u);
    }

    // 8: the page's grids and rasters from the records kept.
    InitRaster(kFloatGrid, width, height);
    m_registration_count = 0;
    m_area_ids.clear();
    // This clears kResetDue but not kRetryPage, so a retry asked for above is still visible to the
    // caller.
    ResetPage();
    // The counts agree as long as each id has exactly one record; a second record under the same
    // id would hide the first from FindRecord.
    if (m_stored_polys.size() != m_stored_poly_table.GetCount()) {
        RaiseLayoutAssert("m_stored_polys.size() == m_stored_poly_table.size()", 742, kFile,
                          "RetryPage");
    }
}

// Nesting level 0 uses the base buffer and level n the further buffer n - 1, made on first use.
// The buffers are held by pointer, so a reference stays valid while the list grows, but not after
// RetryPage or CommitFloatBuffers clears it.
FloatFilteringBuffer& FloatManager::CurrentFloatBuffer() {
    if (m_nesting_level == 0) {
        return *m_base_buffer;
    }
    while (m_further_buffers.size() < m_nesting_level) {
        m_further_buffers.push_back(std::make_unique<FloatFilteringBuffer>(*this));
    }
    return *m_further_buffers[m_nesting_level - 1];
}

// Ends an area by remembering the ids of its newly stored floats and moving its buffers onto the
// handler stack, the base buffer first and then the deeper levels in order.
void FloatManager::CommitFloatBuffers() {
    for (const std::int32_t id : m_area_ids) {
        m_placed_ids.Insert(static_cast<std::uint32_t>(id)) = static_cast<std::uint32_t>(id);
    }
    m_area_ids.clear();
    m_handler_stack.push_back(std::move(m_base_buffer));
    for (std::unique_ptr<FloatFilteringBuffer>& buffer : m_further_buffers) {
        m_handler_stack.push_back(std::move(buffer));
    }
    m_further_buffers.clear();
    // The old base buffer has been moved away, and both CurrentFloatBuffer and RetryPage use this
    // pointer without a test.
    m_base_buffer = std::make_unique<FloatFilteringBuffer>(*this);
}

// Settles the records after a pass. Registered floats become kept, so that RetryPage neither marks
// them nor takes their placement away.
void FloatManager::PromoteFloatRecords() {
    for (FloatRecord& record : m_stored_polys) {
        if ((record.m_flags & FloatRecord::kRegistered) != 0) {
            record.m_flags &= ~(FloatRecord::kMarked | FloatRecord::kRegistered);
            record.m_flags |= FloatRecord::kKept | FloatRecord::kPlaced;
        } else if ((record.m_flags & FloatRecord::kMarked) != 0) {
            // A marked float that did not register gives up its place and takes whatever position
            // its next registration asks for.
            record.m_flags &= ~(FloatRecord::kMarked | FloatRecord::kPlaced);
            record.m_flags |= FloatRecord::kMoveAgain;
        }
    }
    if (m_retried_ids.GetCount() > 0) {
        m_retried_ids.Clear();
    }
    m_num_changes = 0;
    m_registration_count = 0;
    std::fill(std::begin(m_pass_counts), std::end(m_pass_counts), 0u);
    m_area_ids.clear();
}

// Copies the current raster and the rectangles of the five category grids into a snapshot, for
// RestoreFloatState to merge as header or footer.
void FloatManager::SaveFloatState(FloatStateSnapshot& snapshot) const {
    snapshot.m_raster->Clear();
    snapshot.m_bounds[0] = kMaxInt;
    snapshot.m_bounds[1] = kMaxInt;
    snapshot.m_bounds[2] = -kMaxInt;
    snapshot.m_bounds[3] = -kMaxInt;
    if (m_current->HasRows()) {
        CopyRaster(*m_current, *snapshot.m_raster);
    }
    // Grid of category c is c + 1; the snapshot's lists take categories 0, 2, 3, 1, 4.
    static constexpr std::uint32_t kCategoryOfList[5] = {0, 2, 3, 1, 4};
    for (std::uint32_t list = 0; list < 5; ++list) {
        FlexVector<IntBox> cells;
        // List 1 takes category 2 and thus grid 3; RestoreFloatState uses the same table, and the
        // two must stay equal or rectangles would return under another category.
        CollectGridCells(*m_grids[kCategoryOfList[list] + 1], cells);
        snapshot.m_lists[list].insert(snapshot.m_lists[list].end(), cells.begin(), cells.end());
    }
}

// Merges the floats of a header and a footer, either of which may be null. Nothing is drawn here:
// the rectangles and the raster wait in the category lists and the merged raster until ResetPage
// next runs and, seeing kMergedHeaderFooter, takes them in.
void FloatManager::RestoreFloatState(const FloatStateSnapshot* header,
                                     const FloatStateSnapshot* footer) {
    static constexpr std::uint32_t kCategoryOfList[5] = {0, 2, 3, 1, 4};
    for (const FloatStateSnapshot* snapshot : {header, footer}) {
        if (snapshot == nullptr) {
            continue;
        }
        for (std::uint32_t list = 0; list < 5; ++list) {
            std::vector<FloatRect>& target = m_category_lists[kCategoryOfList[list]];
            target.insert(target.end(), snapshot->m_lists[list].begin(),
                          snapshot->m_lists[list].end());
        }
    }
    m_flags |= kMergedHeaderFooter;
    ScanlineRaster& merged = *m_merged_header_footer;
    if (header != nullptr && footer != nullptr) {
        ScanlineRaster::Unite(*header->m_raster, *footer->m_raster, merged.WorkList(0),
                              merged.WorkList(1), merged.WorkList(2), merged);
    } else if (header != nullptr || footer != nullptr) {
        CopyRaster(*(header != nullptr ? header : footer)->m_raster, merged);
    }
}

}  // namespace Layout
}  // namespace qel
