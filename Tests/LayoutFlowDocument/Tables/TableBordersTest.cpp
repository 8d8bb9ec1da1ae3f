// Table borders and formatting: the strength rule between two edges and the drawing order, the
// edge each position offers and the collapsed edge between two positions, range border styles,
// positional prototypes with the text properties they give, and what a table writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/Private/TableBorderRules.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::TopLevelKeysOf;

// Checks the table border code on small tables, each test with a document of its own, built and
// then changed step by step, so later expectations rest on the settings made before them. Edges
// come from Edge as thickness, style and colour, and go into cells, the table style, range styles
// or positional prototypes. The lookups are then asked what one position shows. Positions are
// column first, then row, and sides count 0 left, 1 top, 2 right, 3 bottom. The last test reads
// the settings back as written property lines instead.
SimpleBorder Edge(std::int32_t thickness, std::int32_t style, std::uint32_t color) {
    SimpleBorder edge;
    edge.SetThickness(thickness);
    edge.SetStyle(style);
    edge.SetColor(color);
    return edge;
}

// Appends the table to the current section and fills it row by row; the column count follows from
// the cells, as SetNumColumns is not called. The reference returned is to the table in doc, so
// later calls act on the document's own object.
SimpleTable& NewFilledTable(SimpleFlowDocument& doc, std::uint32_t columns, std::uint32_t rows) {
    SimpleTable& table = *doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    for (std::uint32_t y = 0; y < rows; ++y) {
        SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
        for (std::uint32_t x = 0; x < columns; ++x) {
            row->AddCell(WidthValue());
        }
    }
    return table;
}

TEST(TableBorderRules, StrengthThenDarknessDecides) {
    const struct {
        SimpleBorder m_a;
        SimpleBorder m_b;
        // 0 means m_a wins, 1 means m_b wins and 2 is a tie. At equal thickness and colour, style
        // 2 beats style 1, hence the 1 in the first row. The pair that differs in nothing but the
        // top colour byte ties, so that byte does not count as darkness. The row with the largest
        // thickness guards against overflow: style 15 must still beat style 14 there.
        std::int32_t m_result;
    } cases[] = {
        {Edge(10, 1, 0), Edge(10, 2, 0), 1},
        {Edge(10, 1, 0xFF000000), Edge(10, 1, 0xFFFF0000), 0},
        {Edge(10, 1, 0xFFFF0000), Edge(10, 1, 0xFF0000FF), 0},
        {Edge(0, 0, 0xFF0000FF), Edge(1, 0, 0xFF00FF00), 0},
        {Edge(5, 1, 0x00123456), Edge(5, 1, 0xFF123456), 2},
        // No invisible edge beats a visible one, whatever its style: at best it ties.
        {Edge(-7, 15, 0), Edge(1, 0, 0xFFFFFFFF), 0},
        {Edge(-7, 15, 0xFFFFFFFF), Edge(2, 0, 0xFFFFFFFF), 1},
        {Edge(3, 99, 0), Edge(2, -4, 0), 0},
        {Edge(0x7FFFFFFF, 15, 0), Edge(0x7FFFFFFF, 14, 0), 0},
    };
    // The message prints thickness and style of both edges because the loop gives a failing row no
    // other name.
    for (const auto& c : cases) {
        EXPECT_EQ(CompareBorders(c.m_a, c.m_b), c.m_result)
            << c.m_a.GetThickness() << "/" << c.m_a.GetStyle() << " against "
            << c.m_b.GetThickness() << "/" << c.m_b.GetStyle();
    }
    // The weaker edge sorts first, so where edges are drawn in this order the stronger one comes
    // last and lies on top.
    EXPECT_TRUE(BorderLess(Edge(10, 1, 0), Edge(10, 2, 0)));
    EXPECT_FALSE(BorderLess(Edge(10, 2, 0), Edge(10, 1, 0)));
    // Ties: the thinner, then the smaller colour value, then the smaller style first.
    EXPECT_TRUE(BorderLess(Edge(0, 3, 0), Edge(1, 3, 0)));
    // CompareBorders ties on colours that differ in the top byte alone, while the order here
    // compares the whole value: 0x00000001 comes before 0xFF000001. Without such tie-breaks the
    // drawing order of equally strong edges would be left open.
    EXPECT_TRUE(BorderLess(Edge(4, 1, 0x00000001), Edge(4, 1, 0xFF000001)));
    EXPECT_TRUE(BorderLess(Edge(4, 3, 0), Edge(4, 4, 0)));
    // An edge is not less than itself, which standard sorting requires of its comparison.
    EXPECT_FALSE(BorderLess(Edge(4, 4, 0), Edge(4, 4, 0)));
}

