/*
 * Tracks a page's floats and tells the layout where content fits beside them. Each registered
 * float becomes a record; its outline is drawn into a scanline raster, which answers free-interval
 * queries, and its rectangle goes into quadtrees and edge lists, which serve quick overlap tests
 * and downward searches. When a float moves or covers content already placed, kRetryPage is set,
 * and RetryPage chooses which records to place again and redraws from those that remain. With
 * kResetDue set, queries first redraw the page through ResetPage. Buffered output is sorted by
 * depth and written by WrapPageContent or WrapAreaFloats.
 */
#include "Layout/FlowDocument/Floats/FloatManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/ContentStream/Private/BoundingPolyFinder.h"
#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/FloatRasterization.h"
#include "Layout/FlowDocument/Floats/Private/GridCellCollection.h"
#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/IndirectStreamState.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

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
    // At ten units to a cell, 100 units stay at 10 cells (10.49 rounds down) and 101 units become
    // 11 (10.59 rounds up). Negative sizes give 0.
    return std::max(RoundToUnits(kept * FloatManager::kResolution + 0.499999999999999), 0);
}

// Adds the rectangle (layout units) to the rasterizer as a closed polygon in raster cells.
void AddRect(FloatRasterizer& rasterizer, const IntBox& rect) {
    const double s = FloatManager::kResolution;
    const double x0 = rect.x * s;
    const double y0 = rect.y * s;
    const double x1 = (static_cast<std::int64_t>(rect.x) + rect.width) * s;
    const double y1 = (static_cast<std::int64_t>(rect.y) + rect.height) * s;
    // Drawn so that its cells get a positive cover.
    rasterizer.move_to_d(x0, y0);
    rasterizer.line_to_d(x0, y1);
    rasterizer.line_to_d(x1, y1);
    rasterizer.line_to_d(x1, y0);
    rasterizer.close_polygon();
}

// The rectangle clipped to the box; sizes at least 0.
FloatRect ClipRect(const FloatRect& rect, const FloatRect& box) {
    const std::int64_t x0 = std::max<std::int64_t>(rect.x, box.x);
    const std::int64_t y0 = std::max<std::int64_t>(rect.y, box.y);
    const std::int64_t x1 =
        std::min<std::int64_t>(std::int64_t(rect.x) + rect.width, std::int64_t(box.x) + box.width);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t(rect.y) + rect.height,
                                                   std::int64_t(box.y) + box.height);
    // A rectangle wholly outside the box keeps its own corner with no size on that axis: {50, 0,
    // 10, 10} clipped to {0, 0, 20, 20} gives {50, 0, 0, 10}. Callers must therefore check the
    // sizes, not the position.
    return FloatRect{SaturateUnits(x0), SaturateUnits(y0),
                     SaturateUnits(std::max<std::int64_t>(x1 - x0, 0)),
                     SaturateUnits(std::max<std::int64_t>(y1 - y0, 0))};
}

// Whether both rectangles have area and their insides overlap.
bool IntersectsStrictly(const FloatRect& a, const FloatRect& b) {
    // Touching edges do not count: {0, 0, 10, 10} and {10, 0, 5, 10} do not intersect. The sums
    // are widened to 64 bits so that far edges cannot overflow.
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 &&
           std::int64_t(a.x) < std::int64_t(b.x) + b.width &&
           std::int64_t(b.x) < std::int64_t(a.x) + a.width &&
           std::int64_t(a.y) < std::int64_t(b.y) + b.height &&
           std::int64_t(b.y) < std::int64_t(a.y) + a.height;
}

// Whether the rectangle, clipped to the tree's region, is not empty and lies in its root.
bool InTreeBounds(const RectQuadtree& tree, const FloatRect& rect) {
    const FloatRect clipped = ClipRect(rect, tree.Region());
    return tree.RootWidth() > 0 && tree.RootHeight() > 0 && clipped.width > 0 &&
           clipped.height > 0 && clipped.x < tree.RootWidth() && clipped.y < tree.RootHeight();
}

// Writes one run to the handler; while promises are pending, a promised box met in the run is
// put in its place. `settle`: the box's block is discarded and the promise counted as kept (the
// output pass); otherwise the box is only replayed (the measuring pass), `pending` counting down
// a copy.
void WriteRun(ElementSpan units, iContentHandler& handler, IndirectStreamState& streams,
              std::int32_t& pending, bool settle) {
    ElementSpan rest = units;
    // With no promise pending the run is not searched at all and goes out in one call below.
    while (pending > 0 && rest.GetCount() > 0) {
        const ReplacementSplit split = FindNextReplacement(rest);
        // A null pointer means that the rest holds no replacement unit. A run that begins with one
        // gives an empty span here instead, and the loop goes on.
        if (split.before.GetData() == nullptr) {
            break;
        }
        if (split.before.GetCount() > 0) {
            handler.AddElements(split.before);
        }
        // The replacement unit carries the index of the saved box. An index out of range, or a box
        // without a block, writes nothing, but its promise still counts as met.
        const std::int32_t index = ReadWord(split.after.GetData(), 1);
        if (index >= 0 && static_cast<std::size_t>(index) < streams.SavedBoxCount()) {
            ResultBox& box = streams.SavedBox(index);
            if (box.HoldsHandle()) {
                ReplayContent(box.Block(), handler);
                if (settle) {
                    box.DiscardContentBlock();
                }
            }
        }
        if (settle) {
            streams.SettlePromise();
            // The count is read again because settling changes the shared state; the measuring
            // pass touches only its own copy and leaves the promises for the output pass.
            pending = streams.GetPromiseCount();
        } else {
            --pending;
        }
        // Steps over the replacement unit itself, which must not reach the handler.
        rest = ElementSpan(split.after.GetData() + 1, split.after.GetCount() - 1);
    }
    if (rest.GetCount() > 0) {
        handler.AddElements(rest);
    }
}

// Adds the buffer's runs to `runs`, its pen first brought back to where it started.
void CollectBufferRuns(FloatFilteringBuffer& buffer, std::vector<DepthRun>& runs) {
    // GetPosition leaves out a pending move, so the flush must come first. A buffer that ends at
    // (30, 40) gets a closing move of (-30, -40), so that the runs of the next buffer start from
    // the same origin.
    buffer.FlushPendingMove();
    const IntPoint at = buffer.GetPosition();
    if (at.x != 0 || at.y != 0) {
        buffer.MoveRelative(SaturateUnits(-std::int64_t(at.x)), SaturateUnits(-std::int64_t(at.y)));
        buffer.FlushPendingMove();
    }
    buffer.CollectRuns(runs);
}

