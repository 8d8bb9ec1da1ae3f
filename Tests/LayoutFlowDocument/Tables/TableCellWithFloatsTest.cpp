// A table cell whose content floats: laid out with a float manager of its own, which is put back
// on every exit, retried from a copy while its area asks, and bounded by its floats.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Tables/Private/MutableTableCellWithFloats.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;

class TableCellWithFloatsTest : public ::testing::Test {
protected:
    PlacementContext& Context() { return m_setup.m_context; }
    PaginationContext& Pagination() { return m_setup.m_pagination; }
    MutableTableCellWithFloats& Cell(CountingElement::Placing placing,
                                     const PaddingX4& insets = PaddingX4()) {
        CountingElement* content =
            CountingElement::Make(m_manager, Context(), nullptr, std::move(placing));
        return *Context().GetPools().Make<MutableTableCellWithFloats>(Context(), content, insets);
    }
    // A float of the given rectangle registered with the manager that is current.
    void RegisterFloat(std::int32_t id, const IntBox& rect) {
        Pagination().GetPageLayoutContext().PushPlacedBox(TestFixtures::RectFloat(id, rect), 0);
    }

    TestFixtures::PlacementSetUp m_setup;
    SpecificObjectPoolManager<CountingElement> m_manager;
};

TEST_F(TableCellWithFloatsTest, AFloatBelowTheTextBecomesTheCellsBottomMargin) {
    FloatManager* page = &Pagination().GetPageLayoutContext();
    FloatManager* during = nullptr;
    MutableTableCellWithFloats& cell = Cell([&](CountingElement& e, ResultBox& box) {
        during = &Pagination().GetPageLayoutContext();
        RegisterFloat(7, IntBox{100, 50, 300, 950});
        box.Block().m_extents = PaddingX4{0, 0, 2000, 300};
        box.m_last_element = &e;
        box.m_next_element = e.Next();
    });
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    ResultBox box(Pagination().GetOutputHead());
    box.SetPreMove(0, 0);
    cell.PlaceContentImpl(Context(), box);

    // The cell's own manager was in place while the content was placed.
    EXPECT_EQ(during, &cell.GetOwnContext());
    EXPECT_NE(during, page);
    EXPECT_EQ(&Pagination().GetPageLayoutContext(), page);
    EXPECT_EQ(cell.GetOwnContext().m_page_width, 4000);
    EXPECT_EQ(cell.GetOwnContext().m_page_height, 5000);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 300);
    EXPECT_EQ(box.Block().m_extents.m_right, 2000);
    EXPECT_EQ(box.Block().m_padding_extents.m_bottom, 1000 - 300);
    EXPECT_EQ(box.m_overstack_next, nullptr);
    EXPECT_EQ(box.m_last_element, &cell);
}

TEST_F(TableCellWithFloatsTest, TheCellTakesInWhatItsFloatsDrawWhereTheyStand) {
    MutableTableCellWithFloats& cell = Cell([&](CountingElement& e, ResultBox& box) {
        // Placed inside the text's width; its drawing reaches 200 before its place and 2500
        // beyond its right edge, and 100 above its top.
        FloatRegistration registration = TestFixtures::RectFloat(7, IntBox{500, 300, 300, 100});
        registration.m_drawn = IntBox{-200, -100, 3000, 150};
        Pagination().GetPageLayoutContext().PushPlacedBox(registration, 0);
        box.Block().m_extents = PaddingX4{0, 0, 2000, 500};
        box.m_last_element = &e;
        box.m_next_element = e.Next();
    });
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    ResultBox box(Pagination().GetOutputHead());
    box.SetPreMove(0, 0);
    cell.PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.Block().m_extents.m_right, 500 - 200 + 3000);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 500);
    EXPECT_EQ(box.Block().m_padding_extents.m_bottom, 0);
}

// A float placed over the first 300 units of the content whose drawing reaches 900, beside text
// 500 high, in a cell of insets 40: the cell's bottom padding takes the cell down to the drawing's
// end, 900 below the content's top, so that the next row starts below it.
TEST_F(TableCellWithFloatsTest, AFloatDrawingBelowItsRectangleGrowsTheCellToIt) {
    const std::int32_t inset = 40;
    MutableTableCellWithFloats& cell = Cell(
        [&](CountingElement& e, ResultBox& box) {
            FloatRegistration registration =
                TestFixtures::RectFloat(7, IntBox{inset, inset, 1000, 300});
            registration.m_drawn = IntBox{0, 0, 1000, 900};
            Pagination().GetPageLayoutContext().PushPlacedBox(registration, 0);
            box.Block().m_extents = PaddingX4{0, 0, 2000, 500};
            box.m_last_element = &e;
            box.m_next_element = e.Next();
        },
        PaddingX4{inset, inset, inset, inset});
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    ResultBox box(Pagination().GetOutputHead());
    box.SetPreMove(0, 0);
    cell.PlaceContentImpl(Context(), box);
    // The content's bottom below the top inset, and the drawing's overhang below it.
    EXPECT_EQ(box.Block().m_extents.m_bottom, inset + 500);
    EXPECT_EQ(box.Block().m_padding_extents.m_bottom, 900 - 500);
}

