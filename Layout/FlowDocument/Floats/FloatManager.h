// The page-level memory of the floats of one flow area (a page body or a table cell with floats):
// their obstruction in a quarter-point scanline raster and in rectangle grids, one stored record
// per placed float so that a page can be laid out again with the floats where the first pass put
// them, the free intervals of a line's band beside them, and the float content buffers into which
// float content is drawn until the area is complete. It is also the page layout context that the
// pagination context holds: page size, float handling switch, per-page table and carried element.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Common/HashTableProbing.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
class Matrix2D;
}

namespace qel {
namespace Layout {

class FloatFilteringBuffer;
class iConstElement;
class iContentHandler;
class iMutableElement;
class PaginationContext;
class PlacementContext;
class RectQuadtree;
class ResultBox;
class ScanlineRaster;

// A band of a line: its extent along the inline axis from the line start, its extent along the
// block axis, its offset along the block axis from the context's position, and where the line
// starts along the inline axis from the context's position.
struct FloatBand {
    std::int32_t m_inline_extent = 0;
    std::int32_t m_block_extent = 0;
    std::int32_t m_offset = 0;
    std::int32_t m_inline_start = 0;
};

// A free part of a band: its start from the line start and its length.
struct FreeInterval {
    std::int32_t m_start = 0;
    std::int32_t m_length = 0;
};

inline bool operator==(const FreeInterval& a, const FreeInterval& b) {
    return a.m_start == b.m_start && a.m_length == b.m_length;
}

// A rectangle {x, y, w, h} of a float in layout units.
using FloatRect = IntBox;

// What a float gives when it registers its position.
struct FloatRegistration {
    // -1 registers nothing.
    std::int32_t m_id = -1;
    // The content drawing the float's wrap outline, relative to (x, y); copied. When it draws
    // nothing, the rectangle (x, y, width, height) is the outline.
    ElementSpan m_outline;
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_value = 0;
    float m_real_value = 0;
    // The floats of one anchor share a group key.
    std::int32_t m_group = 0;
    // Distance kept between the outline and the text.
    PaddingX4 m_padding;
    // The low byte allows the stored position to follow a new x, the second byte a new y.
    std::uint32_t m_move_bits = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    // The box that the float's content draws, relative to (x, y); empty when it draws nothing.
    IntBox m_drawn;
    // Record bits (FloatRecord::k...); only those of kRegistrationBits are kept.
    std::uint32_t m_record_bits = 0;
};

// One float placed on the page.
struct FloatRecord {
    static constexpr std::uint32_t kPlaced = 0x1;      // placed on this pass
    static constexpr std::uint32_t kRegistered = 0x2;  // registered on this pass
    static constexpr std::uint32_t kNegativeOffset = 0x4;
    static constexpr std::uint32_t kMarked = 0x8;  // marked for repositioning
    static constexpr std::uint32_t kKept = 0x10;   // with kMarked: never marked again
    static constexpr std::uint32_t kSideWrap = 0x20;
    static constexpr std::uint32_t kMoveAgain = 0x40;  // the next registration takes its position
    static constexpr std::uint32_t kInSection = 0x80;  // anchored in a section
    static constexpr std::uint32_t kWholeRect = 0x100;
    static constexpr std::uint32_t kCausedRetry = 0x200;
    static constexpr std::uint32_t kFirstAnchored = 0x400;
    static constexpr std::uint32_t kBothAxes = 0x800;
    static constexpr std::uint32_t kOwnGrid = 0x1000;
    static constexpr std::uint32_t kExclusive = 0x2000;
    static constexpr std::uint32_t kRegistrationBits = 0x31a4;

    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    PaddingX4 m_padding;
    std::int32_t m_value = 0;
    float m_real_value = 0;
    std::int32_t m_group = 0;
    // The outline's content units in the manager's element table.
    std::uint32_t m_first_unit = 0;
    std::uint32_t m_unit_count = 0;
    std::int32_t m_id = -1;
    std::uint32_t m_index = 0;
    std::int32_t m_saved_x = 0;
    std::int32_t m_saved_y = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_flags = 0;
    std::int32_t m_last_value = 0;
    // The box that the float's content draws, relative to (x, y), as last registered.
    IntBox m_drawn;
    // The obstruction rectangle as last computed, margins included.
    FloatRect m_footprint;
    // The footprint was moved down off the floats it met.
    bool m_moved = false;
};

// The floats of a header or footer, carried from their own placement to the page.
struct FloatStateSnapshot {
    FloatStateSnapshot();
    ~FloatStateSnapshot();
    FloatStateSnapshot(const FloatStateSnapshot&) = delete;
    FloatStateSnapshot& operator=(const FloatStateSnapshot&) = delete;