// Orders runs by depth key, runs of one key in the order they were drawn.
void SortRuns(std::vector<DepthRun>& runs) {
    // Keys and orders can tie, and the stable sort then keeps recording order. Runs with keys 0,
    // 2, 0 become 0, 0, 2, with the two pieces of outer content still in sequence.
    std::stable_sort(runs.begin(), runs.end(), [](const DepthRun& a, const DepthRun& b) {
        return a.m_key < b.m_key || (a.m_key == b.m_key && a.m_order < b.m_order);
    });
}

// Copies a raster (rows and spans) into another through the target's working lists.
void CopyRaster(const ScanlineRaster& source, ScanlineRaster& target) {
    const ScanlineRaster empty;
    ScanlineRaster::Unite(source, empty, target.WorkList(0), target.WorkList(1), target.WorkList(2),
                          target);
}

}  // namespace

FloatStateSnapshot::FloatStateSnapshot() : m_raster(std::make_unique<ScanlineRaster>()) {}

// Defined here, where ScanlineRaster is a complete type, as the unique_ptr needs for deleting it.
FloatStateSnapshot::~FloatStateSnapshot() = default;

// m_current and m_spare point into m_rasters and trade places whenever something is united into
// the page's raster. The base buffer is made last, when the rasters and trees it may reach through
// the manager exist.
FloatManager::FloatManager(PaginationContext& context, bool cell_mode)
    : m_cell_mode(cell_mode),
      m_context(&context),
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
    for (std::unique_ptr<RectQuadtree>* tree :
         {&m_content_tree, &m_inner_tree, &m_side_tree, &m_own_grid_tree, &m_exclusive_tree}) {
        *tree = std::make_unique<RectQuadtree>();
    }
    m_base_buffer = std::make_unique<FloatFilteringBuffer>(*this);
}

FloatManager::~FloatManager() {
    // Buffers go last first, as they were stacked.
    while (!m_handler_stack.empty()) {
        m_handler_stack.pop_back();
    }
    while (!m_further_buffers.empty()) {
        m_further_buffers.pop_back();
    }
}

void FloatManager::ResetExtents() {
    // The bounds start inside out, so the first float's minimum and maximum replace them without a
    // special case.
    m_bounds[0] = kMaxInt;
    m_bounds[1] = kMaxInt;
    m_bounds[2] = -kMaxInt;
    m_bounds[3] = -kMaxInt;
}

void FloatManager::SetRasterSize(std::int32_t width, std::int32_t height) {
    // AddFloatFootprint clips its drawing to this size, so it must be set before floats are drawn
    // for the page.
    m_raster_size = IntPoint{CellsOf(width), CellsOf(height)};
    const std::int32_t x1 = SaturateUnits(std::int64_t(m_raster_size.x) * 256);
    const std::int32_t y1 = SaturateUnits(std::int64_t(m_raster_size.y) * 256);
    m_raster_frame[0] = std::min(0, x1);
    m_raster_frame[1] = std::min(0, y1);
    m_raster_frame[2] = std::max(0, x1);
    m_raster_frame[3] = std::max(0, y1);
    ResetExtents();
}

void FloatManager::InitRaster(std::uint32_t grid, std::int32_t width, std::int32_t height) {
    // Sets the size of one quadtree only; the scanline rasters are not touched.
    m_grids[grid]->SetSize(std::max(width, 0), std::max(height, 0));
}

// Clears the state of the last page, then either drops the header and footer floats or merges them
// into the new page. A null size keeps the page size of the last call. The set of placed ids is
// left alone, so it carries over from page to page.
void FloatManager::StartPage(const IntPoint* size, bool keep) {
    if (size != nullptr) {
        m_page_width = size->x;
        m_page_height = size->y;
    }
    const std::int32_t width = m_page_width;
    const std::int32_t height = m_page_height;
    m_num_changes = 0;
    m_registration_count = 0;
    m_retry_count = 0;
    std::fill(std::begin(m_pass_counts), std::end(m_pass_counts), 0u);
    m_scan_start = 0;
    m_page_first_record = 0;
    m_flags = 0;
    m_base_buffer->Reset();
    while (!m_further_buffers.empty()) {
        m_further_buffers.pop_back();
    }
    m_nesting_level = 0;
    ClearRecords();
    m_current = m_rasters[0].get();
    m_spare = m_rasters[1].get();
    m_current->Clear();
    m_spare->Clear();
    m_area_ids.clear();
    m_non_obstructing.clear();
    // Without float handling the raster gets no cells, while the trees below still take the page's
    // size.
    if (m_float_handling) {
        SetRasterSize(width, height);
    } else {
        SetRasterSize(0, 0);
    }
    for (std::uint32_t grid = 0; grid < kGridCount; ++grid) {
        InitRaster(grid, width, height);
    }
    for (RectQuadtree* tree : {m_content_tree.get(), m_inner_tree.get(), m_side_tree.get(),
                               m_own_grid_tree.get(), m_exclusive_tree.get()}) {
        tree->SetSize(std::max(width, 0), std::max(height, 0));
    }
    for (std::vector<std::int32_t>& edges : m_edges) {
        edges.clear();
    }
    m_content_rects.clear();
    m_content_bounds = FloatRect();
    m_pending_content = 0;
    m_retried_ids.Clear();
    // Header and footer floats obstruct through their raster, and those of a category through
    // its list as well.
    const bool merged =
        m_merged_header_footer->HasRows() ||
        std::any_of(std::begin(m_category_lists), std::end(m_category_lists),
                    [](const std::vector<FloatRect>& list) { return !list.empty(); });
    if (!keep) {
        m_merged_header_footer->Clear();
        for (std::vector<FloatRect>& list : m_category_lists) {
            list.clear();
        }
        return;
    }
    // This must come after the rasters, edges and flags are cleared: RebuildForPage unites the
    // merged floats with what is already in them.
    if (merged) {
        m_flags |= kMergedHeaderFooter;
        RebuildForPage();
    }
}

void FloatManager::BeginPage(std::int32_t width, std::int32_t height) {
    const IntPoint size{width, height};
    StartPage(&size, false);
    // What a page placed in vain stacked does not reach the output.
    while (!m_handler_stack.empty()) {
        m_handler_stack.pop_back();
    }
}

void FloatManager::CarryFloatsIntoPage() {
    // kMergedHeaderFooter is set only when there are floats to carry: with it every reset
    // rebuilds the merged floats and starts the pass counters again.
    StartPage(nullptr, true);
}