TEST_F(TableCellWithFloatsTest, ThePagesFloatManagerComesBackAfterAThrow) {
    FloatManager* page = &Pagination().GetPageLayoutContext();
    MutableTableCellWithFloats& cell = Cell([](CountingElement&, ResultBox&) {
        RaiseLayoutAssert("cell content", 1, "test", "Place");
    });
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    ResultBox box(Pagination().GetOutputHead());
    EXPECT_THROW(cell.PlaceContentImpl(Context(), box), LayoutAssertException);
    EXPECT_EQ(&Pagination().GetPageLayoutContext(), page);
    EXPECT_NE(&cell.GetOwnContext(), page);
}

TEST_F(TableCellWithFloatsTest, ARetryOfTheAreaPlacesACopyOfTheContentAgain) {
    std::int32_t placements = 0;
    std::vector<const CountingElement*> placed;
    MutableTableCellWithFloats& cell = Cell(
        [&](CountingElement& e, ResultBox& box) {
            placed.push_back(&e);
            if (++placements == 1) {
                Pagination().GetPageLayoutContext().m_flags |= FloatManager::kRetryRequested;
            }
            box.Block().m_extents = PaddingX4{0, 0, 500, 200};
            box.m_last_element = &e;
            box.m_next_element = e.Next();
        },
        PaddingX4{40, 0, 60, 0});
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    ResultBox box(Pagination().GetOutputHead());
    box.SetPreMove(0, 0);
    cell.PlaceContentImpl(Context(), box);
    EXPECT_EQ(placements, 2);
    EXPECT_EQ(cell.GetOwnContext().m_flags & FloatManager::kRetryRequested, 0u);
    // The second attempt placed the copy taken before the first.
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_NE(placed[0], placed[1]);
    // The content lies at the left inset.
    EXPECT_EQ(box.Block().m_extents.m_right, 540);
}

TEST_F(TableCellWithFloatsTest, ARetriedAreaCountsWhatItsContentCountedOnce) {
    // The content counts a note reference and a line each time it is placed; its first
    // placement asks for another attempt.
    std::int32_t placements = 0;
    MutableTableCellWithFloats& cell = Cell([&](CountingElement& e, ResultBox& box) {
        ++Pagination().m_placement.m_footnote_counter;
        ++Pagination().m_reference_count;
        ++Pagination().GetCounters().m_lines[0];
        if (++placements == 1) {
            Pagination().GetPageLayoutContext().m_flags |= FloatManager::kRetryRequested;
        }
        box.Block().m_extents = PaddingX4{0, 0, 500, 200};
        box.m_last_element = &e;
        box.m_next_element = e.Next();
    });
    Pagination().m_placement.m_footnote_counter = 3;
    Pagination().m_reference_count = 5;
    const std::int32_t lines = Pagination().GetCounters().m_lines[0];
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    ResultBox box(Pagination().GetOutputHead());
    box.SetPreMove(0, 0);
    cell.PlaceContentImpl(Context(), box);
    EXPECT_EQ(placements, 2);
    EXPECT_EQ(Pagination().m_placement.m_footnote_counter, 4);
    EXPECT_EQ(Pagination().m_reference_count, 6);
    EXPECT_EQ(Pagination().GetCounters().m_lines[0], lines + 1);
}

TEST_F(TableCellWithFloatsTest, FloatsLeftOverArePlacedFirstAndContentWaitsForThem) {
    std::int32_t content_placed = 0;
    MutableTableCellWithFloats& cell = Cell([&](CountingElement& e, ResultBox& box) {
        ++content_placed;
        box.m_last_element = &e;
        box.m_next_element = e.Next();
    });
    // A float that never fits stays pending: the content waits, and the cell goes on.
    cell.GetOwnContext().m_carried =
        CountingElement::Make(m_manager, Context(), nullptr, [](CountingElement& e, ResultBox& b) {
            b.m_overstack_next = &e;
            b.m_flags |= ResultBox::kOOBContent;
        });
    Context().m_bounds = PaddingX4{0, 0, 4000, 5000};
    {
        ResultBox box(Pagination().GetOutputHead());
        box.SetPreMove(0, 0);
        cell.PlaceContentImpl(Context(), box);
        EXPECT_EQ(content_placed, 0);
        EXPECT_EQ(box.m_overstack_next, &cell);
        EXPECT_NE(cell.GetOwnContext().m_carried, nullptr);
    }
    // Once it fits, the content follows on the same area.
    cell.GetOwnContext().m_carried =
        CountingElement::Make(m_manager, Context(), nullptr, TestFixtures::FixedShape({}));
    ResultBox box(Pagination().GetOutputHead());
    box.SetPreMove(0, 0);
    cell.PlaceContentImpl(Context(), box);
    EXPECT_EQ(content_placed, 1);
    EXPECT_EQ(box.m_overstack_next, nullptr);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