    std::vector<FloatRect> m_lists[5];
    std::unique_ptr<ScanlineRaster> m_raster;
    std::int32_t m_bounds[4] = {2147483647, 2147483647, -2147483647, -2147483647};
};

class FloatManager {
public:
    // Manager flags.
    static constexpr std::uint32_t kRetryPage = 0x8;
    static constexpr std::uint32_t kCategoryZero = 0x10;
    static constexpr std::uint32_t kSortEdges = 0x20;
    static constexpr std::uint32_t kMergedHeaderFooter = 0x100;
    static constexpr std::uint32_t kRetryRequested = 0x200;
    static constexpr std::uint32_t kResetDue = 0x400;
    static constexpr std::uint32_t kBottomMarginFloat = 0x800;
    static constexpr std::uint32_t kBodyAreaFloat = 0x1000;
    // Raster cells per layout unit: a cell is a quarter point.
    static constexpr double kResolution = 0.1;
    // Intervals of this length or less are too narrow for text.
    static constexpr std::int32_t kNarrowInterval = 719;
    // Areas are tracked up to 14400 points a side, the largest page of a PDF file.
    static constexpr std::int32_t kMaxAreaUnits = 576000;

    // The vertical alignments of the page content within the content height.
    static constexpr std::uint8_t kAlignCentre = 2;
    static constexpr std::uint8_t kAlignBottom = 3;

    // `cell_mode`: the manager of a table cell, whose content is not split into depth runs.
    explicit FloatManager(PaginationContext& context, bool cell_mode = false);
    ~FloatManager();
    FloatManager(const FloatManager&) = delete;
    FloatManager& operator=(const FloatManager&) = delete;

    // Raster size in cells from the area size in layout units (any part of a cell counts, sizes
    // kept to kMaxAreaUnits); resets the obstruction box.
    void SetRasterSize(std::int32_t width, std::int32_t height);
    // Resets obstruction grid `grid` (0 to 5) to cover (0, 0, width, height).
    void InitRaster(std::uint32_t grid, std::int32_t width, std::int32_t height);
    // The start of a page or of another attempt at it: the area size becomes *size (kept when
    // none); no record, content rectangle, buffered content or nested buffer is left; the raster
    // is sized for the area with float handling on (else 0 x 0) and every grid for the area.
    // Without `keep` the merged header and footer floats go too; with it, when there are any,
    // the rasters and grids are rebuilt from them.
    void StartPage(const IntPoint* size, bool keep);
    // A new page of that size, or the same page from its start again: StartPage, nothing kept,
    // and the stacked buffers are released.
    void BeginPage(std::int32_t width, std::int32_t height);
    // The start of a page area after the areas placed before it (a body after its header and
    // footer): StartPage of the same size, keeping the header and footer floats merged in, with
    // the rasters and grids built from them.
    void CarryFloatsIntoPage();
    // The ids of the placed-id set, in slot order.
    std::vector<std::int32_t> PlacedIds() const;
    // Empties the placed-id set, then puts the ids in.
    void RestorePlacedIds(const std::vector<std::int32_t>& ids);
    // Rebuilds the grids and rasters from the records with kPlaced; runs a due rebuild of the
    // header and footer floats; clears kResetDue.
    void ResetPage();
    // Rebuilds the rasters from the merged header and footer floats and the category lists.
    void RebuildForPage();

    // Whether the rectangle meets a float. Raises Layout::LayoutAssertException
    // "rect.Width() >= 0" for a negative width (with a float on the page).
    bool HasFloatRasterIntersection(const FloatRect& rect) const;
    // Whether the rectangle meets a float's rectangle in the float grid.
    bool BoxHitsFloatBox(const FloatRect& rect);
    // Content laid out on the page: kept so that a float placed later over it is seen.
    void AddContentRect(const FloatRect& rect);
    // Whether the content rectangle meets a float's outer rectangle.
    bool ContentRectHitsFloatBox(const FloatRect& rect);
    // Puts the content rectangles added since the last call into the content grid.
    void IndexPendingContentRects();
    // Whether any content rectangle meets the float raster.
    bool AnyContentRectHitsFloats() const;