std::vector<std::int32_t> FloatManager::PlacedIds() const {
    // The ids come in slot order, which has no meaning. RestorePlacedIds takes such a list and
    // replaces the whole set with it.
    std::vector<std::int32_t> ids;
    ids.reserve(m_placed_ids.GetCount());
    for (const auto& slot : m_placed_ids.GetSlots()) {
        if (!m_placed_ids.IsEmptySlot(slot)) {
            ids.push_back(static_cast<std::int32_t>(slot.key));
        }
    }
    return ids;
}

void FloatManager::RestorePlacedIds(const std::vector<std::int32_t>& ids) {
    m_placed_ids.Clear();
    for (const std::int32_t id : ids) {
        m_placed_ids.Insert(static_cast<std::uint32_t>(id)) = static_cast<std::uint32_t>(id);
    }
}

void FloatManager::ClearRecords() {
    // The three go together: the table maps ids to indexes in the record list, and the records
    // hold offsets into the element table. Clearing one alone would leave the others pointing at
    // entries that are gone.
    m_stored_polys.clear();
    m_stored_poly_table.Clear();
    m_element_table.Resize(0);
}

void FloatManager::SortEdges(std::vector<std::int32_t>& edges) {
    // The fit search and NextFloatBoundary need ascending edges without duplicates: {40, 10, 40}
    // becomes {10, 40}.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
}

void FloatManager::SortEdgesIfDue() {
    // Sorting waits until the edges are needed, so adding several floats in a row costs one sort.
    if ((m_flags & kSortEdges) != 0) {
        SortEdges(m_edges[0]);
        SortEdges(m_edges[1]);
        m_flags &= ~kSortEdges;
    }
}

PaddingX4 FloatManager::ScalePadding(const PaddingX4& padding, double factor) {
    // Each side is rounded by itself, so the sum can differ from the rounded width. At ten units
    // to a cell, left -4 and right 16 become 0 and 2, two cells, though 12 units alone would round
    // to one. Compare widths only when both come from scaled sides.
    return PaddingX4(RoundToUnits(padding.m_left * factor), RoundToUnits(padding.m_top * factor),
                     RoundToUnits(padding.m_right * factor),
                     RoundToUnits(padding.m_bottom * factor));
}

