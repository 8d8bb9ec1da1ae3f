// Cell content measured by a trial placement: the factors of the two flags, the side values,
// and a page placement state that the trial leaves as it was.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Tables/Private/CellMeasurement.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestFixtures::FakeLeaf;

// A table and its cell with the values a test sets.
struct FakeCellTable final : public iMeasuredTable, public iMeasuredCell {
    double Measure() const override { return m_measure; }
    iConstElement* Content() const override { return m_content; }
    // Left and right are the sides a width needs. A request for another side yields 99 points, or
    // 3960 units, which would throw the expected widths far off.
    double SideValue(std::uint8_t direction) const override {
        return direction == eLeftDir ? m_left : direction == eRightDir ? m_right : 99;
    }
    bool HoldsFloats() const override { return m_floats; }
    double m_measure = 10;
    double m_left = 1.0;
    double m_right = 0.5;
    iConstElement* m_content = nullptr;
    bool m_floats = false;
};

// Runs trials against one live page state. Context and Pagination return references into the
// setup, so what a leaf changes while it is placed is what the tests read back afterwards.
class CellMeasurementTest : public ::testing::Test {
protected:
    // The document's address is taken here, so m_doc must stay declared ahead of m_setup: members
    // are built in declaration order.
    CellMeasurementTest() : m_setup(&TestFixtures::WithoutBuiltInFonts(m_doc)) {}
    PlacementContext& Context() { return m_setup.m_context; }
    PaginationContext& Pagination() { return m_setup.m_pagination; }
    // Content that records an extent of 500, takes 300 across and changes the page state, or
    // that cannot be placed.
    iConstElement* Content(bool refuses) {
        SimpleGroup* holder = m_doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
        // The function runs when the leaf is placed, not here, so the flag is captured by value;
        // the parameter is gone by then.
        return holder->Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager,
                                        [this, refuses](CountingElement& e, ResultBox& box) {
                                            // Both state fields change before the refusal is
                                            // decided, so a failed trial has as much to undo as a
                                            // successful one.
                                            Pagination().m_placement.m_recorded_extent = 500;
                                            Pagination().m_placement.m_footnote_counter = 77;
                                            if (refuses) {
                                                box.SetCannotPlace(10, 0);
                                                return;
                                            }
                                            // Kept below the recorded 500, so the result shows
                                            // which of the two widths was used.
                                            box.Block().m_extents = PaddingX4{0, 0, 300, 20};
                                            box.m_last_element = &e;
                                        });
    }

    SimpleFlowDocument m_doc;
    TestFixtures::PlacementSetUp m_setup;
    SpecificObjectPoolManager<CountingElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

TEST_F(CellMeasurementTest, TheFlagsGiveTheFactorOfTheTablesMeasure) {
    struct Case {
        bool m_first;
        bool m_second;
        std::int32_t m_width;
    };
    // 10 pt times the factor, plus 1.5 pt of sides.
    const Case cases[] = {{true, true, 800 + 60},
                          {false, true, 600 + 60},
                          {true, false, 600 + 60},
                          {false, false, 400 + 60}};
    FakeCellTable cell;
    ResultBox box(m_stream);
    for (const Case& c : cases) {
        // The fake is table and cell at once. Widths are in fortieths of a point: 10 points are
        // 400, each true flag adds half of that, and the sides add (1.0 + 0.5) * 40 = 60. One flag
        // therefore gives 600 + 60.
        EXPECT_EQ(MeasureCellContent(cell, cell, c.m_first, c.m_second, Context(), box), c.m_width)
            << c.m_first << c.m_second;
    }
    // Halves round to even.
    cell.m_measure = 0;
    // 0.0125 * 40 = 0.5, which goes to the even 0; rounding halves up would give 1.
    cell.m_left = 0.0125;
    cell.m_right = 0;
    EXPECT_EQ(MeasureCellContent(cell, cell, false, false, Context(), box), 0);
}

TEST_F(CellMeasurementTest, ATrialTakesTheWiderOfWhatWasRecordedAndPlacedAndLeavesNoTrace) {
    for (const bool refuses : {false, true}) {
        FakeCellTable cell;
        // With measure and sides at zero the result is the content's width alone: the larger of
        // 500 recorded and 300 placed, or just the recorded 500 when placement is refused.
        cell.m_measure = 0;
        cell.m_left = 0;
        cell.m_right = 0;
        cell.m_content = Content(refuses);
        // Start values unlike the leaf's 77 and 500, so a state that was not put back shows up.
        Pagination().m_placement.m_footnote_counter = 5;
        Pagination().m_placement.m_recorded_extent = 9;
        Context().m_bounds = PaddingX4{40, 0, 40, 100};
        ResultBox box(m_stream);
        EXPECT_EQ(MeasureCellContent(cell, cell, true, false, Context(), box), 500) << refuses;
        EXPECT_EQ(Pagination().m_placement.m_footnote_counter, 5) << refuses;
        EXPECT_EQ(Pagination().m_placement.m_recorded_extent, 9) << refuses;
        // The caller's box must come back without the trial's content, or a measurement would
        // leave a placed child behind.
        EXPECT_FALSE(box.Block().m_child.IsValid());
        EXPECT_EQ(Context().m_bounds.m_left, 40);
    }
}

TEST_F(CellMeasurementTest, InTheOlderLayoutACellWithFloatsIsMeasuredThroughItsAreaAsPlaced) {
    // Content 500 wide with a float 1000 points wide after it. Measured through the area that
    // lays out the cell's floats, under the trial's marks, the float is not made and the width is
    // the content's, as the plain trial gives it.
    m_doc.EnterLayoutMode1();
    FakeCellTable cell;
    FloatManager* during = nullptr;
    // Taken before the trials: the page's own manager, against which the one the leaf sees is
    // compared.
    FloatManager* const page = &Pagination().GetPageLayoutContext();
    SimpleGroup* holder = m_doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    holder->Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager,
                             [&](CountingElement& e, ResultBox& box) {
                                 during = &Pagination().GetPageLayoutContext();
                                 Pagination().m_placement.m_recorded_extent = 500;
                                 box.Block().m_extents = PaddingX4{0, 0, 300, 20};
                                 box.m_last_element = &e;
                             });
    SimpleFloatingBox* aside = SimpleFloatingBox::Create(*holder, ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    SimpleBox* wide = aside->AddBox(ChildPosition::AtEnd());
    // 1000 points are 40000 units, so the float would swamp the content's 500 if it were made.
    wide->SetWidth(1000);
    wide->SetHeight(10);
    cell.m_content = holder;
    cell.m_measure = 0;
    ResultBox box(m_stream);
    const std::int32_t plain = MeasureCellContent(cell, cell, false, false, Context(), box);
    // Without floats the leaf is placed directly under the page's manager. Setting the flag
    // switches to another manager, and the width must not change with it.
    EXPECT_EQ(during, page);
    cell.m_floats = true;
    EXPECT_EQ(MeasureCellContent(cell, cell, false, false, Context(), box), plain);
    EXPECT_NE(during, page);
    // The sides keep their defaults in this test, hence the 60; the recorded 500 again beats the
    // 300 placed.
    EXPECT_EQ(plain, 500 + 60);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