TEST(SimpleTable, CollapsedBordersTakeTheStrongerEdgeInsideTheTable) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 3, 2);
    // Side 2 of (0, 0) and side 0 of (1, 0) are the same line between two columns, so these two
    // edges compete for it.
    table.GetCell(0, 0)->Border().SetBorder(2, Edge(10, 1, 0));
    table.GetCell(1, 0)->Border().SetBorder(0, Edge(10, 2, 0));
    EXPECT_EQ(table.CellBorder(0, 0, 2, true).GetStyle(), 2);
    // With the last argument false the neighbour is not consulted, and the cell's own style 1
    // comes back although style 2 is stronger.
    EXPECT_EQ(table.CellBorder(0, 0, 2, false).GetStyle(), 1);
    table.GetCell(1, 0)->Border().SetBorder(0, Edge(10, 1, 0));
    // On a tie the position asked about keeps its own edge. Addresses are compared because the two
    // edges are equal in value and could not be told apart otherwise.
    EXPECT_EQ(&table.CellBorder(0, 0, 2, true), &table.GetCell(0, 0)->Border().GetBorder(2));

    table.GetCell(1, 1)->MergeWithCell(*table.GetCell(2, 1), WidthValue());
    table.GetCell(1, 1)->Border().SetBorder(2, Edge(8, 1, 0));
    // Position (1, 1) now has its right side inside the merged cell, so no edge shows there. The
    // merged cell's right edge, 8 thick, is found at (2, 1), the last position it covers.
    EXPECT_EQ(table.CellBorder(1, 1, 2, true).GetThickness(), 0);
    EXPECT_EQ(table.CellBorder(2, 1, 2, true).GetThickness(), 8);

    table.TableStyle().SetCellSpacing(2);
    EXPECT_EQ(table.CellBorder(0, 0, 2, true).GetStyle(), 1);
}

TEST(SimpleTable, APositionsOwnEdgeComesFromCellRowOrTableStyle) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 3, 1);
    table.TableStyle().SetBorder(0, Edge(4, 1, 0));
    // Inside border 1 is the line between columns; inside border 0, used in the next test, is the
    // line between rows.
    table.TableStyle().SetInsideBorder(1, Edge(6, 1, 0));
    bool outer = false;
    EXPECT_EQ(table.ResolveCellBorder(0, 0, 0, outer).GetThickness(), 4);
    EXPECT_TRUE(outer);
    // Reset before the call, so that a true left by the previous one cannot be mistaken for its
    // answer.
    outer = false;
    EXPECT_EQ(table.ResolveCellBorder(1, 0, 0, outer).GetThickness(), 6);
    EXPECT_FALSE(outer);
    // With spacing between the cells, a cell at the table's rim no longer shares the table's outer
    // edge: its left side takes the inside border, 6, instead of the outer 4.
    table.TableStyle().SetCellSpacing(2);
    outer = false;
    EXPECT_EQ(table.ResolveCellBorder(0, 0, 0, outer).GetThickness(), 6);
    // Spacing has to go before the spacer checks, since with it even a cell at the rim gets the
    // inside border.
    table.TableStyle().ClearCellSpacing();

    // Spacers do not count as the table's rim. With columns 0 and 1 both spacers, column 2 is the
    // first real cell, so its left side gets the outer 4 and reports itself as outer, while a
    // spacer shows no edge.
    table.GetCell(0, 0)->SetSpacer(true);
    table.GetCell(1, 0)->SetSpacer(true);
    outer = false;
    EXPECT_EQ(table.ResolveCellBorder(2, 0, 0, outer).GetThickness(), 4);
    EXPECT_TRUE(outer);
    outer = false;
    EXPECT_EQ(table.ResolveCellBorder(0, 0, 0, outer).GetThickness(), 0);
    table.GetCell(2, 0)->Border().SetBorder(0, Edge(9, 1, 0));
    // Hiding a side wins over everything set for it: the cell's own 9 is still stored, yet the
    // position shows 0.
    table.GetCell(2, 0)->SetBorderHidden(0, true);
    EXPECT_EQ(table.ResolveCellBorder(2, 0, 0, outer).GetThickness(), 0);
}

