// The layout-time section: it places its section's body page by page into the columns of the
// page's body area (mirrored margins, one-page margin overrides, right-to-left columns), balances
// the columns before a section that continues on the same page, carries floats and footnotes
// to the next page and decides where the next section starts and how its pages are numbered.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Layout/FlowDocument/ContentStream/Private/FloatingContentInserter.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
namespace Layout {

class iPaginationDescription;
class MutableElementGroup;

// Sets each length of `source` into `target` through its setters in points (x 0.025): left,
// right, top and bottom margin, header and footer margin, page width and height; then the other
// values; and finally copies the lengths in layout units as they are, so that the target ends
// with exactly the source's values.
void SectionDescriptionToPoints(SimpleSectionDescription& target,
                                const SimpleSectionDescription& source);

// The column height that balances content of height `height`, which may break at `breaks`
// (distances from its top), over `columns` columns: the smallest height, at least the tallest
// piece between two breaks and at least an even share, at which the pieces fill the columns
// greedily; 0 without break positions.
std::int32_t BalancedColumnHeight(std::int32_t height, std::vector<std::int32_t> breaks,
                                  std::int32_t columns);

// How often a column is placed again while its footnotes do not settle.
constexpr std::int32_t kMaxFootnotePasses = 32;

// A layout-time section is made when placement reaches its node and placed once per page until
// its result names another element as the next one.
class MutableSection final : public iMutableElement, public iFloatingContentInserter {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableSection;
    static constexpr std::int32_t kPoolPosition = eSectionPool;
    // Break types of a section (the node's page-break type).
    static constexpr std::int32_t kNextPage = 1;
    static constexpr std::int32_t kContinuous = 4;
    static constexpr std::int32_t kNextColumn = 5;
    // Result flags of column content: content of a float anchored in the section is pending; a
    // page break was asked for in the column.
    static constexpr std::uint32_t kFloatPending = 0x2000;
    static constexpr std::uint32_t kPageBreakAsked = 0x400;

    // The section of `section` in the context: its description, the body over `first_body`
    // (none: made on the first placement), its columns, its next element (the first element after
    // the node that placement does not omit) and its page numbers.
    MutableSection(ObjectPool& pool, PlacementContext& context, const DocumentSection& section,
                   const iConstElement* first_body = nullptr, iConstElement* previous = nullptr);
    // A copy for Clone: the body, the carried float and the footnote continuation are copied
    // as chains.
    MutableSection(ObjectPool& pool, PlacementContext& context, const MutableSection& other,
                   iConstElement* previous);

    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    void KeepChildrenAlive() override;
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
    // Draws the section's page border when the page's floats are inserted
    // (InsertPageBorder).
    void PlaceFloatingContent(PlacementContext& context, ContentBlock& content) override;

    // Places the section on the current page into `box`: its element is the section; its next
    // element the section itself when it goes on on the next page, else the next section or
    // element. When its page border applies to the page (ShowsPageBorder), the section is
    // registered with the box's block as floating content.
    ResultBox& PlaceSection(PlacementContext& context, ResultBox& box);
    // Places the carried float and the body into one column whose top left corner is at `origin`
    // and whose size is `size`; gives the float put off in it or none, and reports whether a box
    // carried result flag 0x2000 and the column's used height.
    iMutableElement* PlaceColumnContent(ResultBox& column, IntPoint origin,
                                        PlacementContext& context, IntPoint size,
                                        bool& float_pending, std::int32_t& used_height);

    // The context of a column at `origin` from the given context's position, `size` of room and
    // no pending margins, one level deeper.
    static PlacementContext ColumnContext(const PlacementContext& given, IntPoint origin,
                                          IntPoint size);
    // PlaceColumnContent with the column's footnotes at its foot: the column is placed again,
    // with room kept for its notes, until the notes that land in it fit (at most
    // kMaxFootnotePasses times, the last attempt standing); notes left over become the section's
    // footnote continuation. The column's report is moved to `column`.
    iMutableElement* PlaceColumnContentWithFootnotes(ResultBox& column, IntPoint origin,
                                                     PlacementContext& context, IntPoint size,
                                                     bool& float_pending,
                                                     std::int32_t& used_height);

    // The body is placed through but what the section carries (a float put off, notes
    // continued) needs a further page: the section goes on to it with an empty body.
    void CarryOnEmpty(PlacementContext& context);

    // Recomputes the first page index and the first displayed page number.
    void UpdatePageNumbers(PlacementContext& context);
    std::int32_t CurrentPageIndex() const { return m_first_page_index + m_pages_placed; }
    std::int32_t CurrentPageNumber() const { return m_first_page_number + m_pages_placed; }
    // The section node's header or footer of a page kind (1 first, 2 even, 3 odd), or none.
    const DocumentSection* HeaderOfKind(std::int32_t kind) const;
    const DocumentSection* FooterOfKind(std::int32_t kind) const;
    ColumnsView FirstColumn() const;