    // Writes the content of the handler stack to `out`, its runs in key order, inside the page
    // clip and transform, moved down by the vertical alignment; promised boxes met in the runs
    // are put in their place while promises are pending. Then the handler stack, the nested
    // buffers and the base buffer are emptied.
    void WrapPageContent(iContentHandler& out);
    // Writes what the floats of a header or footer drew (the buffers of the area being placed)
    // to `out`, its runs in key order, outside the page clip and transform as the area itself,
    // and empties those buffers; the floats' ids do not join the placed-id set.
    void WrapAreaFloats(iContentHandler& out);
    // The free spans of the band {-left, -top} to {right, bottom} (layout units): first an entry
    // (-left in raster cells, 0), then every free span (x, length) in layout units; one span over
    // the band when no raster row lies in it. Valid until the next query.
    const std::vector<FreeInterval>& QueryBand(const PaddingX4& band) const;
    // The free intervals of a line's band placed at the context's position (start from the
    // context's inline position); the whole band when there are no floats.
    std::vector<FreeInterval> FreeIntervalsOfBand(const PlacementContext& context,
                                                  const FloatBand& band);
    // Where a band at `offset` (from the context's position) that floats leave no room moves to:
    // the first edge at or below it, and one raster step past `offset` when the band lies on an
    // edge (a float ending inside a raster cell still blocks that cell's row); false when no
    // edge is at or below it.
    bool NextFloatBoundary(const PlacementContext& context, std::int32_t& offset);

    // Stores or updates the float's record and gives the position to use.
    IntPoint RegisterFloatPosition(const FloatRegistration& registration);
    // Appends a record for a float id not yet stored and draws it into rasters and grids.
    FloatRecord& PushPlacedBox(const FloatRegistration& registration, std::uint32_t flags);
    // The stored record of a float id, or none.
    FloatRecord* FindRecord(std::int32_t id);
    // Prepares the page to be laid out again with the floats where this pass put them. Raises
    // Layout::LayoutAssertException "m_stored_polys.size() == m_stored_poly_table.size()".
    void RetryPage(std::int32_t width, std::int32_t height);
    // Whether the float was taken out by a retry (it goes to the next page).
    bool IsRetriedFloat(std::int32_t id) const;

    // The float content buffer of the current nesting level.
    FloatFilteringBuffer& CurrentFloatBuffer();
    // The buffer of nesting level 0, whose reference table every level reads.
    const FloatFilteringBuffer& BaseFloatBuffer() const { return *m_base_buffer; }
    // Page area completion: the buffers of the area go onto the handler stack and a fresh base
    // buffer starts; the ids placed on the area join the id set.
    void CommitFloatBuffers();
    // Page area completion: records registered on the area are kept, marked ones wait for the
    // next registration; retried ids are forgotten; pass counters zero.
    void PromoteFloatRecords();

    // Header and footer floats.
    void SaveFloatState(FloatStateSnapshot& snapshot) const;
    void RestoreFloatState(const FloatStateSnapshot* header, const FloatStateSnapshot* footer);

    // Sorts ascending and removes duplicates.
    static void SortEdges(std::vector<std::int32_t>& edges);
    // Each value times the factor, rounded to nearest (ties to even).
    static PaddingX4 ScalePadding(const PaddingX4& padding, double factor);

    PaginationContext& GetPaginationContext() const { return *m_context; }
    const std::vector<FloatRecord>& GetRecords() const { return m_stored_polys; }
    std::uint32_t GetIdTableCount() const { return m_stored_poly_table.GetCount(); }
    std::uint32_t GetRetriedCount() const { return m_retried_ids.GetCount(); }
    IntPoint GetRasterSize() const { return m_raster_size; }
    const std::int32_t (&GetRasterFrame() const)[4] { return m_raster_frame; }
    const RectQuadtree& GetGrid(std::uint32_t grid) const { return *m_grids[grid]; }
    const ScanlineRaster& GetCurrentRaster() const { return *m_current; }
    const std::vector<std::int32_t>& GetEdges(std::uint32_t list) const { return m_edges[list]; }
    const RectQuadtree& GetContentTree() const { return *m_content_tree; }
    const RectQuadtree& GetInnerTree() const { return *m_inner_tree; }
    const RectQuadtree& GetSideTree() const { return *m_side_tree; }
    const RectQuadtree& GetOwnGridTree() const { return *m_own_grid_tree; }
    const RectQuadtree& GetExclusiveTree() const { return *m_exclusive_tree; }
    const std::vector<FloatRect>& GetContentRects() const { return m_content_rects; }
    const FloatRect& GetContentBounds() const { return m_content_bounds; }
    std::uint32_t GetPendingContentCount() const { return m_pending_content; }
    // The buffers whose content the page's output takes, in order.
    const std::vector<std::unique_ptr<FloatFilteringBuffer>>& GetHandlerStack() const {
        return m_handler_stack;
    }