// Draws one float into the current raster, enters its rectangle in the trees and edge lists, and
// returns that rectangle. The float's shape is taken from its outline, grown by its margins and
// clamped to the page area; then the rectangle is moved down past earlier floats where needed. The
// fit search can change the record's m_y and m_moved.
FloatRect FloatManager::AddFloatFootprint(FloatRecord& record) {
    FloatRasterizer rasterizer;
    rasterizer.clip_box(0, 0, m_raster_size.x, m_raster_size.y);
    FloatRect f{record.m_x, record.m_y, 0, 0};
    if (record.m_unit_count > 0) {
        // The record stores an offset instead of a pointer because the element table moves when it
        // grows.
        BoundingPolyFinder finder(
            ElementSpan(m_element_table.GetData() + record.m_first_unit, record.m_unit_count));
        f = RasterizeFinderOutlines(finder, rasterizer, record.m_x, record.m_y, kResolution,
                                    kResolution);
    }
    // An outline that draws nothing stands for the float's rectangle.
    if (f.width <= 0 || f.height <= 0) {
        // The empty outline is dropped first, so that only the rectangle is drawn.
        rasterizer.reset();
        f = FloatRect{record.m_x, record.m_y, std::max(record.m_width, 0),
                      std::max(record.m_height, 0)};
        AddRect(rasterizer, f);
    }
    const PaddingX4& margin = record.m_padding;
    const std::int64_t area_width = std::int64_t(m_raster_size.x) * 10;
    const std::int64_t area_height = std::int64_t(m_raster_size.y) * 10;
    // Vertical margins (or a float asking for it) block the whole margin-extended rectangle.
    if (margin.m_top != 0 || margin.m_bottom != 0 || (record.m_flags & FloatRecord::kWholeRect)) {
        const std::int64_t x = std::max<std::int64_t>(f.x, 0);
        const std::int64_t w = std::max<std::int64_t>(
            std::min<std::int64_t>(std::int64_t(f.x) + f.width, area_width) - x, 0);
        // Grows the rectangle upwards and cuts it at the page top. With f.y = 50, height 80, top
        // 20 and bottom 10, the result is y = 30 and height 110; with f.y = 5 it is y = 0 and
        // height 95.
        const std::int64_t y0 = std::int64_t(f.y) - margin.m_top;
        const std::int64_t y = std::max<std::int64_t>(y0, 0);
        const std::int64_t h = std::max<std::int64_t>(
            std::min<std::int64_t>(y0 + f.height + margin.m_top + margin.m_bottom, area_height) - y,
            0);
        f = FloatRect{SaturateUnits(x), SaturateUnits(y), SaturateUnits(w), SaturateUnits(h)};
        rasterizer.reset();
        AddRect(rasterizer, f);
    }
    // Horizontal margins and the clamping to the area.
    {
        // Only the rectangle is widened here. The raster gets its side margins below, span by
        // span, so that text can still follow the outline.
        const std::int64_t x = std::max<std::int64_t>(std::int64_t(f.x) - margin.m_left, 0);
        const std::int64_t w = std::max<std::int64_t>(
            std::min<std::int64_t>(std::int64_t(f.x) + f.width + margin.m_right, area_width) - x,
            0);
        const std::int64_t y = std::max<std::int64_t>(f.y, 0);
        const std::int64_t h = std::max<std::int64_t>(
            std::min<std::int64_t>(std::int64_t(f.y) + f.height, area_height) - y, 0);
        f = FloatRect{SaturateUnits(x), SaturateUnits(y), SaturateUnits(w), SaturateUnits(h)};
    }
    // The union is built in the spare raster from the rasterizer and the current raster, and the
    // two then trade places. The raster being read is thus never the one being written.
    m_spare->Clear();
    if ((margin.m_left != 0 || margin.m_right != 0) && margin.m_left > m_raster_size.x &&
        margin.m_right > m_raster_size.x) {
        // Blocks whole rows instead of widening each span when both side margins are this large.
        UniteRasterizedFullRows(rasterizer, *m_current, *m_spare, m_raster_size.x);
    } else if (margin.m_left != 0 || margin.m_right != 0) {
        // Part of a cell is dropped and a negative margin widens nothing: at ten units to a cell,
        // 25 units give 2 cells and -25 give 0.
        const auto widening = [](std::int32_t units) {
            const double cells = units * kResolution;
            return cells > 0 ? static_cast<std::int32_t>(cells) : 0;
        };
        UniteRasterizedWidened(rasterizer, *m_current, *m_spare, widening(margin.m_left),
                               widening(margin.m_right));
    } else {
        UniteRasterized(rasterizer, *m_current, *m_spare);
    }
    std::swap(m_current, m_spare);

    // The fit search: a float meeting the floats before it moves down to the first edge at
    // which it no longer does.
    if (!m_edges[1].empty()) {
        // A kSideWrap float is tested against the side tree and the outer edges, other floats
        // against the inner tree, which holds rectangles without their margins. Tree and edge list
        // must be chosen as a pair, or the search would stop at edges that do not belong to the
        // obstacles tested.
        const bool side = (record.m_flags & FloatRecord::kSideWrap) != 0;
        const RectQuadtree& tree = side ? *m_side_tree : *m_inner_tree;
        std::vector<std::int32_t>& edges = side ? m_edges[0] : m_edges[1];
        SortEdgesIfDue();
        const std::int32_t start_y = f.y;
        // With a float from 0 to 50 on the page, a new one at y = 10 skips edge 0, since it does
        // not lie below, and tries 50. There it no longer intersects, so the search ends with a
        // move of 40.
        if (tree.Intersects(f)) {
            for (const std::int32_t edge : edges) {
                if (edge <= f.y) {
                    continue;
                }
                f.y = edge;
                f = ClipRect(f, tree.Region());
                // Leaving the tree also ends the search: below the page there is nothing left to
                // avoid.
                if (!InTreeBounds(tree, f) || !tree.Intersects(f)) {
                    break;
                }
            }
        }
        // A record with kSideWrap but without kInSection keeps its own m_y, although f has moved.
        // The others shift by the same distance as f.
        if (f.y != start_y &&
            (record.m_flags & (FloatRecord::kSideWrap | FloatRecord::kInSection)) !=
                FloatRecord::kSideWrap) {
            record.m_moved = true;
            record.m_y = SaturateUnits(std::int64_t(record.m_y) + f.y - start_y);
        }
    }
    // Content laid out earlier on the page that the float now covers: the page goes again.
    if ((m_flags & kRetryPage) == 0 && IntersectsStrictly(f, m_content_bounds)) {
        // The tests run from cheap to exact: the common bounds of the content first, then the
        // tree, then the raster. The rectangles are put into the tree only now, when the bounds
        // show that it is needed.
        IndexPendingContentRects();
        if (m_content_tree->Intersects(f) && AnyContentRectHitsFloats()) {
            m_flags |= kRetryPage;
        }
    }

    if ((record.m_flags & FloatRecord::kOwnGrid) != 0) {
        m_own_grid_tree->Insert(f);
    }
    // This fills the tree that the fit search of kSideWrap floats looks at, so those floats avoid
    // only the records entered here.
    if ((record.m_flags & FloatRecord::kInSection) != 0 &&
        (record.m_flags & FloatRecord::kSideWrap) == 0) {
        m_side_tree->Insert(f);
    }
    m_grids[kFloatGrid]->Insert(f);
    m_edges[0].push_back(f.y);
    m_edges[0].push_back(SaturateUnits(std::int64_t(f.y) + f.height));
    // The inner rectangle is f without its margins. With left and right 10, top 20 and bottom 10,
    // {90, 30, 220, 110} becomes {100, 50, 200, 80}. A later float may therefore overlap this
    // one's margins, unless kExclusive keeps the whole rectangle.
    FloatRect inner = f;
    if ((record.m_flags & FloatRecord::kExclusive) == 0) {
        inner = FloatRect{SaturateUnits(std::int64_t(f.x) + margin.m_left),
                          SaturateUnits(std::int64_t(f.y) + margin.m_top),
                          SaturateUnits(std::int64_t(f.width) - margin.m_left - margin.m_right),
                          SaturateUnits(std::int64_t(f.height) - margin.m_top - margin.m_bottom)};
    }
    m_inner_tree->Insert(inner);
    m_edges[1].push_back(inner.y);
    m_edges[1].push_back(SaturateUnits(std::int64_t(inner.y) + inner.height));
    if ((record.m_flags & FloatRecord::kExclusive) != 0) {
        m_exclusive_tree->Insert(f);
    }
    m_bounds[0] = std::min(m_bounds[0], f.x);
    m_bounds[1] = std::min(m_bounds[1], f.y);
    m_bounds[2] = std::max(m_bounds[2], SaturateUnits(std::int64_t(f.x) + f.width));
    m_bounds[3] = std::max(m_bounds[3], SaturateUnits(std::int64_t(f.y) + f.height));
    // New edges were added at the end of both lists, so they must be sorted before the next
    // search.
    m_flags |= kSortEdges;
    return f;
}

// Redraws rasters, trees and edges from the stored records. The queries call it when kResetDue is
// set, so several float moves in a row cost one redraw.
void FloatManager::ResetPage() {
    for (std::unique_ptr<RectQuadtree>& grid : m_grids) {
        grid->Reset();
    }
    // The content grid stays: the content is still on the page.
    for (RectQuadtree* tree :
         {m_inner_tree.get(), m_side_tree.get(), m_own_grid_tree.get(), m_exclusive_tree.get()}) {
        tree->Reset();
    }
    m_current = m_rasters[0].get();
    m_spare = m_rasters[1].get();
    m_current->Clear();
    m_spare->Clear();
    for (std::vector<std::int32_t>& edges : m_edges) {
        edges.clear();
    }
    // Record order matters: the fit search moves a float past those drawn before it, so another
    // order could give other positions. Records without kPlaced are skipped and block nothing.
    for (std::size_t i = 0; i < m_stored_polys.size(); ++i) {
        FloatRecord& record = m_stored_polys[i];
        if ((record.m_flags & FloatRecord::kPlaced) != 0) {
            // The stored footprint stays as its registration or last move computed it.
            AddFloatFootprint(record);
        }
    }
    if ((m_flags & kMergedHeaderFooter) != 0) {
        RebuildForPage();
    }
    m_flags &= ~kResetDue;
}

void FloatManager::RebuildForPage() {
    // Adds the header and footer floats to what the page already holds. Both callers empty the
    // edge lists and rasters beforehand; otherwise the same floats would pile up with every reset.
    m_num_changes = 0;
    m_registration_count = 0;
    ResetExtents();
    ScanlineRaster::Unite(*m_current, *m_merged_header_footer, m_spare->WorkList(0),
                          m_spare->WorkList(1), m_spare->WorkList(2), *m_spare);
    // The union was written into the spare raster, so it becomes the current one.
    std::swap(m_current, m_spare);
    // Category c goes into grid c + 1; categories 0 and 1 also give their edges.
    static constexpr std::uint32_t kOrder[5] = {0, 1, 3, 2, 4};
    for (const std::uint32_t category : kOrder) {
        for (const FloatRect& rect : m_category_lists[category]) {
            m_grids[category + 1]->Insert(rect);
            if (category < 2) {
                m_edges[category].push_back(rect.y);
                m_edges[category].push_back(SaturateUnits(std::int64_t(rect.y) + rect.height));
            }
        }
    }
    // Sorts the page floats' edges together with the new ones, which is why kSortEdges can be
    // cleared below.
    SortEdges(m_edges[0]);
    SortEdges(m_edges[1]);
    if (!m_category_lists[0].empty()) {
        m_flags |= kCategoryZero;
    }
    m_flags &= ~kSortEdges;
}