    const DocumentSection& GetSection() const { return *m_section; }
    const SimpleSectionDescription& GetDescription() const { return m_description; }
    // Takes the section's page from `pagination` again, in points, and builds its columns again
    // unless its section still asks for the columns it holds: after a rewind, the document may
    // have changed since the section was copied.
    void RefreshDescription(const iPaginationDescription& pagination);
    std::int32_t GetRole() const { return m_role; }
    const std::vector<Column>& GetColumns() const { return m_columns; }
    MutableElementGroup* GetBody() const { return m_body; }
    // The padding of the section's page, in units: a footer's page margins; for a header or a
    // body section the left and right margins with the header's distance from the page top and
    // the footer's from the page bottom.
    PaddingX4 SectionPagePadding() const;
    // The height of the section's page between the margins, below the header and above the
    // footer; at least 0.
    std::int32_t BodyAreaHeight() const;
    // Where the last column placed starts below the page top: a footer's body starts there,
    // half the body height lower below compatibility level 15.
    std::int32_t ColumnTop() const { return m_column_top; }

    // Pages of this section finished so far.
    std::int32_t m_pages_placed = 0;
    // How the section starts; a following section may force it to start on a new page.
    std::int32_t m_break_type;
    std::uint32_t m_current_column = 0;
    // Added to the body's top (headers and footers).
    std::int32_t m_top_offset = 0;
    // Room the page's header takes below the top margin, room kept for the header's floats and
    // room the footer takes above the bottom margin.
    std::int32_t m_header_extent = 0;
    std::int32_t m_header_reserve = 0;
    std::int32_t m_footer_extent = 0;
    // The header's distance from the page top and the footer's from the page bottom.
    std::int32_t m_header_top = 0;
    std::int32_t m_footer_bottom = 0;
    // Where the section starts below the top of the body area, and its tallest column there.
    std::int32_t m_start_offset = 0;
    std::int32_t m_used_height = 0;
    // Top and bottom margins (points) for one page; -1 for none.
    double m_margin_override[2] = {-1, -1};
    // The first page ended with content left and no float of the section pending.
    bool m_page_count_offset = false;
    // The section holds the footnotes of a page in columns.
    bool m_footnote_area = false;
    // A floating box put off from an earlier page and the footnotes continued from it.
    iMutableElement* m_carried_float = nullptr;
    const iConstElement* m_footnote_continuation = nullptr;

private:
    // The parts of the section that a balancing attempt or a footnote retry restores.
    struct Snapshot {
        MutableElementGroup* m_body = nullptr;
        iMutableElement* m_carried_float = nullptr;
        const iConstElement* m_footnote_continuation = nullptr;
        std::optional<PlacementContext> m_placement;
        SectionPageState m_page;
        // The numbering of references and notes and the line counters, which placing again
        // must not advance twice.
        PlacementCounts m_counts;
    };
    struct FootnoteArea;
    // One step of the footnote area after the column content is placed; on the last pass the
    // notes are attached below the content, split where it ends, whatever the state.
    void CollectAndPlaceFootnotes(FootnoteArea& area, ResultBox& column, PlacementContext& notes,
                                  bool last_pass);
    // Places the notes continued from the previous page at the foot of the column.
    void PlaceFootnoteContinuation(FootnoteArea& area, ResultBox& column, PlacementContext& notes);
    // Places the continuation, or the separator and the collected notes up to the note limit,
    // into `box`; gives their height.
    std::int32_t PlaceFootnotes(FootnoteArea& area, PlacementContext& notes, ResultBox& box,
                                const iConstElement* first);
    // Finds the next element: the first after the node that placement does not omit.
    void FindNext(PlacementContext& context);
    void MakeBody(PlacementContext& context);
    Snapshot TakeSnapshot(PlacementContext& context) const;
    void RestoreSnapshot(const Snapshot& snapshot, PlacementContext& context);
    // Moves the section on to its next page.
    void EndPage();
    // Hands the page on to the section that follows, when the section ended on this page.
    void HandOver(PlacementContext& context, ResultBox& box, bool page_break_asked);
    // Sets the reference rectangles of a column.
    void SetColumnReferences(ResultBox& column, IntPoint origin, PlacementContext& context,
                             IntPoint size);
    std::int32_t TopMarginUnits() const;
    std::int32_t BottomMarginUnits() const;

    const DocumentSection* m_section;
    SimpleSectionDescription m_description;
    MutableElementGroup* m_body = nullptr;
    PaginationContext* m_pagination;
    std::int32_t m_first_page_number = 0;
    std::int32_t m_first_page_index = 0;
    std::vector<Column> m_columns;
    std::int32_t m_role;
    // Whether the left and right margins changed places on the page being placed.
    bool m_mirrored = false;
    // The column's x start and top while a column is placed.
    std::int32_t m_column_x_start = 0;
    std::int32_t m_column_top = 0;
    std::int32_t m_column_width = 0;
    std::int32_t m_column_limit = 0;
};

}  // namespace Layout
}  // namespace qel