TEST(SimpleTable, RangeStylesGiveDefaultPositionsTheirEdgesAndBackgrounds) {
    SimpleFlowDocument doc;
    SimpleTable& table = *doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    // Sizes are set without adding cells, so the positions have no settings of their own and what
    // they show must come from the range styles.
    table.SetNumColumns(3);
    table.SetNumRows(3);
    // The range covers columns and rows 0 and 1; the end, 2, is outside it, as the lookups at (2,
    // 2) show.
    const TableRange2D range(TableRange(0, 2), TableRange(0, 2));
    SimpleTableStyle& early = table.AddRangeBorderStyle(range);
    early.SetBorder(1, Edge(3, 1, 0));
    early.SetInsideBorder(0, Edge(5, 1, 0));
    early.MutableBoxBorder().SetBackground(0xFF00FF00);
    SimpleTableStyle& late = table.AddRangeBorderStyle(range);
    late.SetBorder(1, Edge(7, 1, 0));
    EXPECT_EQ(table.NumRangeBorderStyles(), 2u);
    TableRange2D got;
    const SimpleTableStyle* style = nullptr;
    // Index 2 is one past the last style: the call returns false and leaves the null pointer
    // untouched.
    EXPECT_FALSE(table.GetRangeBorderStyle(2, got, style));
    EXPECT_EQ(style, nullptr);
    EXPECT_TRUE(table.GetRangeBorderStyle(1, got, style));
    EXPECT_EQ(got, range);

    // Row 0 is the top of the range, where both styles set an edge, and the later one wins with 7
    // over 3.
    EXPECT_EQ(table.RangeBorder(0, 0, 1).GetThickness(), 7);
    // The top of row 1 lies inside the range, so the inside border applies. The later style sets
    // none there and does not mask the earlier one's 5.
    EXPECT_EQ(table.RangeBorder(0, 1, 1).GetThickness(), 5);
    EXPECT_EQ(table.RangeBorder(2, 2, 1).GetThickness(), 0);
    bool outer = false;
    EXPECT_EQ(table.ResolveCellBorder(1, 1, 1, outer).GetThickness(), 5);
    EXPECT_EQ(table.EffectiveBoxBorder(1, 1).GetBackground(), 0xFF00FF00u);
    std::uint32_t color = 0;
    const GradientFill* gradient = nullptr;
    const ImageFill* image = nullptr;
    EXPECT_FALSE(table.CellBackground(2, 2, color, gradient, image));
    // Position (2, 2) is outside the range and had no background. Once a cell exists there, its
    // own colour is what the lookup reports.
    SimpleTableCell* own = table.GetOrCreateCell(2, 2);
    own->SetBackgroundColor(0x80FF0000);
    EXPECT_TRUE(table.CellBackground(2, 2, color, gradient, image));
    EXPECT_EQ(color, 0x80FF0000u);

    auto* copy = static_cast<SimpleTable*>(
        table.CloneInto(doc.GetCurrentSection(), 2, ChildPosition::AtEnd()));
    EXPECT_EQ(copy->NumRangeBorderStyles(), 2u);
}