// Finds the free stretches of a horizontal band. The band is given as distances from the origin,
// so a box from x = 100 to 300 has left -100 and right 300, and the width is the absolute sum,
// 200. The result lives in m_spans and is overwritten by the next query; the working lists of the
// current raster are used up as well.
const std::vector<FreeInterval>& FloatManager::QueryBand(const PaddingX4& band) const {
    const PaddingX4 scaled = ScalePadding(band, kResolution);
    const double f = 1 / kResolution;
    const std::int64_t query_width = std::llabs(std::int64_t(scaled.m_left) + scaled.m_right);
    m_spans.clear();
    const ScanlineRaster& raster = *m_current;
    const RasterRow* rows = raster.Rows();
    const RasterRow* rows_end = rows + raster.RowCount();
    const std::int32_t top = -scaled.m_top;
    // Rows are sorted by number, and this is the first one at or below the band's top. Without
    // one, nothing can block the band, and the whole width is returned as a single entry.
    const RasterRow* first = std::lower_bound(
        rows, rows_end, top, [](const RasterRow& row, std::int32_t y) { return row.row < y; });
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
        // Neighbouring rows can share one stored list of spans. Uniting the same spans again would
        // change nothing, so such a row is skipped.
        if (previous != nullptr && previous->first_span == row->first_span &&
            previous->span_count == row->span_count) {
            continue;
        }
        // Reads the union so far and writes the new one into the other list; after the swap,
        // `merged` again names the latest result.
        PositionList::UniteRow(raster, *row, *merged, *scratch);
        std::swap(merged, scratch);
        previous = row;
    }
    // After the last swap this list holds only an outdated union, so it can be used again for the
    // band itself.
    PositionList& query = *scratch;
    query.ClearSpans();
    if (query_width > 0) {
        query.AddSpan(-scaled.m_left, static_cast<std::int32_t>(query_width));
    }
    PositionList& free_list = *lists[2];
    PositionList::Subtract(query, *merged, free_list);
    // Once the raster has a row at or below the band's top, the result starts with this entry of
    // length 0, followed by one entry for each free stretch. A band without free room returns this
    // entry alone.
    m_spans.push_back(FreeInterval{-scaled.m_left, 0});
    for (std::uint32_t i = 0; i < free_list.SpanCount(); ++i) {
        const RasterSpan& span = free_list.Spans()[i];
        m_spans.push_back(FreeInterval{RoundToUnits(span.x * f),
                                       RoundToUnits(-static_cast<double>(span.len) * f)});
    }
    return m_spans;
}

bool FloatManager::HasFloatRasterIntersection(const FloatRect& rect) const {
    // Turns the rectangle into the distances that QueryBand expects: near edges are negated and
    // far edges kept.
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
    const std::int32_t query_width =
        RoundToUnits(static_cast<double>(std::llabs(std::int64_t(scaled.m_left) + scaled.m_right)) /
                     kResolution);
    // The band is clear when its last free stretch is as wide as the query. For a box 200 wide, a
    // stretch of 200 means no float, while a stretch of 120 means that something blocks the rest.
    // A box of zero width compares 0 with 0 and never hits.
    if (spans.back().m_length == query_width) {
        return false;
    }
    if (rect.width < 0) {
        RaiseLayoutAssert("rect.Width() >= 0", 312, kFile, "HasFloatRasterIntersection");
    }
    if (spans.size() >= 2) {
        return true;
    }
    // Only one entry is left here. Length 0 is the marker of a band that is blocked over its whole
    // width.
    const std::uint32_t e = static_cast<std::uint32_t>(spans.front().m_length);
    return e == 0 || e < static_cast<std::uint32_t>(rect.width);
}

bool FloatManager::BoxHitsFloatBox(const FloatRect& rect) {
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    // Tests all six grids, so header and footer floats count too, and it compares rectangles only.
    // ContentRectHitsFloatBox looks at the grid of stored floats alone.
    for (const std::unique_ptr<RectQuadtree>& grid : m_grids) {
        if (grid->Intersects(rect)) {
            return true;
        }
    }
    return false;
}

void FloatManager::AddContentRect(const FloatRect& rect) {
    if (m_content_rects.empty() && m_content_bounds.width == 0 && m_content_bounds.height == 0) {
        // The first rectangle replaces the empty bounds; merging it with them would pull the
        // origin into the bounds.
        m_content_bounds = rect;
    } else {
        m_content_bounds.IncludeBox(rect);
    }
    m_content_rects.push_back(rect);
    // Counts the rectangles at the end of the list that are not yet in the content tree.
    ++m_pending_content;
}

bool FloatManager::ContentRectHitsFloatBox(const FloatRect& rect) {
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    const RectQuadtree& tree = *m_grids[kFloatGrid];
    return InTreeBounds(tree, rect) && tree.Intersects(rect);
}

void FloatManager::IndexPendingContentRects() {
    // With 10 rectangles of which 3 are pending, entries 7, 8 and 9 are inserted. The earlier ones
    // are already in the tree and must not go in twice.
    const std::size_t count = std::min<std::size_t>(m_pending_content, m_content_rects.size());
    for (std::size_t i = m_content_rects.size() - count; i < m_content_rects.size(); ++i) {
        m_content_tree->Insert(m_content_rects[i]);
    }
    m_pending_content = 0;
}

bool FloatManager::AnyContentRectHitsFloats() const {
    return std::any_of(m_content_rects.begin(), m_content_rects.end(),
                       [this](const FloatRect& rect) { return HasFloatRasterIntersection(rect); });
}

