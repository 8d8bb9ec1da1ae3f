// The layout-time paragraph: what it takes from its node and the paragraph before it, its copies,
// and its placement into an area: the break before it, the lines it commits, their break marks,
// the continuation on the next area and the spacing against its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/impl/LineBuilder.h"
#include "Layout/FlowDocument/impl/MutableParagraph.h"
#include "Layout/FlowDocument/impl/ParagraphStyle.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"
#include "Layout/FlowDocument/impl/SimpleParagraph.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Takes layout-time paragraphs made from document nodes through creation, cloning and placement
// without laying out a whole document. A test adds a SimpleParagraph to the document, turns it
// into a MutableParagraph against the shared context, and reads either its links and state or,
// after PlaceContentImpl, the flags and next-element pointers left in the result box. The
// context's bounds and axis state and the box's starting flags are the inputs of a placement, so a
// test changes them before that call.
class ParagraphPlacementTest : public ::testing::Test {
protected:
    ParagraphPlacementTest() {
        m_box.SetPreMove(0, 0);
        // Drops the calls recorded during set-up, so that a later Take shows what the placement
        // itself wrote.
        m_output.Take();
        Context().m_bounds = PaddingX4(0, 0, 24000, 30000);
    }

    PlacementContext& Context() { return m_setup.m_context; }
    // Passing the previous mutable element also links the two: its Next() then gives the new
    // paragraph. Null comes back when the node yields no mutable element, so callers assert on the
    // result before using it.
    MutableParagraph* Make(SimpleParagraph& node, iMutableElement* previous = nullptr) {
        iMutableElement* made = node.AsMutable(previous, &Context());
        return made != nullptr ? made->As<MutableParagraph>() : nullptr;
    }
    // The signals written, in order.
    Calls Signals() {
        Calls signals;
        for (const std::string& call : m_output.GetCalls()) {
            if (call.rfind("HandleSignal", 0) == 0) {
                signals.push_back(call.substr(std::string("HandleSignal ").size()));
            }
        }
        return signals;
    }

    // The members below are built in this order and depend on it: the set-up needs the document,
    // the stream writes to the recorder, and the box writes to the stream.
    SimpleFlowDocument m_document;
    TestFixtures::PlacementSetUp m_setup{&TestFixtures::WithoutBuiltInFonts(m_document)};
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    ResultBox m_box{m_stream};
};

TEST_F(ParagraphPlacementTest, TakesThePreviousParagraphsStyleAndBorderAndCopiesItsState) {
    SimpleParagraph* first = m_document.AddParagraph();
    first->AddTextRun("one");
    // These values lead to the 35 expected of the second paragraph: the full double edge is 3 * 20
    // = 60 thick, and half of that, 30, is added to the offset of 5.
    iBoxBorder& borders = first->GetStyle().GetMutableBorders();
    borders.SetStyle(eDownDir, 1);
    borders.SetThickness(eDownDir, 20);
    borders.SetOffset(eDownDir, 5);
    SimpleParagraph* second = m_document.AddParagraph();

    MutableParagraph* a = Make(*first);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPreviousStyle(), nullptr);
    EXPECT_FALSE(a->IsEmptyParagraph());
    // No mutable paragraph exists for the second node yet, so Next() still gives the document
    // node. Once b is made behind a, the same call gives b.
    EXPECT_EQ(a->Next(), second);
    ASSERT_NE(a->GetLineBuilder(), nullptr);
    // The chain runs from the paragraph to its line builder and from there into the document's own
    // runs.
    EXPECT_EQ(a->FirstChild(), a->GetLineBuilder());
    EXPECT_EQ(a->GetLineBuilder()->GetCurrentElement(), first->FirstChild());

    // The second takes the first's style and where its double bottom edge (three times 20)
    // ends: 5 + 30.
    MutableParagraph* b = Make(*second, a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Next(), b);
    EXPECT_EQ(b->GetPreviousStyle(), &first->GetStyle());
    EXPECT_EQ(b->GetPreviousBorderOffset(), 35);
    EXPECT_TRUE(b->IsEmptyParagraph());
    EXPECT_EQ(b->GetHeadingPage(), -1);

    a->m_line_limit = 2;
    a->m_own_flags = 0x8;
    iMutableElement* copied = a->Clone(Context(), nullptr);
    MutableParagraph* copy = copied->As<MutableParagraph>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_line_limit, 2);
    EXPECT_EQ(copy->m_own_flags, 0x8u);
    ASSERT_NE(copy->GetLineBuilder(), nullptr);
    // With a builder of its own, the copy can move on through the text without moving the
    // original's position.
    EXPECT_NE(copy->GetLineBuilder(), a->GetLineBuilder());
    // The document part of the chain is shared.
    EXPECT_EQ(copy->GetLineBuilder()->GetCurrentElement(), first->FirstChild());
}

TEST_F(ParagraphPlacementTest, PageBreakBeforeAfterACommittedLineWaitsForTheNextPage) {
    SimpleParagraph* node = m_document.AddParagraph();
    node->AddTextRun("text");
    node->GetStyle().SetPageBreakBefore(true);
    MutableParagraph* paragraph = Make(*node);
    // Stands for lines already committed, which is what makes the break before wait instead of
    // being met on the spot.
    m_setup.m_pagination.GetCounters().m_lines[1] = 3;
    // This bit is set beforehand to show that the call adds to the flags: 0x1418 is this 0x8 plus
    // 0x1410 from the placement.
    m_box.m_flags = 0x8;
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, 0x1418u);
    // The paragraph names itself as the next element, so the whole of it is taken up again on the
    // next page.
    EXPECT_EQ(m_box.m_overstack_next, paragraph);
    EXPECT_TRUE(paragraph->IsMarked());
    EXPECT_EQ(m_output.Take(), Calls{});
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 0);
}

TEST_F(ParagraphPlacementTest, AFirstLineThatDoesNotFitPlacesNothing) {
    SimpleParagraph* node = m_document.AddParagraph();
    node->AddTextRun("text");
    // A bottom of 0 leaves no height, so not even one line fits.
    Context().m_bounds = PaddingX4(0, 0, 24000, 0);
    MutableParagraph* paragraph = Make(*node);
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, ResultBox::kDiscardable);
    EXPECT_EQ(m_box.m_overstack_next, paragraph);
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 0);
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_page, 0);
    EXPECT_TRUE(paragraph->m_continued);
    // The builder still stands at the first run, so no text is lost and the next placement starts
    // with the same line.
    EXPECT_EQ(paragraph->GetLineBuilder()->GetCurrentElement(), node->FirstChild());
}

TEST_F(ParagraphPlacementTest, AnAreaThatEndsTakesTheRestAwayAndLaterPlacementsDoNothing) {
    SimpleParagraph* node = m_document.AddParagraph();
    node->AddTextRun("text");
    Context().m_bounds = PaddingX4(0, 0, 24000, 0);
    // Index 1 is the down axis. The room is as short as in the test before, but with this state
    // the paragraph is not offered for continuation: both next pointers stay null and the line
    // builder is gone.
    Context().m_axis_state[1] = ResultBox::kAreaEnds;
    MutableParagraph* paragraph = Make(*node);
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, ResultBox::kCannotPlace);
    EXPECT_EQ(m_box.m_last_element, paragraph);
    EXPECT_EQ(m_box.m_next_element, nullptr);
    EXPECT_EQ(m_box.m_overstack_next, nullptr);
    EXPECT_EQ(paragraph->GetLineBuilder(), nullptr);

    // A known flag shows that the second call leaves the box as it found it.
    m_box.m_flags = 0x8;
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, 0x8u);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