TEST(SimpleTable, PositionalPrototypesFormatRowsByBand) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 4, 4);
    const struct {
        std::uint32_t m_index;
        std::uint32_t m_color;
    } used[] = {{4, 0xFFFF0000}, {10, 0xFF00FF00}, {11, 0xFF0000FF}};
    // m_used switches a prototype on, and the background is marked explicit as well as set, just
    // as the edges below are.
    for (const auto& u : used) {
        PositionalPrototype& prototype = table.GetPositionalPrototype(u.m_index);
        prototype.m_used = true;
        prototype.m_cell->SetBackgroundColor(u.m_color);
        prototype.m_cell->MarkExplicit(SimpleTableCell::kExplicitBackground);
    }
    PositionalPrototype& header = table.GetPositionalPrototype(4);
    header.m_cell->Border().SetBorder(3, Edge(12, 1, 0));
    // The flag for side n is 2 shifted left by n, so side 3 is 16. Prototype and cell (1, 0) both
    // mark their bottom edge, which sets up the conflict checked below.
    header.m_cell->MarkExplicit(2u << 3);
    table.GetCell(1, 0)->Border().SetBorder(3, Edge(2, 1, 0));
    table.GetCell(1, 0)->MarkExplicit(2u << 3);

    table.ApplyPositionalPrototypes();
    // Prototype 4 colours the first row. The bands start below it with prototype 11, then
    // alternate: row 1 takes 11, row 2 takes 10, row 3 takes 11 again.
    const std::uint32_t row_colors[4] = {0xFFFF0000, 0xFF0000FF, 0xFF00FF00, 0xFF0000FF};
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(table.GetCell(x, y)->GetBackgroundColor(), row_colors[y]) << x << "," << y;
        }
    }
    // Cell (0, 0) marks no edge and takes the header's 12; cell (1, 0) marked its own and keeps 2.
    // Row 1 is not a header row and gets none.
    EXPECT_EQ(table.GetCell(0, 0)->Border().GetThickness(3), 12);
    EXPECT_EQ(table.GetCell(1, 0)->Border().GetThickness(3), 2);
    EXPECT_EQ(table.GetCell(0, 1)->Border().GetThickness(3), 0);

    // Without the header prototype the first row starts the bands.
    header.m_used = false;
    table.ApplyPositionalPrototypes();
    EXPECT_EQ(table.GetCell(3, 0)->GetBackgroundColor(), 0xFFFF0000u);
    // The bands now count from row 0, which moves row 1 from prototype 11's blue to prototype 10's
    // green. A background given by an earlier application is therefore replaced here.
    EXPECT_EQ(table.GetCell(3, 1)->GetBackgroundColor(), 0xFF00FF00u);
}

TEST(SimpleTable, PositionalPrototypesGiveTextPropertiesOnceWhereTheCellSetsNone) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 2, 2);
    PositionalPrototype& header = table.GetPositionalPrototype(4);
    header.m_used = true;
    header.m_cell->GetStyle().SetColor(0xFFFF0000, false);
    header.m_cell->GetStyle().SetBold(true);
    SimpleTableCell* own = table.GetCell(1, 0);
    // The cell gets a style of its own before anything is set on it, so the blue and the italic
    // belong to this cell alone.
    own->GetStyleHandle() = doc.GetStyleManager().CreateParagraphStyle();
    own->GetStyle().SetColor(0xFF0000FF, false);
    own->GetStyle().SetItalic(true);

    table.ApplyPositionalPrototypes();
    const iParagraphStyle& first = table.GetCell(0, 0)->GetStyle();
    EXPECT_EQ(first.GetColor().m_color, 0xFFFF0000u);
    EXPECT_TRUE(first.GetBold());
    EXPECT_FALSE(first.GetItalic());
    // What the cell sets stays; what it does not comes from the prototype.
    EXPECT_EQ(own->GetStyle().GetColor().m_color, 0xFF0000FFu);
    EXPECT_TRUE(own->GetStyle().GetBold());
    EXPECT_TRUE(own->GetStyle().GetItalic());
    // Outside the header the cells keep the defaults, and no cell shares its row's style.
    EXPECT_FALSE(table.GetCell(0, 1)->GetStyle().GetBold());
    EXPECT_FALSE(table.GetRow(0)->GetStyle().GetBold());
    EXPECT_NE(table.GetCell(0, 0)->GetStyleHandle().GetId(),
              table.GetRow(0)->GetStyleHandle().GetId());

    // The copied properties are the cells' own now: a second application keeps them.
    header.m_cell->GetStyle().SetColor(0xFF00FF00, false);
    header.m_cell->GetStyle().SetBold(false);
    // Text properties behave differently from the band background in the test above, which a
    // second application did replace.
    table.ApplyPositionalPrototypes();
    EXPECT_EQ(table.GetCell(0, 0)->GetStyle().GetColor().m_color, 0xFFFF0000u);
    EXPECT_TRUE(table.GetCell(0, 0)->GetStyle().GetBold());
}