// Writes the committed buffers to the output as one page. Runs of all buffers are sorted together,
// so depth holds across them, and they are written inside the page clip and page transform.
// Content still in the base buffer was not committed; it is not written, and the reset at the end
// drops it.
void FloatManager::WrapPageContent(iContentHandler& out) {
    std::vector<DepthRun> runs;
    for (const std::unique_ptr<FloatFilteringBuffer>& buffer : m_handler_stack) {
        CollectBufferRuns(*buffer, runs);
    }
    SortRuns(runs);
    static constexpr const char* kClip = "page_content_clipping";
    static constexpr const char* kTransform = "page_content_transform";
    if (m_page_clip != nullptr) {
        FloatFilteringBuffer::PushPaddingClip(*m_page_clip, out, kClip);
    }
    if (m_page_transform != nullptr) {
        out.PushTransform(kTransform, *m_page_transform);
    }
    IndirectStreamState& streams = m_context->m_indirect_streams;
    std::int32_t offset = 0;
    if (m_vertical_alignment == kAlignCentre || m_vertical_alignment == kAlignBottom) {
        // Promised boxes are measured where they stand but kept for the output pass.
        BBoxFindingStream measure(true);
        std::int32_t pending = streams.GetPromiseCount();
        for (const DepthRun& run : runs) {
            WriteRun(run.m_units, measure, streams, pending, false);
        }
        // With a content height of 1000 and measured content of 600, centring moves it down by 200
        // and bottom alignment by 400. Content taller than the page gives a negative difference
        // and stays at the top.
        const std::int64_t diff = std::int64_t(m_content_height) - measure.GetBox().height;
        offset = SaturateUnits(
            std::max<std::int64_t>(m_vertical_alignment == kAlignCentre ? diff / 2 : diff, 0));
    }
    if (offset != 0) {
        out.MoveRelative(0, offset);
    }
    std::int32_t pending = streams.GetPromiseCount();
    for (const DepthRun& run : runs) {
        WriteRun(run.m_units, out, streams, pending, true);
    }
    // Takes the alignment move back before the transform and clip close, so that they end at the
    // pen position they began with.
    if (offset != 0) {
        out.MoveRelative(0, -offset);
    }
    if (m_page_transform != nullptr) {
        out.PopTransform(kTransform);
    }
    if (m_page_clip != nullptr) {
        out.PopClipPath(kClip);
    }
    // The runs point into the recordings of the buffers, so they go first, and the buffers only
    // after everything is written.
    runs.clear();
    while (!m_handler_stack.empty()) {
        m_handler_stack.pop_back();
    }
    m_base_buffer->Reset();
    while (!m_further_buffers.empty()) {
        m_further_buffers.pop_back();
    }
}

void FloatManager::WrapAreaFloats(iContentHandler& out) {
    // Writes the buffers in use directly, without the committed stack and without the page's clip,
    // transform or alignment. The runs of nested buffers are sorted together with those of the
    // base buffer.
    std::vector<DepthRun> runs;
    CollectBufferRuns(*m_base_buffer, runs);
    for (const std::unique_ptr<FloatFilteringBuffer>& buffer : m_further_buffers) {
        CollectBufferRuns(*buffer, runs);
    }
    SortRuns(runs);
    IndirectStreamState& streams = m_context->m_indirect_streams;
    std::int32_t pending = streams.GetPromiseCount();
    for (const DepthRun& run : runs) {
        WriteRun(run.m_units, out, streams, pending, true);
    }
    runs.clear();
    m_base_buffer->Reset();
    while (!m_further_buffers.empty()) {
        m_further_buffers.pop_back();
    }
    // The area is placed afresh on every page, its floats with it.
    m_area_ids.clear();
}

std::vector<FreeInterval> FloatManager::FreeIntervalsOfBand(const PlacementContext& context,
                                                            const FloatBand& band) {
    if (!m_floats_present) {
        // Without floats the whole band is free, and no raster is consulted.
        return {FreeInterval{0, band.m_inline_extent}};
    }
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    // Moves the band to page coordinates for the query; the results go back below. With the
    // context at x = 100 and an inline start of 20, x is 120, and a free stretch at 180 is
    // returned with start 60.
    const std::int32_t x = SaturateUnits(std::int64_t(context.m_position[0]) + band.m_inline_start);
    const std::int32_t y = SaturateUnits(std::int64_t(context.m_position[1]) + band.m_offset);
    const PaddingX4 box(-x, -y, SaturateUnits(std::int64_t(x) + std::max(band.m_inline_extent, 0)),
                        SaturateUnits(std::int64_t(y) + std::max(band.m_block_extent, 0)));
    const std::vector<FreeInterval>& spans = QueryBand(box);
    std::vector<FreeInterval> intervals;
    // A fully blocked band has only its marker entry, which is kept. The caller then gets one
    // interval of length 0, not an empty list.
    for (std::size_t i = 0; i < spans.size(); ++i) {
        // The leading entry of a band that meets raster rows only marks where the band starts.
        if (i == 0 && spans.size() > 1 && spans[0].m_length == 0) {
            continue;
        }
        const std::int64_t start = std::int64_t(spans[i].m_start) - x;
        intervals.push_back(FreeInterval{SaturateUnits(start), spans[i].m_length});
    }
    return intervals;
}

// Finds the next offset at which the free space may change: the nearest edge at or below the given
// one. Without such an edge it returns false and leaves the offset as it was.
bool FloatManager::NextFloatBoundary(const PlacementContext& context, std::int32_t& offset) {
    static const std::int64_t kRasterStep =
        static_cast<std::int64_t>(std::ceil(std::abs(1.1 / kResolution)));
    if (!m_floats_present) {
        return false;
    }
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    SortEdgesIfDue();
    const std::int64_t y = std::int64_t(context.m_position[1]) + offset;
    // One more than the largest edge possible, so that an edge at kMaxInt still counts as found.
    std::int64_t next = std::int64_t(kMaxInt) + 1;
    for (const std::vector<std::int32_t>& edges : m_edges) {
        const auto it = std::lower_bound(edges.begin(), edges.end(), y);
        if (it != edges.end()) {
            next = std::min<std::int64_t>(next, *it);
        }
    }
    if (next > kMaxInt) {
        return false;
    }
    if (next == y) {
        // An edge exactly at the asked position would return the same offset again, and a caller
        // stepping downwards would stand still. The step of a little more than one raster cell
        // gets it past the edge's row.
        next += kRasterStep;
    }
    offset = SaturateUnits(next - context.m_position[1]);
    return true;
}

FloatRecord* FloatManager::FindRecord(std::int32_t id) {
    const std::uint32_t* index = m_stored_poly_table.Find(static_cast<std::uint32_t>(id));
    // The pointer goes into a vector, so it is lost when a record is added or the records are
    // cleared.
    return index != nullptr ? &m_stored_polys[*index] : nullptr;
}

bool FloatManager::IsRetriedFloat(std::int32_t id) const {
    // Id -1 is never stored as a record, so it can never have been retried.
    return id != -1 && m_retried_ids.Find(static_cast<std::uint32_t>(id)) != nullptr;
}

