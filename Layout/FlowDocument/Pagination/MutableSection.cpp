/*
 * Lays out one document section page by page: it fills the section's columns, balances them where
 * needed, and gives the following section its starting position. A section is built from its
 * document node, and each call of PlaceSection then fills at most one page. What did not fit stays
 * in the section's own state (body, carried float, column index, offsets), so the next call goes
 * on from there. Balancing places the same content several times from a snapshot into a detached
 * box, and only the last attempt is attached to the result. When the content is used up, HandOver
 * writes offsets, extents and margins into the next section, or makes it start a new page. The
 * pagination context is shared by all of this, so its reserve and counters must be set and reset
 * in the order used here.
 */
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/Private/ParaBreakPositionsCollector.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/SectionColumns.h"
#include "Layout/FlowDocument/Pagination/Private/SectionHeadersFooters.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

// Bits of the axis state words that section placement sets and reads.
constexpr std::uint32_t kHalfBody = 0x400;
constexpr std::uint32_t kReserveBelow = 0x200;
constexpr std::uint32_t kUnlimited = 0x1000;
constexpr std::uint32_t kInColumns = 0x2000;
constexpr std::uint32_t kBottomMarginBack = 0x8000;
constexpr std::uint32_t kBreakMarks = 0x20000;
// The float grid of category 0 floats.
constexpr std::uint32_t kCategoryZeroGrid = 1;
// A column height without limit.
constexpr std::int32_t kNoLimit = 0x3fffffff;
// The smallest growth of the target height of balanced columns per attempt.
constexpr std::int32_t kMinBalancingStep = 100;

// There are 40 layout units to the point, so a page width of 612 points becomes 24480 units.
std::int32_t Units(double points) {
    return RoundUnits(points * 40);
}

// The first element from `element` on that placement does not omit.
const iConstElement* FirstNotOmitted(const iConstElement* element,
                                     const PlacementContext& context) {
    // The result is null when the list is empty or when placement omits all the elements that
    // remain.
    while (element != nullptr && element->IsSkipped(&context)) {
        element = element->Next();
    }
    return element;
}

// The break type of a section node or layout-time section, 0 for other elements; `trailing` is
// set when it stands for the document's trailing section.
std::int32_t BreakTypeOf(const iConstElement* element, const SimpleFlowDocument& document,
                         bool& trailing) {
    trailing = false;
    // The layout-time section is asked first and answers with its own break type, which HandOver
    // may have changed to a new page. The node still holds the type from the document.
    if (const MutableSection* section =
            element != nullptr ? element->AsConst<MutableSection>() : nullptr) {
        trailing = &section->GetSection() == document.GetTrailingSection();
        return section->m_break_type;
    }
    if (const DocumentSection* node =
            element != nullptr ? element->AsConst<DocumentSection>() : nullptr) {
        trailing = node == document.GetTrailingSection();
        return node->GetPageBreakType();
    }
    return 0;
}

// A group without node around `first` (none: an empty group), placed down its children.
MutableElementGroup* WrapInGroup(PlacementContext& context, const iConstElement* first) {
    // The group has no section node behind it, so it can start at any element left over from a
    // column. With a null first element it stands for a body that is already placed through.
    return context.GetPools().Make<MutableElementGroup>(context, MutableElementGroup::Wrapper{},
                                                        eSeriesPlacementStart,
                                                        eSeriesPlacementNextTo, first);
}

// The positions, from the top of the columns at `top`, where the balanced content placed into
// `block` may break between paragraphs.
std::vector<std::int32_t> CollectBreaks(ContentBlock& block, std::int32_t top) {
    FlexVector<std::int32_t> found;
    // The replay is shifted up by the column top so that positions count from there: with a top of
    // 2880, a break at 7880 on the page is recorded as 5000. The content itself goes to the null
    // stream, as the positions are all that is wanted.
    ParaBreakPositionsCollector collector(found, SharedNullContentStream(), IntPoint{0, -top});
    ReplayContent(block, collector);
    return std::vector<std::int32_t>(found.begin(), found.end());
}