TEST(SimpleTable, WritesWidthsCountsAndSettings) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 3, 1);
    // The first member of a width is its kind and the second its value: kind 1 is written as a
    // percentage, kind 2 as a whole number of fortieths, so 72 becomes 72 * 40 = 2880. Column 0 is
    // left unset and comes out as auto.
    table.SetColumnWidth(1, WidthValue{1, 25});
    table.SetColumnWidth(2, WidthValue{2, 72});
    std::vector<std::string> lines = PropertiesOf(table, 0);
    const auto at = std::find(lines.begin(), lines.end(), "[ 145");
    // Must stop the test on failure, because the next step reads the lines after this position.
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
              (std::vector<std::string>{"S - auto", "S - 25%", "I - 2880", "]"}));
    // With flags 0, settings still at their defaults are left out; flag 1 below writes them too.
    const std::vector<std::string> plain = TopLevelKeysOf(table, 0);
    for (const char* absent : {"144", "63", "67", "33"}) {
        EXPECT_EQ(std::count(plain.begin(), plain.end(), absent), 0) << absent;
    }
    for (const char* present : {"143", "142", "146"}) {
        EXPECT_EQ(std::count(plain.begin(), plain.end(), present), 1) << present;
    }
    const std::vector<std::string> all = TopLevelKeysOf(table, 1);
    for (const char* present : {"144", "63", "67", "33"}) {
        EXPECT_EQ(std::count(all.begin(), all.end(), present), 1) << present;
    }
    // Flag 0x10 drops these three keys but keeps the column widths under 145.
    const std::vector<std::string> no_counts = TopLevelKeysOf(table, 0x10);
    for (const char* absent : {"143", "142", "146"}) {
        EXPECT_EQ(std::count(no_counts.begin(), no_counts.end(), absent), 0) << absent;
    }
    EXPECT_EQ(std::count(no_counts.begin(), no_counts.end(), "145"), 1);

    // Halves of a unit go to the even one.
    table.SetColumnWidth(0, WidthValue{2, 10.0125});
    // 10.0125 * 40 is 400.5 and goes down to 400, while 10.0375 * 40 is 401.5 and goes up to 402.
    // Rounding halves upward would give 401 for the first.
    table.SetColumnWidth(1, WidthValue{2, 10.0375});
    lines = PropertiesOf(table, 0);
    const auto widths = std::find(lines.begin(), lines.end(), "[ 145");
    EXPECT_EQ(*(widths + 1), "I - 400");
    EXPECT_EQ(*(widths + 2), "I - 402");

    // A table without columns or rows writes empty arrays before its styles.
    const SimpleTable& empty = *doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    const std::vector<std::string> empty_lines = PropertiesOf(empty, 0);
    // Guards the copy of the first six lines against running past the end.
    ASSERT_GE(empty_lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(empty_lines.begin(), empty_lines.begin() + 6),
              (std::vector<std::string>{"U 143 0", "U 142 0", "[ 145", "]", "[ 146", "]"}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