FloatRecord& FloatManager::PushPlacedBox(const FloatRegistration& registration,
                                         std::uint32_t flags) {
    // Stores a new record and draws it at once. The returned reference lasts until the next record
    // is added.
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
    // Must be read before the outline is appended below, while the count still equals the offset
    // of the first new unit.
    record.m_first_unit = m_element_table.GetCount();
    record.m_unit_count = registration.m_outline.GetCount();
    record.m_id = registration.m_id;
    record.m_index = n;
    record.m_width = registration.m_width;
    record.m_height = registration.m_height;
    record.m_drawn = registration.m_drawn;
    record.m_flags = flags | FloatRecord::kPlaced;
    // The element table refuses to outgrow one block before anything is stored.
    m_element_table.Append(registration.m_outline.begin(), registration.m_outline.end());
    m_stored_polys.push_back(record);
    m_stored_poly_table.Insert(static_cast<std::uint32_t>(registration.m_id)) = n;
    // The footprint is computed on the stored record, not on the local copy, because the fit
    // search may change its position.
    FloatRecord& stored = m_stored_polys.back();
    stored.m_footprint = AddFloatFootprint(stored);
    SortEdgesIfDue();
    return stored;
}

// Records where a float was placed and returns the position it is to use, which can differ from
// the one asked for. A float already known either moves, which asks for another pass, or keeps its
// stored place; a new one is drawn at once and may be shifted down past others. Without floats, or
// with id -1, the position comes back unchanged.
IntPoint FloatManager::RegisterFloatPosition(const FloatRegistration& registration) {
    if (!m_floats_present || registration.m_id == -1) {
        return IntPoint{registration.m_x, registration.m_y};
    }
    ++m_registration_count;
    // The low byte says whether the horizontal position counts, the next byte whether the vertical
    // one does: 0x0100 allows a vertical move only.
    const bool horizontal = (registration.m_move_bits & 0xff) != 0;
    const bool vertical = (registration.m_move_bits & 0xff00) != 0;
    if (FloatRecord* record = FindRecord(registration.m_id)) {
        const bool was_placed = (record->m_flags & FloatRecord::kPlaced) != 0;
        record->m_flags |= FloatRecord::kPlaced | FloatRecord::kRegistered;
        // kMoveAgain forces the new position. Otherwise a kMarked record stays where it is, which
        // keeps a float from moving back and forth between passes, and other records move only on
        // an axis that is allowed and has changed.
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
            m_flags |= kRetryPage | kResetDue;
        } else if (!was_placed) {
            // The float was off the page and is now back in its old place. Nothing moved, but the
            // raster lacks it, so the page is still redrawn and retried.
            m_flags |= kRetryPage | kResetDue;
        }
        record->m_width = registration.m_width;
        record->m_height = registration.m_height;
        record->m_drawn = registration.m_drawn;
        return IntPoint{record->m_x, record->m_y};
    }
    // The new float is drawn on top of the present raster and trees, so a redraw that is due must
    // happen first.
    if ((m_flags & kResetDue) != 0) {
        ResetPage();
    }
    ++m_num_changes;
    // A float without vertical movement is kMarked from the start, so a later registration does
    // not move it unless kMoveAgain is set.
    const std::uint32_t flags = (registration.m_record_bits & FloatRecord::kRegistrationBits) |
                                FloatRecord::kRegistered |
                                (vertical ? FloatRecord::kBothAxes : FloatRecord::kMarked);
    m_area_ids.push_back(registration.m_id);
    const FloatRecord& record = PushPlacedBox(registration, flags);
    return IntPoint{record.m_x, record.m_y};
}

void FloatManager::RetryPage(std::int32_t width, std::int32_t height) {
    // 1, 2: a new pass.
    m_flags &= ~(kRetryRequested | kRetryPage);
    // Prepares the next attempt at the same page. It marks further records, looks for marked
    // floats that the last attempt did not register again, takes them out, and rebuilds the page
    // from what is left. If kRetryPage is set again on return, floats were taken out in this call.
    m_num_changes = 0;
    m_pass_counts[0] = m_registration_count;
    m_pass_counts[1] = static_cast<std::uint32_t>(m_stored_polys.size());
    m_pass_counts[2] = m_retried_ids.GetCount();
    // Taken before the scan below moves on, so it is the index at which this pass starts to look
    // for records to mark.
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
        // From a fresh start, records of groups 7, 7 and 8 get the first two marked, and the third
        // ends the scan. m_scan_start is then 3, since it has already passed the record that
        // stopped it.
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
            // Besides a change of group, the scan stops at the first open record after skipped
            // ones, and at a kInSection record once something is marked.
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
        // Marked but not registered: the float had its place, yet the last attempt did not reach
        // it again. kCausedRetry excludes a record already taken out for this reason.
        if ((flags & FloatRecord::kMarked) != 0 &&
            (flags & (FloatRecord::kRegistered | FloatRecord::kCausedRetry)) == 0) {
            if ((flags & FloatRecord::kInSection) != 0) {
                anchored = static_cast<std::int32_t>(record.m_index);
            } else {
                // Only the last group found is kept. Records of groups 1, 1 and 2 leave just the
                // one of group 2 in the list.
                if (!retry_list.empty() &&
                    m_stored_polys[retry_list.front()].m_group != record.m_group) {
                    retry_list.clear();
                }
                retry_list.push_back(record.m_index);
            }
        }
        // Gives the flag to at most one record per pass: the first kInSection record that does not
        // have it yet.
        if (!first_anchored && (flags & FloatRecord::kFirstAnchored) == 0 &&
            (flags & FloatRecord::kInSection) != 0) {
            record.m_flags |= FloatRecord::kFirstAnchored;
            first_anchored = true;
        }
        const std::uint32_t both = FloatRecord::kRegistered | FloatRecord::kMarked;
        // Unless it is kept, only a record both marked and registered stays placed. The others
        // lose kPlaced, so that ResetPage does not draw them until they are registered again.
        if ((record.m_flags & both) != both && (record.m_flags & FloatRecord::kKept) == 0) {
            record.m_flags &= ~(FloatRecord::kPlaced | FloatRecord::kFirstAnchored);
            record.m_height = 0;
        }
        // Cleared for every record, so that the next attempt shows afresh which floats it reaches.
        record.m_flags &= ~FloatRecord::kRegistered;
    }

    if (anchored >= 0) {
        // 6: an anchored float is taken out; the records before it are placed anew.
        FloatRecord& record = m_stored_polys[static_cast<std::uint32_t>(anchored)];
        // IsRetriedFloat reports the id from now on, and kCausedRetry below stops the same record
        // from being chosen again in the next pass.
        m_retried_ids.Insert(static_cast<std::uint32_t>(record.m_id)) =
            static_cast<std::uint32_t>(record.m_id);
        record.m_flags |= FloatRecord::kCausedRetry;
        m_flags |= kRetryPage | kResetDue;
        bool any = false;
        // Only records that the scan has passed are released, and only those that may move
        // vertically. With any released, the scan starts again at the first record, since they
        // must be marked anew.
        for (std::uint32_t i = 0; i < m_scan_start; ++i) {
            FloatRecord& earlier = m_stored_polys[i];
            const std::uint32_t marks = FloatRecord::kBothAxes | FloatRecord::kMarked;
            if ((earlier.m_flags & marks) == marks && (earlier.m_flags & FloatRecord::kKept) == 0) {
                earlier.m_flags &=
                    ~(FloatRecord::kMarked | FloatRecord::kPlaced | FloatRecord::kFirstAnchored);
                earlier.m_last_value = 0;
                earlier.m_height = 0;
                any = true;
            }
        }
        if (any) {
            m_scan_start = 0;
            m_page_first_record = 0;
        }
    } else if (!retry_list.empty()) {
        // 7: a plain retry: the listed floats go to the next page, every record is dropped.
        for (const std::uint32_t index : retry_list) {
            // The ids are read before ClearRecords empties the list that the indexes point into.
            // The set of retried ids outlives the records.
            const std::uint32_t id = static_cast<std::uint32_t>(m_stored_polys[index].m_id);
            m_retried_ids.Insert(id) = id;
        }
        m_flags |= kRetryPage | kResetDue;
        m_scan_start = 0;
        m_page_first_record = 0;
        ClearRecords();
        std::fill(std::begin(m_pass_counts), std::end(m_pass_counts), 0u);
    }

    // 8: the page's grids and rasters from the records kept. The content of the attempt is
    // laid out again, so its rectangles go.
    m_content_rects.clear();
    // With empty bounds, the redraw by ResetPage below cannot find a conflict with content of the
    // abandoned attempt and ask for yet another retry.
    m_content_bounds = FloatRect();
    m_pending_content = 0;
    m_content_tree->Reset();
    InitRaster(kFloatGrid, width, height);
    m_registration_count = 0;
    m_area_ids.clear();
    ResetPage();
    // Each record has exactly one entry in the id table. Two records with the same id would share
    // an entry and make the counts differ.
    if (m_stored_polys.size() != m_stored_poly_table.GetCount()) {
        RaiseLayoutAssert("m_stored_polys.size() == m_stored_poly_table.size()", 742, kFile,
                          "RetryPage");
    }
}

