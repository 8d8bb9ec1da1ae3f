// The columns of a layout-time section: shares of the free width, fixed columns that do not fit,
// the single default column and pages whose margins leave no width.
#include <gtest/gtest.h>

#include <vector>

#include "Layout/FlowDocument/Pagination/Private/SectionColumns.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
namespace Layout {
namespace {

Column Asked(double percentage, double width, double space_after) {
    Column column;
    column.SetPercentageWidth(percentage);
    column.SetWidth(width);
    column.SetSpaceAfter(space_after);
    return column;
}

// A 612 pt page with the margins given in points.
SimpleSectionDescription Page(double left, double right) {
    SimpleSectionDescription page;
    page.SetPageWidth(612);
    page.SetMargins(left, 72, right, 72);
    return page;
}

struct Expected {
    double m_width;
    double m_space_after;
};

TEST(SectionColumns, ShareTheFreeWidthAndKeepFixedColumns) {
    struct Case {
        const char* m_name;
        double m_left;
        double m_right;
        std::vector<Column> m_requested;
        std::vector<Expected> m_columns;
    };
    const std::vector<Case> cases = {
        {"two shares, 18 pt gaps",
         72,
         72,
         {Asked(1, 0, 18), Asked(1, 0, 18)},
         {{225, 18}, {225, 0}}},
        {"no column asked", 72, 72, {}, {{468, 0}}},
        {"fixed then share", 72, 72, {Asked(0, 100, 10), Asked(1, 0, 0)}, {{100, 10}, {358, 0}}},
        {"shares 1 and 3", 72, 72, {Asked(1, 0, 0), Asked(3, 0, 0)}, {{117, 0}, {351, 0}}},
        // A fixed column wider than the page's width is not taken and adds nothing.
        {"too wide first", 72, 72, {Asked(0, 500, 0), Asked(1, 0, 0)}, {{468, 0}}},
        {"too wide second", 72, 72, {Asked(0, 400, 20), Asked(0, 100, 0)}, {{400, 0}}},
        {"margins past the page", 400, 400, {Asked(1, 0, 18)}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        const SimpleSectionDescription page = Page(c.m_left, c.m_right);
        std::vector<Column> columns;
        BuildColumns(page, ColumnsView{c.m_requested.data(), c.m_requested.size()}, columns);
        ASSERT_EQ(columns.size(), c.m_columns.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].GetWidth(), c.m_columns[i].m_width) << i;
            EXPECT_EQ(columns[i].GetSpaceAfter(), c.m_columns[i].m_space_after) << i;
            EXPECT_EQ(columns[i].GetPercentageWidth(), 0) << i;
        }
    }
}

TEST(SectionColumns, SharesEndOnWholeUnits) {
    const SimpleSectionDescription page = Page(72, 72);
    const std::vector<Column> requested = {Asked(1, 0, 0), Asked(1, 0, 0), Asked(1, 0, 0)};
    std::vector<Column> columns;
    BuildColumns(page, ColumnsView{requested.data(), requested.size()}, columns);
    ASSERT_EQ(columns.size(), 3u);
    // 18720 units in three: 6240 each, 156 pt.
    EXPECT_EQ(columns[0].GetWidth(), 156);
    const std::vector<Column> odd = {Asked(1, 0, 0), Asked(2, 0, 0)};
    BuildColumns(page, ColumnsView{odd.data(), odd.size()}, columns);
    // 18720 / 3 = 6240 and 12480 units.
    EXPECT_EQ(columns[0].GetWidth() * 40, 6240);
    EXPECT_EQ(columns[1].GetWidth() * 40, 12480);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