// Whether the columns held are the requested ones, value for value.
bool SameColumns(ColumnsView requested, const std::vector<Column>& held) {
    if (requested.m_count != held.size()) {
        return false;
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        const Column& a = requested.m_first[i];
        const Column& b = held[i];
        // The values are compared exactly. A tiny difference counts as a change, which costs the
        // caller no more than building the columns again.
        if (a.GetWidth() != b.GetWidth() || a.GetPercentageWidth() != b.GetPercentageWidth() ||
            a.GetSeparator() != b.GetSeparator() || a.GetSpaceAfter() != b.GetSpaceAfter()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void SectionDescriptionToPoints(SimpleSectionDescription& target,
                                const SimpleSectionDescription& source) {
    // Every value of the description is kept in layout units, so the copy through the setters
    // in points ends exactly where a copy of the units does.
    target = source;
}

// Finds a column height at which the pieces between breaks, kept in order, fit into the given
// number of columns. For a height of 900 with breaks at 400 and 500 in two columns, the pieces are
// 400, 100 and 400 and the limit starts at 450. Both columns then miss their next piece by 50, so
// the limit becomes 500, and the columns take 500 and 400. Without breaks the result is 0, which
// PlaceSection treats as no target.
std::int32_t BalancedColumnHeight(std::int32_t height, std::vector<std::int32_t> breaks,
                                  std::int32_t columns) {
    if (breaks.empty()) {
        return 0;
    }
    columns = std::max(columns, 1);
    // The end of the content closes the last piece. It is added before sorting, so a break beyond
    // the height cannot give a negative piece.
    breaks.push_back(height);
    std::sort(breaks.begin(), breaks.end());
    std::vector<std::int64_t> pieces;
    std::int64_t largest = 0;
    std::int64_t before = 0;
    for (const std::int32_t position : breaks) {
        const std::int64_t piece = static_cast<std::int64_t>(position) - before;
        before = position;
        largest = std::max(largest, piece);
        // Equal positions give pieces of no height, which would not change any column and are left
        // out.
        if (piece != 0) {
            pieces.push_back(piece);
        }
    }
    // No solution can be lower than the tallest piece, since pieces are not split, nor lower than
    // an even share of the height. The search therefore starts at the larger of the two.
    std::int64_t limit = std::max<std::int64_t>(largest, height / columns);
    // Each round either fits every piece or raises the limit by the smallest excess, which is
    // positive (no piece is taller than the limit, so every column takes one), so the limit
    // reaches the sum of the pieces at the latest.
    for (;;) {
        std::size_t next = 0;
        std::int64_t smallest_excess = -1;
        for (std::int32_t c = 0; c < columns && next < pieces.size(); ++c) {
            std::int64_t sum = 0;
            while (next < pieces.size() && sum + pieces[next] <= limit) {
                sum += pieces[next++];
            }
            if (next < pieces.size()) {
                const std::int64_t excess = sum + pieces[next] - limit;
                if (smallest_excess < 0 || excess < smallest_excess) {
                    smallest_excess = excess;
                }
            }
        }
        if (next >= pieces.size()) {
            return static_cast<std::int32_t>(std::min<std::int64_t>(limit, kNoLimit));
        }
        limit += smallest_excess;
    }
}

// Without a first body element m_body stays null, which tells PlaceSection to make the body from
// the node on first placement. The order below matters: the columns and the page numbers are
// worked out from m_description, so the description has to be in place before them.
MutableSection::MutableSection(ObjectPool& pool, PlacementContext& context,
                               const DocumentSection& section, const iConstElement* first_body,
                               iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_break_type(section.GetPageBreakType()),
      m_section(&section),
      m_pagination(&context.GetPaginationContext()),
      m_role(section.GetHeaderFooterKind()) {
    SectionDescriptionToPoints(
        m_description, EffectiveSectionDescription(m_pagination->GetPaginationDescription(),
                                                   &section, m_pagination->m_section_description));
    if (first_body != nullptr) {
        m_body = WrapInGroup(context, first_body);
    }
    BuildColumns(m_description, section.GetColumns(), m_columns);
    FindNext(context);
    UpdatePageNumbers(context);
}

// Works the description out again from other pagination settings while the placement state stays
// as it is. The columns are rebuilt only when the node's columns differ from those held.
void MutableSection::RefreshDescription(const iPaginationDescription& pagination) {
    SectionDescriptionToPoints(
        m_description,
        EffectiveSectionDescription(pagination, m_section, m_pagination->m_section_description));
    const ColumnsView requested = m_section->GetColumns();
    if (!SameColumns(requested, m_columns)) {
        BuildColumns(m_description, requested, m_columns);
    }
}

// Copies the state that carries over between pages. The column geometry and the mirror flag are
// left out because PlaceSection sets them again before they are read. The child lists are cloned
// rather than shared, so placing the copy does not use up the content of the original.
MutableSection::MutableSection(ObjectPool& pool, PlacementContext& context,
                               const MutableSection& other, iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_pages_placed(other.m_pages_placed),
      m_break_type(other.m_break_type),
      m_current_column(other.m_current_column),
      m_top_offset(other.m_top_offset),
      m_header_extent(other.m_header_extent),
      m_header_reserve(other.m_header_reserve),
      m_footer_extent(other.m_footer_extent),
      m_header_top(other.m_header_top),
      m_footer_bottom(other.m_footer_bottom),
      m_start_offset(other.m_start_offset),
      m_used_height(other.m_used_height),
      m_margin_override{other.m_margin_override[0], other.m_margin_override[1]},
      m_page_count_offset(other.m_page_count_offset),
      m_footnote_area(other.m_footnote_area),
      m_section(other.m_section),
      m_description(other.m_description),
      m_pagination(&context.GetPaginationContext()),
      m_first_page_number(other.m_first_page_number),
      m_first_page_index(other.m_first_page_index),
      m_columns(other.m_columns),
      m_role(other.m_role) {
    if (other.m_body != nullptr) {
        m_body = other.m_body->CloneMutablePart(context)->As<MutableElementGroup>();
    }
    if (other.m_carried_float != nullptr) {
        m_carried_float = other.m_carried_float->CloneMutablePart(context);
    }
    m_footnote_continuation = CloneList(other.m_footnote_continuation, context);
}

iMutableElement* MutableSection::Clone(PlacementContext& context, iMutableElement* previous) {
    return context.GetPools().Make<MutableSection>(context, *this, previous);
}

// These are the same three children that the copy constructor and the snapshot duplicate. A new
// child pointer in the section has to be added in all of these places.
void MutableSection::KeepChildrenAlive() {
    KeepListAlive(m_body);
    KeepListAlive(m_carried_float);
    KeepListAlive(m_footnote_continuation);
}

ResultBox& MutableSection::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    return PlaceSection(context, box);
}

// The search starts from the document node and not from the current sibling, so it can be repeated
// at any time and gives the element that follows under the given context.
void MutableSection::FindNext(PlacementContext& context) {
    SetSibling(FirstNotOmitted(m_section->Next(), context));
}

void MutableSection::MakeBody(PlacementContext& context) {
    m_body = MakeSectionGroup(*m_section, context);
}

void MutableSection::UpdatePageNumbers(PlacementContext& context) {
    PaginationContext& pc = context.GetPaginationContext();
    const SimplePaginationOptions& options = context.GetPaginationOptions();
    PaginationState& state = pc.GetPaginationState();
    const std::int32_t first = m_description.GetFirstPageNumber();
    // The index comes from the break type, the requested number and the pagination state. It
    // therefore has to be worked out again whenever m_break_type changes, as HandOver does.
    m_first_page_index = NextPageNumber(m_break_type, first, options.GetPageParity(), state);
    const SectionPageState& page = pc.m_section_page;
    if (first == SimpleSectionDescription::kFirstPageNumberNotSet) {
        // Without a requested number, the displayed numbers keep the distance they already have
        // from the page indexes. With index 7, last displayed page 4 and last page 6, the section
        // starts at number 5.
        m_first_page_number = m_first_page_index + (page.m_last_displayed_page - state.m_last_page);
    } else {
        m_first_page_number = first;
        // The third page counter is never counted (see the room's README), so this lowering
        // does not arise in our pagination.
        if (m_break_type == kContinuous && first != page.m_last_displayed_page &&
            page.m_third_page_counter != 0) {
            if (HeaderOfKind(3) != HeaderOfKind(2) || FooterOfKind(3) != FooterOfKind(2)) {
                --m_first_page_number;
            }
        }
    }
    // The right-hand side is 1 when number and index have the same parity and 0 when they differ.
    // With a parity flag of 1, number 5 and index 3 match, so the number moves on to 6. With a
    // flag of 0, number 4 and index 3 would move it to 5.
    if (options.GetPageParity() &&
        state.m_parity_flag == (((m_first_page_number ^ m_first_page_index) & 1) ^ 1)) {
        ++m_first_page_number;
    }
}

const DocumentSection* MutableSection::HeaderOfKind(std::int32_t kind) const {
    return m_section->GetHeaderFooter(1, kind);
}

const DocumentSection* MutableSection::FooterOfKind(std::int32_t kind) const {
    return m_section->GetHeaderFooter(2, kind);
}

ColumnsView MutableSection::FirstColumn() const {
    if (m_columns.empty()) {
        return ColumnsView{};
    }
    // The view points into m_columns, so it must not be kept across a call that rebuilds the
    // columns.
    return ColumnsView{m_columns.data(), m_columns.size()};
}

std::int32_t MutableSection::BodyAreaHeight() const {
    const PaddingX4& margins = m_description.Margins();
    const std::int32_t height = UnitsFromPoints(m_description.GetPageHeight());
    // The sum is formed in 64 bits so that large margins or extents cannot overflow it. Margins
    // taller than the page give a height of 0, not a negative one.
    return std::max(0, SaturateUnits(std::int64_t(height) - margins.m_top - margins.m_bottom -
                                     m_header_extent - m_footer_extent));
}

PaddingX4 MutableSection::SectionPagePadding() const {
    const PaddingX4& margins = m_description.Margins();
    // Role 2 is the value under which footers are looked up. Such a section keeps its plain
    // margins, while the others take header top and footer bottom as their vertical padding.
    if (m_role == 2) {
        return margins;
    }
    return PaddingX4(margins.m_left, m_header_top, margins.m_right, m_footer_bottom);
}

std::int32_t MutableSection::TopMarginUnits() const {
    return m_description.Margins().m_top;
}

std::int32_t MutableSection::BottomMarginUnits() const {
    return m_description.Margins().m_bottom;
}

// Saves everything a balancing attempt changes in the section's content and in the shared
// pagination state. The children are cloned because placement replaces and consumes them. Column
// index and used height are not saved, as PlaceSection resets these itself before a new attempt.
MutableSection::Snapshot MutableSection::TakeSnapshot(PlacementContext& context) const {
    PaginationContext& pc = context.GetPaginationContext();
    Snapshot snapshot;
    if (m_body != nullptr) {
        snapshot.m_body = m_body->CloneMutablePart(context)->As<MutableElementGroup>();
    }
    if (m_carried_float != nullptr) {
        snapshot.m_carried_float = m_carried_float->CloneMutablePart(context);
    }
    snapshot.m_footnote_continuation = CloneList(m_footnote_continuation, context);
    snapshot.m_placement.emplace(pc.m_placement);
    snapshot.m_page = pc.m_section_page;
    snapshot.m_counts = pc.SaveCounts();
    // The copies must live as long as the page does.
    pc.m_keep_alive.push_back(snapshot.m_body);
    if (snapshot.m_carried_float != nullptr) {
        pc.m_keep_alive.push_back(snapshot.m_carried_float);
    }
    return snapshot;
}

// The snapshot must come from TakeSnapshot, as its placement state is read without a test. It can
// be restored any number of times, which balancing needs because its target may grow over several
// attempts.
void MutableSection::RestoreSnapshot(const Snapshot& snapshot, PlacementContext& context) {
    PaginationContext& pc = context.GetPaginationContext();
    // A later restore takes fresh copies, so that the snapshot stays as it was.
    m_body = snapshot.m_body != nullptr
                 ? snapshot.m_body->CloneMutablePart(context)->As<MutableElementGroup>()
                 : nullptr;
    m_carried_float = snapshot.m_carried_float != nullptr
                          ? snapshot.m_carried_float->CloneMutablePart(context)
                          : nullptr;
    m_footnote_continuation = CloneList(snapshot.m_footnote_continuation, context);
    pc.m_placement = *snapshot.m_placement;
    pc.m_section_page = snapshot.m_page;
    pc.RestoreCounts(snapshot.m_counts);
}

// Used when the body is finished but a float or footnotes still have to go on the next page. The
// body becomes an empty group and not null, because a null body would make PlaceSection build the
// section's content again and place it twice.
void MutableSection::CarryOnEmpty(PlacementContext& context) {
    m_body = WrapInGroup(context, nullptr);
    EndPage();
}

// Resets what belongs to one page, so the next call starts in the first column at the top. A
// margin override of -1 means none, since PlaceSection applies overrides from 0 upwards.
void MutableSection::EndPage() {
    m_margin_override[0] = -1;
    m_margin_override[1] = -1;
    ++m_pages_placed;
    m_used_height = 0;
    m_start_offset = 0;
    m_current_column = 0;
}

// Places the part of the section that fits on the current page and returns it in the box.
// Afterwards the box names the element to go on with: this section if content is left, otherwise
// what HandOver chose. There is a single exit, because the margins changed for this page are put
// back at the end.
ResultBox& MutableSection::PlaceSection(PlacementContext& given, ResultBox& box) {
    PaginationContext& pc = given.GetPaginationContext();
    m_pagination = &pc;
    // The axis flags are changed on a copy. The given context is still needed as it was, to tell
    // whether the caller itself had set the unlimited flag.
    PlacementContext context(given);
    ++context.m_depth;
    const SimpleFlowDocument& document = pc.GetDocument();
    const std::int32_t mode = document.GetLayoutMode();
    const double version = document.GetEmulationVersion();
    if (m_body == nullptr) {
        MakeBody(context);
        // In this mode the description is worked out again at first placement, when the
        // descriptions of earlier sections are known. It is then stored in the pagination context,
        // where the next section takes its starting point from. The columns are built after it
        // because they depend on it.
        if (mode == 2) {
            SectionDescriptionToPoints(
                m_description, EffectiveSectionDescription(pc.GetPaginationDescription(), m_section,
                                                           pc.m_section_description));
            SectionDescriptionToPoints(pc.m_section_description, m_description);
            FindNext(context);
            BuildColumns(m_description, m_section->GetColumns(), m_columns);
        }
    }
    // While no following element is known the search is repeated. A missing one counts below as a
    // new page after this section, which would leave the columns unbalanced.
    if (!m_footnote_area && Next() == nullptr) {
        FindNext(context);
    }
    if (!m_footnote_area && ShowsPageBorder(*this, context)) {
        box.Block().RegisterFloatingContent(*this, BlockHandle());
    }

    // Margins of this page: the overrides, and the mirror on every other page.
    const double top_points = m_description.GetTopMargin();
    const double bottom_points = m_description.GetBottomMargin();
    // An override of 0 is a real margin and is applied. The points saved just above are the
    // section's own values and are set again before returning.
    if (m_margin_override[0] >= 0) {
        m_description.SetTopMargin(m_margin_override[0]);
    }
    if (m_margin_override[1] >= 0) {
        m_description.SetBottomMargin(m_margin_override[1]);
    }
    m_mirrored = context.GetPaginationOptions().GetMirrorMargins() &&
                 pc.GetPaginationState().m_last_page % 2 == 0;
    // This is a reference into m_description, so the swap is also seen by HandOver and
    // SetColumnReferences. It has to be undone before the method ends, or the next page would
    // start from swapped margins.
    PaddingX4& margins = m_description.Margins();
    if (m_mirrored) {
        std::swap(margins.m_left, margins.m_right);
    }
    const std::int32_t page_width = Units(m_description.GetPageWidth());
    const std::int32_t page_height = Units(m_description.GetPageHeight());
    // SetColumnReferences reads the page size from here, so it must be set before the first column
    // is placed.
    pc.GetPageLayoutContext().m_page_width = page_width;
    pc.GetPageLayoutContext().m_page_height = page_height;

    // No element after the section counts as the trailing section starting a new page.
    bool next_trailing = true;
    const std::int32_t next_break =
        Next() == nullptr ? kNextPage : BreakTypeOf(Next(), document, next_trailing);

    // Balancing: 0 none, 1 placed normally, 2 all in the widest column, 3 to a target height.
    const std::uint32_t column_count = static_cast<std::uint32_t>(m_columns.size());
    std::int32_t balancing = 0;
    if (m_role == 0 && column_count >= 2) {
        if (pc.m_section_page.InFootnoteMode() || m_footnote_area) {
            balancing = 1;
        } else if (!next_trailing && next_break == kContinuous &&
                   (m_break_type != kNextColumn || m_current_column == 0)) {
            balancing = 1;
        }
    }
    std::int32_t total_width = 0;
    std::uint32_t widest = 0;
    for (std::uint32_t i = 0; i < column_count; ++i) {
        const std::int32_t width = Units(m_columns[i].GetWidth());
        total_width += width;
        // The strict comparison keeps the first of several equally wide columns. That matters
        // below, where content that ended in a widest first column need not be placed again.
        if (width > Units(m_columns[widest].GetWidth())) {
            widest = i;
        }
    }

    const std::uint8_t block_axis = AxisOf(context.m_primary_direction);
    const std::uint8_t inline_axis = AxisOf(context.m_secondary_direction);
    const bool given_unlimited = given.CheckEitherState(kUnlimited);
    std::optional<Snapshot> snapshot;
    std::unique_ptr<ResultBox> balance;
    std::vector<std::int32_t> breaks;
    bool breaks_collected = false;
    std::int32_t target = 0;
    // Nothing restarts a page inside one balancing, so the counter stays as read here (see the
    // room's README); the comparison below keeps the rule for a restart that would.
    std::int32_t page_state = pc.m_section_page.m_page_state_counter;
    bool page_break_asked = false;
    bool complete = false;
    std::int32_t last_column_height = 0;
    // By default the section goes on after itself on the next page. HandOver replaces the next
    // element once all the content is placed.
    box.m_last_element = this;
    box.m_next_element = this;
    // The index may come from another section or from before the columns were rebuilt, so it is
    // brought back into range before it is used.
    if (m_current_column >= column_count) {
        m_current_column = 0;
    }
    // A section without columns places nothing and hands the page on.
    complete = column_count == 0;

    while (!complete) {
        context.m_axis_state[block_axis] &= ~kBreakMarks;
        // Flags from an earlier attempt are taken back here. Without this, the unlimited flag of
        // state 2 would stay on while state 3 fills the columns up to a target.
        if (!given_unlimited) {
            context.m_axis_state[inline_axis] &= ~kUnlimited;
            context.m_axis_state[block_axis] &= ~(kUnlimited | kBreakMarks);
        }
        if (m_current_column == 0 || (balancing == 2 && m_current_column == widest)) {
            page_state = pc.m_section_page.m_page_state_counter;
            // The snapshot is taken once, before the first column is filled. On later attempts the
            // balance box already exists, so all of them start from the same content. The box is
            // detached so that an attempt can be dropped without touching the result.
            if (balancing != 0 && !balance) {
                balance = std::make_unique<ResultBox>(box, ResultBox::Detached{});
                balance->SetPreMove(0, 0);
                snapshot.emplace(TakeSnapshot(context));
            }
            // The flag is set in the two states whose content CollectBreaks reads afterwards.
            // State 3 works with the target found from those breaks and does without it.
            if (balancing == 1 || balancing == 2) {
                context.m_axis_state[block_axis] |= kBreakMarks;
            }
            // All content goes into one widest column without a height limit, which gives its full
            // height and its breaks as if there were no columns.
            if (balancing == 2) {
                context.m_axis_state[0] |= kUnlimited;
                context.m_axis_state[1] |= kUnlimited;
                m_current_column = widest;
            }
        }
        const std::int32_t top_margin = TopMarginUnits();
        const std::int32_t bottom_margin = BottomMarginUnits();
        // For a page of 31680 units with margins of 2880 at top and bottom, 25920 are left. If
        // sections above have used 5000 and there are no headers, footers or notes, 20920 remain
        // and the column top lies at 7880.
        std::int32_t available = page_height - bottom_margin - top_margin;
        if (context.CheckState(eLeftDir, kBottomMarginBack) ||
            context.CheckState(eUpDir, kBottomMarginBack)) {
            available += bottom_margin;
        }
        available -= m_header_extent + m_footer_extent + m_start_offset + pc.m_footnote_reserve;
        const Column& column = m_columns[m_current_column];
        m_column_width = Units(column.GetWidth());
        m_column_top = m_header_extent + top_margin + m_top_offset + m_start_offset;
        // Below version 15 the column may be confined to half of the body. In the page above that
        // is 12960 units. Without the flag that gives back the bottom margin the lower half is
        // used, so the top moves down by the same amount.
        if (version < 15 && (context.m_axis_state[block_axis] & kHalfBody) != 0 &&
            m_description.GetFlag() == 0) {
            const std::int32_t half = (page_height - top_margin - bottom_margin) / 2;
            available = half;
            if ((context.m_axis_state[block_axis] & kBottomMarginBack) == 0) {
                m_column_top += half;
            }
        }
        m_column_x_start = margins.m_left;
        if (m_section->GetDisplayRtl()) {
            m_column_x_start = page_width - margins.m_right;
        }
        // A footnote area is placed in its own coordinates, so the page margins play no part. Its
        // height is what the bounds allow less the padding of the box.
        if (m_footnote_area) {
            m_column_top = 0;
            m_column_x_start = 0;
            available = context.m_bounds.m_top + context.m_bounds.m_bottom -
                        box.Block().m_padding_extents.m_top -
                        box.Block().m_padding_extents.m_bottom;
        }
        const bool last = m_current_column + 1 == column_count;
        m_column_limit = available;
        // In state 3 the last column takes everything that is left, however tall. Its height is
        // compared with the target afterwards and shows whether the target was too low.
        if (balancing == 2 || (balancing == 3 && last && target >= 1 && target < available)) {
            m_column_limit = kNoLimit;
        }
        // The reserve ends the column's content at the target; the column's first element is
        // placed even where it is taller than the target, so that content taller in this column
        // than in the widest one, where the target was measured, does not skip the column.
        if (target >= 1 && target < m_column_limit && !last) {
            pc.m_primary_reserve = m_column_limit - target;
            context.m_axis_state[block_axis] |= kReserveBelow;
        } else {
            pc.m_primary_reserve = 0;
        }
        std::int32_t x = m_column_x_start;
        // From right to left the column's own width is subtracted too, since x is its left edge.
        // With a start of 27000, columns of 5000 and gaps of 700, the second column lies at 16300.
        if (m_section->GetDisplayRtl()) {
            for (std::uint32_t j = 0; j <= m_current_column; ++j) {
                x -= Units(m_columns[j].GetWidth());
                if (j < m_current_column) {
                    x -= Units(m_columns[j].GetSpaceAfter());
                }
            }
        } else {
            for (std::uint32_t j = 0; j < m_current_column; ++j) {
                x += Units(m_columns[j].GetWidth()) + Units(m_columns[j].GetSpaceAfter());
            }
        }
        // A footer is moved down to its position on the page. The resulting top is recorded before
        // the content is placed, because SetColumnReferences uses it for the bottom margin
        // rectangle.
        if (m_role == 2) {
            m_column_top += pc.m_section_page.m_footer_position;
            pc.m_section_page.m_footer_top = m_column_top;
        }

        // While balancing, columns go into the detached box. Otherwise they go straight into the
        // result.
        ResultBox& parent = balance ? *balance : box;
        ResultBox column_box(parent);
        bool float_pending = false;
        std::int32_t used = 0;
        const IntPoint origin{x, m_column_top};
        const IntPoint size{m_column_width, m_column_limit};
        iMutableElement* put_off =
            mode == 1 && version < 15 && m_role == 0
                ? PlaceColumnContentWithFootnotes(column_box, origin, context, size, float_pending,
                                                  used)
                : PlaceColumnContent(column_box, origin, context, size, float_pending, used);
        MergeExtentsWithOffset(parent.Block().m_extents, parent.Block().m_padding_extents,
                               column_box.Block().m_extents, column_box.Block().m_padding_extents,
                               x, m_column_top);
        const iConstElement* overstack = column_box.m_overstack_next;
        const iConstElement* next = column_box.m_next_element;
        page_break_asked = page_break_asked || (column_box.m_flags & kPageBreakAsked) != 0;
        column_box.FinalizeContent();
        m_used_height = std::max(m_used_height, used);
        last_column_height = used;
        // No content of ours asks for a note break yet (see the room's README).
        if (pc.m_section_page.InFootnoteMode() && pc.m_section_page.m_note_break) {
            box.m_last_element = this;
            box.m_next_element = nullptr;
        }

        // The section is through only when nothing overflowed, nothing follows and no float was
        // put off. In footnote mode the last column ends the attempt even with content left.
        const bool took_all = overstack == nullptr && next == nullptr && put_off == nullptr;
        if (took_all || (pc.m_section_page.InFootnoteMode() && last)) {
            // The body is done but something else must go on the next page. Leaving the loop with
            // complete still false skips HandOver, so the next section does not start ahead of
            // what is left over.
            if (m_carried_float != nullptr || m_footnote_continuation != nullptr) {
                CarryOnEmpty(context);
                box.m_last_element = this;
                box.m_next_element = this;
                break;
            }
            bool again = false;
            // A snapshot is missing when placement began in a later column. The content then stays
            // as it was placed. The same holds when no breaks are found, as there is nothing to
            // distribute.
            if (balancing == 1 && snapshot &&
                pc.m_section_page.m_page_state_counter == page_state) {
                breaks = CollectBreaks(balance->Block(), m_column_top);
                breaks_collected = true;
                if (!breaks.empty()) {
                    balancing = 2;
                    // Content that ended in the widest first column was placed as state 2
                    // would place it, unless a float of category 0 took room in it.
                    const FloatRect used_area{context.m_position[0] + x,
                                              context.m_position[1] + m_column_top, m_column_width,
                                              last_column_height};
                    again = !(m_current_column == 0 && widest == 0 &&
                              !pc.GetPageLayoutContext()
                                   .GetGrid(kCategoryZeroGrid)
                                   .Intersects(used_area));
                    // Content placed again in one column breaks where that placement says:
                    // the positions of several columns overlap.
                    breaks_collected = !again;
                }
            }
            // This is also reached in the same pass that changed from state 1 to 2, when the
            // content already lies in the widest column. The breaks just collected are then used
            // without placing it again.
            if (balancing == 2 && !again) {
                if (!breaks_collected) {
                    breaks = CollectBreaks(balance->Block(), m_column_top);
                    breaks_collected = true;
                }
                // Content that cannot be divided and fits the column stays where it is. In the
                // other cases the columns are filled again with the target, which is 0 if there
                // are no breaks.
                if (!(breaks.empty() && available >= m_used_height)) {
                    target = BalancedColumnHeight(m_used_height, breaks,
                                                  static_cast<std::int32_t>(column_count));
                    balancing = 3;
                    again = true;
                }
            } else if (balancing == 3 && target < last_column_height) {
                // The last column came out taller than the target, so the target grows by that
                // column's share of the excess. With target 6000, height 7000 and a column of 5000
                // in a total width of 10000, the step is 500. A small share is raised to the
                // minimum step, so that each attempt moves on.
                const std::int64_t step = static_cast<std::int64_t>(last_column_height - target) *
                                          m_column_width / std::max(total_width, 1);
                target +=
                    std::max<std::int32_t>(kMinBalancingStep, static_cast<std::int32_t>(step));
                again = true;
            }
            if (again) {
                // Everything the attempt changed goes back before the next one. The old content
                // block is discarded together with its box, or the same content would appear
                // twice. The restart is at the first column because the snapshot was taken there;
                // state 2 moves on to the widest one by itself.
                RestoreSnapshot(*snapshot, context);
                balance->DiscardContentBlock();
                balance = std::make_unique<ResultBox>(box, ResultBox::Detached{});
                balance->SetPreMove(0, 0);
                m_current_column = 0;
                m_used_height = 0;
                page_break_asked = false;
                continue;
            }
            complete = true;
            break;
        }
        if (overstack != nullptr) {
            // The overflowing element can be the body group itself. Wrapping it again would nest
            // it one level deeper with every column.
            if (overstack != m_body) {
                m_body = WrapInGroup(context, overstack);
            }
        } else if (next != nullptr) {
            m_body = WrapInGroup(context, next);
        } else {
            // Only the float put off is left: the body is placed through.
            m_body = WrapInGroup(context, nullptr);
        }
        ++m_current_column;
        if (m_current_column < column_count && !page_break_asked) {
            continue;
        }
        // This is settled once, at the end of the first page. It has to come before EndPage, which
        // counts that page.
        if (m_pages_placed == 0) {
            m_page_count_offset = !float_pending;
        }
        EndPage();
        box.m_last_element = this;
        box.m_next_element = this;
        break;
    }
    // The reserve lies in the shared pagination context and would otherwise also shorten whatever
    // is placed next.
    pc.m_primary_reserve = 0;

    if (complete) {
        // This comes before the margins are put back, so that a section continuing on the same
        // page receives the margins in force on this page, overrides included.
        HandOver(context, box, page_break_asked);
    }
    // Only now does the last attempt become part of the result. Its extents are copied because the
    // columns were merged into the detached box and not into this one.
    if (balance) {
        box.Block().m_extents = balance->Block().m_extents;
        box.Block().m_padding_extents = balance->Block().m_padding_extents;
        balance->FinalizeContent(false);
        box.AttachChild(*balance);
        balance->ReleaseBlock();
    }
    if (m_mirrored) {
        std::swap(margins.m_left, margins.m_right);
    }
    m_description.SetTopMargin(top_points);
    m_description.SetBottomMargin(bottom_points);
    // An unfinished footnote area reports itself as overflow, so the caller can tell that notes
    // are left.
    if (m_footnote_area && box.m_next_element != nullptr) {
        box.m_overstack_next = this;
        box.m_flags |= ResultBox::kOOBContent;
    }
    return box;
}

// Decides where the element after this section begins. A continuous section goes on below the used
// height, a next-column section may go on in the following column, and otherwise the next section
// can be turned into one that starts a new page.
void MutableSection::HandOver(PlacementContext& context, ResultBox& box, bool page_break_asked) {
    PaginationContext& pc = context.GetPaginationContext();
    const SimpleFlowDocument& document = pc.GetDocument();
    const bool older = document.GetLayoutMode() == 1 && document.GetEmulationVersion() < 15;
    bool trailing = false;
    const std::int32_t kind = BreakTypeOf(Next(), document, trailing);
    // No section of our model has the index value that would make a value pending (see the
    // room's README), so this hand-over does not arise yet.
    if (older && pc.m_placement.m_pending_section_value != 0) {
        if (kind == 0) {
            m_start_offset = m_used_height;
            box.m_last_element = this;
            box.m_next_element = Next();
            return;
        }
        if (!trailing && kind == kContinuous) {
            page_break_asked = true;
        }
    }
    // No section follows, so there is no starting state to write. The used height is kept as this
    // section's own start offset, and the next element is passed on as it is.
    if (kind == 0) {
        m_start_offset = m_used_height;
        box.m_last_element = this;
        box.m_next_element = Next();
        return;
    }
    MutableSection* next = SourceMutable(context)->As<MutableSection>();
    const bool continuous_like =
        kind == kContinuous || (kind == kNextColumn && document.GetEmulationVersion() >= 15);
    // A section on the same page has to work with the same header and footer space. The margins go
    // over as overrides, so they apply to the rest of this page and leave the section's own
    // description unchanged.
    auto take_over = [&](MutableSection& s) {
        s.m_header_extent = m_header_extent;
        s.m_header_reserve = m_header_reserve;
        s.m_footer_extent = m_footer_extent;
        s.m_margin_override[0] = m_description.GetTopMargin();
        s.m_margin_override[1] = m_description.GetBottomMargin();
    };
    auto new_page = [&](MutableSection& s) {
        // The type is changed first because UpdatePageNumbers derives the page index from it.
        s.m_break_type = kNextPage;
        s.UpdatePageNumbers(context);
    };
    if (next != nullptr && continuous_like) {
        // From version 15 on, a next-column section also gets here, but it takes the new page like
        // a continuous one after a requested page break. If this section began at 5000 and used
        // 3000, a continuous one starts at 8000.
        if (!page_break_asked && kind == kContinuous) {
            next->m_start_offset = m_start_offset + m_used_height;
            take_over(*next);
        } else {
            new_page(*next);
        }
    } else if (next != nullptr && kind == kNextColumn &&
               next->m_columns.size() == m_columns.size()) {
        // Both sections have the same number of columns, so the next one can go on in the column
        // to follow. If none is left or a page break was asked for, it starts a new page in the
        // first column.
        ++m_current_column;
        if (m_current_column >= m_columns.size() || page_break_asked) {
            m_margin_override[0] = -1;
            m_margin_override[1] = -1;
            m_current_column = 0;
            m_used_height = 0;
            m_start_offset = 0;
            new_page(*next);
        } else {
            // The sections stand side by side, so the start offset stays the same. The used height
            // goes along because PlaceSection keeps the maximum, and what follows must clear the
            // taller of the two.
            next->m_start_offset = m_start_offset;
            next->m_used_height = m_used_height;
            take_over(*next);
        }
        next->m_current_column = m_current_column;
    }
    box.m_last_element = this;
    box.m_next_element = next;
}

// Records the rectangles against which positioned content in this column is aligned. They are
// relative to the column's origin, so for a column at x 2880 the page rectangle begins at -2880.
// They have to be set before any content of the column is placed.
void MutableSection::SetColumnReferences(ResultBox& column, IntPoint origin,
                                         PlacementContext& context, IntPoint size) {
    PaginationContext& pc = context.GetPaginationContext();
    const PaddingX4& margins = m_description.Margins();
    const std::int32_t page_width = pc.GetPageLayoutContext().m_page_width;
    const std::int32_t page_height = pc.GetPageLayoutContext().m_page_height;
    const std::int32_t ox = origin.x;
    const std::int32_t oy = origin.y;
    const std::int32_t left = margins.m_left;
    const std::int32_t right = margins.m_right;
    const std::int32_t top = m_header_extent + margins.m_top + m_top_offset;
    const std::int32_t bottom = margins.m_bottom;
    const std::int32_t reserve = m_header_reserve;
    const PaddingX4 padding = SectionPagePadding();
    const IntBox left_strip{-ox, -oy, left, page_height};
    const IntBox right_strip{page_width - right - ox, -oy, right, page_height};
    const bool even = pc.m_section_page.m_last_displayed_page % 2 == 0;
    IntBox bottom_margin{-ox, page_height - bottom - oy, page_width, bottom};
    const SectionPageState& page = pc.m_section_page;
    // A footer that begins above the bottom margin pushes the margin rectangle up to its own top.
    // A position of 0 means that no footer has been recorded.
    if (page.m_footer_position != 0 && page.m_footer_top < page_height - bottom) {
        bottom_margin =
            IntBox{-ox, page.m_footer_top - oy, page_width,
                   page_height - page.m_footer_position - pc.m_section_description.Margins().m_top};
    }
    const struct {
        std::int32_t m_kind;
        IntBox m_rect;
    } rects[] = {
        {kRefPage, IntBox{-ox, -oy, page_width, page_height}},
        {kRefTableCell, IntBox{-ox, -oy, page_width, page_height}},
        {kRefColumn, IntBox{m_column_x_start - ox, m_column_top - oy, size.x, m_column_limit}},
        {kRefBody, IntBox{left - ox, top + reserve - oy, page_width - left - right,
                          page_height - top - reserve - bottom}},
        {kRefContentAndHeaderFooter,
         IntBox{padding.m_left - ox, padding.m_top - oy, page_width - left - right,
                page_height - padding.m_top - padding.m_bottom}},
        {kRefCharacter, IntBox{left - ox, top + reserve - oy, size.x, size.y}},
        {kRefTopMargin, IntBox{-ox, -oy, page_width, top + reserve}},
        {kRefBottomMargin, bottom_margin},
        {kRefLeftMargin, left_strip},
        {kRefRightMargin, right_strip},
        {kRefInnerMargin, even ? left_strip : right_strip},
        {kRefOuterMargin, even ? right_strip : left_strip},
    };
    for (const auto& r : rects) {
        const std::int32_t values[4] = {r.m_rect.x, r.m_rect.y, r.m_rect.width, r.m_rect.height};
        column.Block().MarkRefPosition(r.m_kind, values);
        // These two kinds are marked on the column's block but not set in the pagination context.
        if (r.m_kind != kRefTableCell && r.m_kind != kRefContentAndHeaderFooter) {
            pc.SetRefPosition(context, r.m_kind, r.m_rect);
        }
    }
}

// Makes the context for one column: the position adds up to an absolute one, while the bounds
// start again at zero with the column's size. The margins are cleared because the origin already
// includes them.
PlacementContext MutableSection::ColumnContext(const PlacementContext& given, IntPoint origin,
                                               IntPoint size) {
    PlacementContext context(given);
    context.m_position[0] = given.m_position[0] + origin.x;
    context.m_position[1] = given.m_position[1] + origin.y;
    context.m_bounds = PaddingX4(0, 0, size.x, size.y);
    context.m_margins = PaddingX4();
    ++context.m_depth;
    return context;
}

// Fills one column, first with the float left over from before and then with the body. It returns
// the float that has to go on elsewhere, or null. A float returned here keeps PlaceSection from
// treating the content as finished.
iMutableElement* MutableSection::PlaceColumnContent(ResultBox& column, IntPoint origin,
                                                    PlacementContext& given, IntPoint size,
                                                    bool& float_pending,
                                                    std::int32_t& used_height) {
    PlacementContext context = ColumnContext(given, origin, size);
    if (m_role == 0 && m_columns.size() >= 2) {
        context.m_axis_state[0] |= kInColumns;
        context.m_axis_state[1] |= kInColumns;
    }
    SetColumnReferences(column, origin, context, size);
    // The float manager holds the float that goes on on the next page, put off while the column
    // was filled.
    FloatManager& floats = context.GetPaginationContext().GetPageLayoutContext();
    float_pending = false;
    if (m_carried_float != nullptr) {
        iMutableElement* carried = m_carried_float;
        // The member is emptied before placing, because the same float may be put off again and is
        // then stored anew below.
        m_carried_float = nullptr;
        ResultBox child(column);
        PlaceOrSkip(*carried, context, child);
        // A float that placed nothing, with nothing put off, leaves the column empty: the body's
        // first element is still the first of the column and stays forced.
        const bool placed_nothing =
            (child.m_flags & (ResultBox::kDiscardable | ResultBox::kCannotPlace)) != 0 &&
            floats.m_carried == nullptr;
        column.CompleteChild(child);
        if (!placed_nothing) {
            float_pending = (child.m_flags & kFloatPending) != 0;
            // The float now stands first in the column. The body's first element loses its right
            // to be placed beyond the target, so it can move to the next column.
            context.m_axis_state[0] &= ~kReserveBelow;
            context.m_axis_state[1] &= ~kReserveBelow;
        }
    }
    // The body goes on beside a carried float, even one that goes on further.
    if (m_body != nullptr) {
        m_body->FlushPage();
        PlaceOrSkip(*m_body, context, column);
    }
    used_height = column.Block().VerticalExtent();
    float_pending = float_pending || (column.m_flags & kFloatPending) != 0;
    column.SetPreMoveAndReturn(origin.x, origin.y);
    if (floats.m_carried == nullptr) {
        return nullptr;
    }
    // The float moves from the float manager into the section, which places it first in the next
    // column or on the next page. The manager's pointer must be cleared, or the next column would
    // take it for a float of its own. The keep-alive list holds on to it in the meantime.
    m_carried_float = floats.m_carried;
    floats.m_carried = nullptr;
    context.GetPaginationContext().m_keep_alive.push_back(m_carried_float);
    return m_carried_float;
}

// An omitted section becomes a null element that leads on to the next node, so the chain is not
// broken. Otherwise the new section gets no body yet; PlaceSection makes it when the section is
// first placed. Without a context there is nothing to allocate from, and the result is null.
iMutableElement* DocumentSection::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    return context->GetPools().Make<MutableSection>(*context, *this, nullptr, previous);
}

}  // namespace Layout
}  // namespace qel