    const bool m_cell_mode;
    // The page output: the height the content is aligned within, the alignment, and the clip
    // box (padding form, around the page's origin) and transform it is written in.
    std::int32_t m_content_height = 0;
    std::uint8_t m_vertical_alignment = 1;
    std::unique_ptr<PaddingX4> m_page_clip;
    std::unique_ptr<Matrix2D> m_page_transform;

    // State that floating boxes, sections and the paginator read and write.
    std::uint32_t m_flags = 0;
    // Set by the first float placed on a page; while clear no test meets a float.
    bool m_floats_present = false;
    // The float handling switch of the pagination: on when the document holds a floating box.
    bool m_float_handling = false;
    // Set on the own manager of a table cell that clips its content: in the older layout the
    // floats that text flows around are drawn inside a clip of the cell's area.
    bool m_cell_clipping = false;
    std::int32_t m_page_width = 0;
    std::int32_t m_page_height = 0;
    // The float nesting level: 0 draws into the base buffer.
    std::uint32_t m_nesting_level = 0;
    std::uint32_t m_retry_count = 0;
    std::uint32_t m_num_changes = 0;
    std::uint32_t m_registration_count = 0;
    // Floats that take no part in wrapping.
    std::vector<FloatRect> m_non_obstructing;
    // Float rectangles merged in from header and footer, by category 0 to 4.
    std::vector<FloatRect> m_category_lists[5];
    // The ids placed on the current area, and the id set they go into when it completes.
    std::vector<std::int32_t> m_area_ids;
    HashTableProbing<std::uint32_t, std::uint32_t> m_placed_ids;
    // The per-page table: two values and a list of value pairs.
    std::int32_t m_page_values[2] = {0, 0};
    std::vector<std::pair<std::int32_t, std::int32_t>> m_page_entries;
    // The element carried over to the next page, or none.
    iMutableElement* m_carried = nullptr;

private:
    // Adds the record's footprint to the raster, the grids and the edge lists; gives it.
    FloatRect AddFloatFootprint(FloatRecord& record);
    void ResetExtents();
    void SortEdgesIfDue();
    void ClearRecords();

    PaginationContext* m_context;
    IntPoint m_raster_size;
    std::int32_t m_raster_frame[4] = {0, 0, 0, 0};
    // The box that the footprints reach.
    std::int32_t m_bounds[4] = {2147483647, 2147483647, -2147483647, -2147483647};
    std::unique_ptr<ScanlineRaster> m_merged_header_footer;
    std::unique_ptr<ScanlineRaster> m_rasters[2];
    ScanlineRaster* m_current;
    ScanlineRaster* m_spare;
    std::vector<FloatRecord> m_stored_polys;
    HashTableProbing<std::uint32_t, std::uint32_t> m_stored_poly_table;
    // The outline units of every stored record, one after the other.
    StreamUnits m_element_table;
    HashTableProbing<std::uint32_t, std::uint32_t> m_retried_ids;
    // Per pass: the registration count, record count and retried-id count at the retry.
    std::uint32_t m_pass_counts[3] = {0, 0, 0};
    std::uint32_t m_scan_start = 0;
    std::uint32_t m_page_first_record = 0;
    std::vector<std::int32_t> m_edges[2];
    std::unique_ptr<RectQuadtree> m_grids[6];
    mutable std::vector<FreeInterval> m_spans;
    // Content already laid out on the page, their bounds and how many are not yet in the
    // content grid.
    std::vector<FloatRect> m_content_rects;
    FloatRect m_content_bounds;
    std::uint32_t m_pending_content = 0;
    std::unique_ptr<RectQuadtree> m_content_tree;
    // The floats' rectangles less their margins (whole for exclusive floats), those of
    // section-anchored floats that do not wrap at their sides, of floats with their own grid,
    // and of exclusive floats.
    std::unique_ptr<RectQuadtree> m_inner_tree;
    std::unique_ptr<RectQuadtree> m_side_tree;
    std::unique_ptr<RectQuadtree> m_own_grid_tree;
    std::unique_ptr<RectQuadtree> m_exclusive_tree;
    std::unique_ptr<FloatFilteringBuffer> m_base_buffer;
    std::vector<std::unique_ptr<FloatFilteringBuffer>> m_further_buffers;
    std::vector<std::unique_ptr<FloatFilteringBuffer>> m_handler_stack;
};

}  // namespace Layout
}  // namespace qel
