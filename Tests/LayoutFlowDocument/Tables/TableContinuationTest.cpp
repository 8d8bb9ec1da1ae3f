// How a table goes on on the next page: a row that does not fit for want of height, and a row
// split at the page end, leave the table as its box's out-of-band continuation; the rows' own
// placement positions each row at once and grows the table by it.
#include <gtest/gtest.h>

#include <string>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/TableRowPlacer.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;

// Runs the action and turns the outcome into a string that can be compared with the text of the
// expected check. Only LayoutAssertException is caught, so another exception leaves the helper and
// fails the calling test. An action that passes yields "no failure", which matches none of the
// expected texts.
template <class tRun>
std::string FailedCheck(tRun run) {
    try {
        run();
    } catch (const LayoutAssertException& e) {
        return e.GetMessage();
    }
    return "no failure";
}

// Gives each test a fresh three-row, two-column table and one MutableTable over it. The tests call
// the continuation handlers directly on that element, so no page is laid out and every input box
// is filled by hand.
class TableContinuationTest : public ::testing::Test {
protected:
    TableContinuationTest() {
        m_table =
            m_setup.m_document.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        for (std::uint32_t y = 0; y < 3; ++y) {
            SimpleTableRow* row = m_table->AddRow(ChildPosition::AtEnd());
            row->AddCell(WidthValue());
            row->AddCell(WidthValue());
        }
        m_element = m_setup.m_context.GetPools().Make<MutableTable>(m_setup.m_context, *m_table);
    }

    // A copy of the row cursor, as a row's continuation.
    MutableTableRow* RowCopy() {
        return m_element->m_row_cursor->Clone(m_setup.m_context, nullptr)->As<MutableTableRow>();
    }

    // The stream outlives the boxes that the elements of the pools hold.
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    // Members are destroyed in reverse order of declaration, so the set-up with its pools goes
    // before the stream, and the stream before the handler it was given. Moving this member above
    // the stream would turn that around.
    TestFixtures::PlacementSetUp m_setup;
    SimpleTable* m_table = nullptr;
    MutableTable* m_element = nullptr;
};

TEST_F(TableContinuationTest, ARowSplitAtThePageEndBecomesTheRowCursor) {
    // The clone is a different object from the current cursor, so the pointer comparison below
    // shows that the cursor was really replaced.
    MutableTableRow* rest = RowCopy();
    ResultBox parent(m_stream);
    ResultBox child(m_stream);
    child.m_overstack_next = rest;
    PlacementState state(m_setup.m_context);
    // The link moves up one level: the child's continuation becomes the table's row cursor, the
    // child's own link is cleared, and the parent box gets the table itself as its continuation.
    EXPECT_EQ(m_element->HandleOOBContent(state, parent, child, 0), nullptr);
    EXPECT_EQ(m_element->m_row_cursor, rest);
    EXPECT_EQ(child.m_overstack_next, nullptr);
    EXPECT_EQ(parent.m_overstack_next, m_element);
    EXPECT_TRUE(parent.HasOOBContent());
    EXPECT_TRUE(m_element->IsMarked());
}

TEST_F(TableContinuationTest, ASplitRowMustContinueAsARowOfARowLeft) {
    SpecificObjectPoolManager<CountingElement> manager;
    ResultBox parent(m_stream);
    ResultBox child(m_stream);
    PlacementState state(m_setup.m_context);
    child.m_overstack_next = CountingElement::Make(manager, m_setup.m_context, nullptr);
    // The continuation must first of all be a table row. A CountingElement is not one, so the call
    // fails before the row index matters.
    EXPECT_EQ(FailedCheck([&] { m_element->HandleOOBContent(state, parent, child, 0); }),
              "oob_next");
    child.m_overstack_next = RowCopy();
    // Three rows have the indices 0 to 2, so 3 is the first index past the end. The continuation
    // is a proper row this time, which leaves the index as the reason for the failure.
    m_element->m_row_cursor->m_current_row = 3;
    EXPECT_EQ(FailedCheck([&] { m_element->HandleOOBContent(state, parent, child, 0); }),
              "m_current_row->IsValid()");
}

TEST_F(TableContinuationTest, OnlyARowShortOfHeightCarriesTheTableOn) {
    SpecificObjectPoolManager<CountingElement> manager;
    PlacementState state(m_setup.m_context);
    ResultBox table_box(m_stream);
    state.m_result_box = &table_box;
    struct Case {
        const char* m_name;
        // Index 0 is the missing width and index 1 the missing height, as the case names below
        // show.
        std::int32_t m_shortfall[2];
        bool m_row_next;
        bool m_continues;
    };
    const Case cases[] = {
        {"short of width only", {100, 0}, true, false},
        {"short of height without a continuation", {0, 100}, false, false},
        {"short of height", {0, 100}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        // All cases share one table box, so its link and flags are cleared first. Otherwise a case
        // that continues the table would leak its result into the one after it.
        table_box.m_overstack_next = nullptr;
        table_box.m_flags = 0;
        ResultBox child(m_stream);
        child.m_shortfall[0] = c.m_shortfall[0];
        child.m_shortfall[1] = c.m_shortfall[1];
        child.m_next_element = c.m_row_next ? m_element->m_row_cursor : nullptr;
        EXPECT_EQ(m_element->HandleNonPlacement(state, child), nullptr);
        EXPECT_EQ(table_box.HasOOBContent(), c.m_continues);
        EXPECT_EQ(table_box.m_overstack_next, c.m_continues ? m_element : nullptr);
    }
    // A height shortfall whose next element is not a table row is a failed check, not a quiet end
    // of the table.
    ResultBox child(m_stream);
    child.m_shortfall[1] = 100;
    child.m_next_element = CountingElement::Make(manager, m_setup.m_context, nullptr);
    EXPECT_EQ(FailedCheck([&] { m_element->HandleNonPlacement(state, child); }),
              "child.Next()->AsConst<MutableTableRow>()");
}

TEST_F(TableContinuationTest, RowsGrowTheTableAndAWithdrawnRowKeepsTheForcedPlacement) {
    // The 30 handed to the placer shows up in the height below: 500 for the row plus 2 * 30 gives
    // the expected bottom of 560. The width stays at the row's 4000.
    TableRowPlacer placer(*m_element, 30);
    PlacementState state(m_setup.m_context);
    ResultBox table_box(m_stream);
    state.m_result_box = &table_box;
    state.m_position_axis[0] = state.m_position_axis[1] = true;
    ResultBox row(m_stream);
    row.Block().m_extents = PaddingX4{0, 0, 4000, 500};
    placer.PositionChild(state, row);
    placer.GrowByChild(state, row);
    EXPECT_EQ(table_box.Block().m_extents.m_right, 4000);
    EXPECT_EQ(table_box.Block().m_extents.m_bottom, 560);
    EXPECT_EQ(m_element->m_rows_placed, 1u);
    EXPECT_FALSE(placer.SavesChildren(state));
    EXPECT_TRUE(placer.ReleasesForceFirst(1));
    // The argument is the same 1 as in the call before, so the changed answer comes from this flag
    // on the row cursor alone.
    m_element->m_row_cursor->m_withdrawn = true;
    EXPECT_FALSE(placer.ReleasesForceFirst(1));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