FloatFilteringBuffer& FloatManager::CurrentFloatBuffer() {
    // Level 0 uses the base buffer and level n the further buffer n - 1. At level 2 with no
    // further buffers, two are made and the second is returned.
    if (m_nesting_level == 0) {
        return *m_base_buffer;
    }
    while (m_further_buffers.size() < m_nesting_level) {
        m_further_buffers.push_back(std::make_unique<FloatFilteringBuffer>(*this));
    }
    return *m_further_buffers[m_nesting_level - 1];
}

void FloatManager::CommitFloatBuffers() {
    // Makes the result of an attempt final: its float ids join the placed ones, and its buffers
    // move to the stack that WrapPageContent writes, base buffer first.
    for (const std::int32_t id : m_area_ids) {
        m_placed_ids.Insert(static_cast<std::uint32_t>(id)) = static_cast<std::uint32_t>(id);
    }
    m_area_ids.clear();
    m_handler_stack.push_back(std::move(m_base_buffer));
    for (std::unique_ptr<FloatFilteringBuffer>& buffer : m_further_buffers) {
        m_handler_stack.push_back(std::move(buffer));
    }
    m_further_buffers.clear();
    // The old pointer was moved away and is null, so a new base buffer is needed. A reference from
    // CurrentFloatBuffer taken earlier still names the committed buffer, not this one.
    m_base_buffer = std::make_unique<FloatFilteringBuffer>(*this);
}

void FloatManager::PromoteFloatRecords() {
    // Carries the records over once placement is accepted. Registered floats become kKept, which
    // RetryPage neither marks nor takes off the page.
    for (FloatRecord& record : m_stored_polys) {
        if ((record.m_flags & FloatRecord::kRegistered) != 0) {
            record.m_flags &= ~(FloatRecord::kMarked | FloatRecord::kRegistered);
            record.m_flags |= FloatRecord::kKept | FloatRecord::kPlaced;
        } else if ((record.m_flags & FloatRecord::kMarked) != 0) {
            // Marked but not reached: the record leaves the page, and kMoveAgain lets its next
            // registration set the position even if it has not changed.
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

void FloatManager::SaveFloatState(FloatStateSnapshot& snapshot) const {
    // Takes a picture of the current floats for RestoreFloatState. The raster and the bounds are
    // replaced, while cells are appended to the lists.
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
    // The lists are stored in their own order: list 3 takes category 1, which is read from grid 2.
    // RestoreFloatState uses the same table, and the two must stay equal, or floats would change
    // category.
    for (std::uint32_t list = 0; list < 5; ++list) {
        FlexVector<IntBox> cells;
        CollectGridCells(*m_grids[kCategoryOfList[list] + 1], cells);
        snapshot.m_lists[list].insert(snapshot.m_lists[list].end(), cells.begin(), cells.end());
    }
}

void FloatManager::RestoreFloatState(const FloatStateSnapshot* header,
                                     const FloatStateSnapshot* footer) {
    static constexpr std::uint32_t kCategoryOfList[5] = {0, 2, 3, 1, 4};
    // Either snapshot may be null. The rectangles of both are added to the same category lists, so
    // header and footer floats obstruct alike.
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
    // Only the merged raster is filled here. The page's own raster receives it when RebuildForPage
    // runs, on a page start that keeps floats or on a reset.
    ScanlineRaster& merged = *m_merged_header_footer;
    if (header != nullptr && footer != nullptr) {
        ScanlineRaster::Unite(*header->m_raster, *footer->m_raster, merged.WorkList(0),
                              merged.WorkList(1), merged.WorkList(2), merged);
    } else if (header != nullptr || footer != nullptr) {
        // With a single snapshot there is nothing to unite, so its raster is copied; with none,
        // the merged raster stays as it is.
        CopyRaster(*(header != nullptr ? header : footer)->m_raster, merged);
    }
}

}  // namespace Layout
}  // namespace qel
