// The layout-time element of recorded drawing: the figure marker around the drawing and the
// children, the drawing left out where it does not fit, copies, and the box of an aligned figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFixedContentElement.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFixedContentElement.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// What the child block of the children writes: its moves to and from its origin around its
// content (the child's signal) and its reports.
const char* const kChildBlock[5] = {"MoveRelative 0 0", "MarkRefPosition 15 0 0 0 0",
                                    "HandleSignal \"child\"", "OnBoundingBox 0 0 0 0 0",
                                    "MoveRelative 0 0"};

// Checks how recorded drawing is replayed as a figure, and when a node wraps that figure in a box.
// The fixture's tests build the layout element directly from a recorded line, place it into a
// result box and compare the calls that reach the recording handler. The creation tests start from
// a document node instead and look at what AsMutable makes of its margins, alignment and bounds.
// Stream and result box are built on the members declared before them, so their order in the
// fixture must hold.
class FixedContentPlacementTest : public ::testing::Test {
protected:
    FixedContentPlacementTest() {
        m_box.SetPreMove(0, 0);
        // Drops whatever has been recorded during set-up, so a test's first Take returns only the
        // calls of its own element.
        m_output.Take();
        m_drawing.LineRelative(30, 40);
        Context().m_bounds = PaddingX4(0, 0, 1000, 1000);
    }

    PlacementContext& Context() { return m_setup.m_context; }

    // An element of the drawing, 30 by 40 units from its origin, and the given children.
    MutableFixedContentElement* Make(iMutableElement* content = nullptr) {
        // The element refers to the drawing recorded in the fixture, so the line must be recorded
        // before this is called; the constructor does that. The extent of 30 by 40 matches the
        // line, and the offsets 5 and -6 differ in size and sign so that a swapped axis would
        // show.
        return Context().GetPools().Make<MutableFixedContentElement>(
            Context(), static_cast<const ContentBufferSink&>(m_drawing).SavedStream(false),
            PaddingX4(0, 0, 30, 40), 5, -6, content, nullptr, StringRef("fig1"));
    }

    // A child that signals "child" and is placed.
    CountingElement* Child() {
        // Naming itself as the last element with no next one tells the parent that the child is
        // complete.
        return CountingElement::Make(m_children, Context(), nullptr,
                                     [](CountingElement& e, ResultBox& box) {
                                         box.Block().HandleSignal("child");
                                         box.m_last_element = &e;
                                         box.m_next_element = nullptr;
                                     });
    }

    TestFixtures::PlacementSetUp m_setup;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    ResultBox m_box{m_stream};
    ContentBufferSink m_drawing;
    SpecificObjectPoolManager<CountingElement> m_children;
};

// The move by 5, -6 is undone by -5, 6 straight after the drawing and before the children, so the
// offset shifts the drawing alone and the children start from the figure's origin. Both stand
// between the begin and end tags.
TEST_F(FixedContentPlacementTest, TheFigureHoldsTheShiftedDrawingThenTheChildren) {
    MutableFixedContentElement* element = Make(Child());
    EXPECT_EQ(element->GetTypeMask(), iMutableElement::kTypeMask);
    // The recorded drawing is not put in the element's own buffer, which stays empty.
    EXPECT_EQ(element->GetOwnBuffer().GetElementCount(), 0u);
    element->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_output.Take(),
              (Calls{"BeginTag \"<<Figure::fig1>>\"", "MoveRelative 5 -6", "LineRelative 30 40",
                     "MoveRelative -5 6", kChildBlock[0], kChildBlock[1], kChildBlock[2],
                     kChildBlock[3], kChildBlock[4], "EndTag \"<<Figure::fig1>>\""}));
    EXPECT_EQ(m_box.m_flags & ResultBox::kCannotPlace, 0u);
    EXPECT_EQ(m_box.m_last_element, element);
    EXPECT_EQ(m_box.m_next_element, nullptr);
}

TEST_F(FixedContentPlacementTest, ADrawingThatDoesNotFitStillPlacesItsChildren) {
    // The drawing is 40 high and the room only 10, so it cannot fit; the width is no obstacle.
    Context().m_bounds = PaddingX4(0, 0, 1000, 10);
    MutableFixedContentElement* element = Make(Child());
    MutableFixedContentElement* after = Make();
    element->SetSibling(after);
    element->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_output.Take(), (Calls{"BeginTag \"<<Figure::fig1>>\"", kChildBlock[0],
                                      kChildBlock[1], kChildBlock[2], kChildBlock[3],
                                      kChildBlock[4], "EndTag \"<<Figure::fig1>>\""}));
    // The flag reports the missing drawing, yet the element counts as placed and names its sibling
    // as next. The flow can thus go on past a figure that is too large.
    EXPECT_NE(m_box.m_flags & ResultBox::kCannotPlace, 0u);
    EXPECT_EQ(m_box.m_last_element, element);
    EXPECT_EQ(m_box.m_next_element, after);
}

// Equal data pointers show that the recorded calls are shared, not duplicated. Children are cloned
// instead, since each copy places its own.
TEST_F(FixedContentPlacementTest, ACopySharesTheDrawingAndCopiesTheChildren) {
    CountingElement* child = Child();
    MutableFixedContentElement* element = Make(child);
    auto* copy = static_cast<MutableFixedContentElement*>(element->Clone(Context(), nullptr));
    EXPECT_NE(copy, element);
    EXPECT_EQ(copy->GetRecordedElements().GetData(), element->GetRecordedElements().GetData());
    EXPECT_EQ(copy->GetRecordedElements().GetCount(), element->GetRecordedElements().GetCount());
    EXPECT_EQ(copy->GetExtent().m_bottom, 40);
    EXPECT_EQ(copy->GetOffsetX(), 5);
    EXPECT_EQ(copy->GetOffsetY(), -6);
    EXPECT_EQ(copy->GetMarker(), StringRef("fig1"));
    ASSERT_NE(copy->FirstChild(), nullptr);
    EXPECT_NE(copy->FirstChild(), child);
    // Marking through the copy must reach the copy's child alone. The original's child staying
    // unmarked proves that the two trees are separate.
    copy->KeepChildrenAlive();
    EXPECT_TRUE(MutableOf(copy->FirstChild())->IsMarked());
    EXPECT_FALSE(child->IsMarked());
}

// Follows one node through two conversions, first without margins and then with stored bounds and
// margins. A second node after it shows who carries the link to the next sibling.
TEST(FixedContentCreation, ANodeMakesAFigureOfItsMeasuredDrawingBoxedWhenItHasMarginsOnBothAxes) {
    SimpleFlowDocument doc;
    TestFixtures::PlacementSetUp setup(&TestFixtures::WithoutBuiltInFonts(doc));
    DocumentSection& section = doc.GetCurrentSection();
    auto* node = section.Create<SimpleFixedContentElement>(ChildPosition::AtEnd());
    node->GetContentBuffer().RectRelative(10, 20, 100, 50);
    node->SetAlias("fig");
    auto* after = section.Create<SimpleFixedContentElement>(ChildPosition::AtEnd());
    // Without a placement context the node makes nothing and returns null.
    EXPECT_EQ(node->AsMutable(nullptr, nullptr), nullptr);
    auto* figure =
        dynamic_cast<MutableFixedContentElement*>(node->AsMutable(nullptr, &setup.m_context));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetExtent().m_right, 100);
    EXPECT_EQ(figure->GetExtent().m_bottom, 50);
    // The drawing's corner was recorded at (10, 20). The offsets are its negative, which brings
    // the corner to the figure's origin and makes the extent exactly 100 by 50.
    EXPECT_EQ(figure->GetOffsetX(), -10);
    EXPECT_EQ(figure->GetOffsetY(), -20);
    EXPECT_EQ(figure->GetMarker(), StringRef("fig"));
    EXPECT_GT(figure->GetRecordedElements().GetCount(), 0u);
    EXPECT_EQ(figure->Next(), after);

    // Stored bounds win over the measurement; margins across and down put the figure in a box.
    const PaddingX4 bounds(0, 0, 30, 40);
    node->SetBoundsRecord(&bounds);
    // One margin down and one across are enough to meet the condition for a box; the opposite
    // sides stay unset.
    node->SetMargin(eUpDir, 8);
    node->SetMargin(eRightDir, 3);
    auto* box = dynamic_cast<MutableBox*>(node->AsMutable(nullptr, &setup.m_context));
    ASSERT_NE(box, nullptr);
    // The box takes over the figure's place among the siblings. The figure inside it has no next
    // element, otherwise the following node would be reached from within the box too.
    EXPECT_EQ(box->Next(), after);
    EXPECT_EQ(box->m_margin.m_top, 8);
    EXPECT_EQ(box->m_margin.m_right, 3);
    // The width of 30 comes from the stored bounds; the drawing measures 100. The figure's offset
    // of 0 below likewise no longer follows the recorded corner.
    EXPECT_EQ(box->m_declared.m_right, 30);
    const auto* inner = dynamic_cast<const MutableFixedContentElement*>(box->FirstChild());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetOffsetX(), 0);
    EXPECT_EQ(inner->Next(), nullptr);
}

// A box needs a margin on each axis or an alignment other than 1. Left 5 with right 7 are both
// across, so the figure stays bare; left 5 with bottom 2 cover both axes and make a box.
TEST(FixedContentCreation, MarginsOnOneAxisOnlyLeaveTheFigureUnboxed) {
    struct Case {
        const char* m_name;
        std::int32_t m_margins[4];  // left, up, right, down
        std::uint8_t m_horizontal;
        bool m_boxed;
    };
    const Case cases[] = {
        {"left and right", {5, 0, 7, 0}, 1, false},
        {"top only", {0, 8, 0, 0}, 1, false},
        {"left and bottom", {5, 0, 0, 2}, 1, true},
        {"aligned, no margin", {0, 0, 0, 0}, 2, true},
    };
    // The order must match that of m_margins, because the loop below pairs the two by index.
    const Direction sides[4] = {eLeftDir, eUpDir, eRightDir, eDownDir};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        // A document and a set-up of its own for each row keep earlier nodes out of the result.
        SimpleFlowDocument doc;
        TestFixtures::PlacementSetUp setup(&TestFixtures::WithoutBuiltInFonts(doc));
        auto* node =
            doc.GetCurrentSection().Create<SimpleFixedContentElement>(ChildPosition::AtEnd());
        node->GetContentBuffer().RectRelative(0, 0, 100, 50);
        for (int i = 0; i < 4; ++i) {
            node->SetMargin(sides[i], c.m_margins[i]);
        }
        node->SetHorizontalJustification(c.m_horizontal);
        iMutableElement* made = node->AsMutable(nullptr, &setup.m_context);
        // The two checks together require the element to be one kind or the other, so a null or a
        // third type fails as well.
        EXPECT_EQ(dynamic_cast<MutableBox*>(made) != nullptr, c.m_boxed);
        EXPECT_EQ(dynamic_cast<MutableFixedContentElement*>(made) != nullptr, !c.m_boxed);
    }
}

// Either axis alone is enough: {2, 1} and {1, 3} both give a box. The box keeps both alignment
// values, including the 1 of the axis that is not aligned.
TEST(FixedContentCreation, AnAlignedFigureWithoutAMarginIsBoxedWithItsAlignment) {
    // {horizontal, vertical}: any alignment but 1 puts the figure in a box that carries it.
    const std::uint8_t cases[][2] = {{2, 1}, {3, 1}, {1, 3}, {2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c[0]) << " " << int(c[1]));
        SimpleFlowDocument doc;
        TestFixtures::PlacementSetUp setup(&TestFixtures::WithoutBuiltInFonts(doc));
        auto* node =
            doc.GetCurrentSection().Create<SimpleFixedContentElement>(ChildPosition::AtEnd());
        node->GetContentBuffer().RectRelative(0, 0, 100, 50);
        node->SetHorizontalJustification(c[0]);
        node->SetVerticalJustification(c[1]);
        auto* box = dynamic_cast<MutableBox*>(node->AsMutable(nullptr, &setup.m_context));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_justification[0], c[0]);
        EXPECT_EQ(box->m_justification[1], c[1]);
        EXPECT_EQ(box->m_declared.m_right, 100);
        EXPECT_EQ(box->m_margin.m_left, 0);
        // Aligned on an axis, the box takes its room's extent there to align the figure in.
        EXPECT_EQ(box->m_scalability[0], c[0] == 1 ? eBoxSizeFixed : eBoxExpandToFill);
        EXPECT_EQ(box->m_scalability[1], c[1] == 1 ? eBoxSizeFixed : eBoxExpandToFill);
        EXPECT_NE(dynamic_cast<const MutableFixedContentElement*>(box->FirstChild()), nullptr);
    }
}

// Aligned down its room, a figure of 50 units in a room of 1000 stands at the room's top, its
// middle or its foot: the box takes the room's height to align it in.
TEST(FixedContentCreation, AFigureAlignedDownItsRoomMovesInIt) {
    struct Case {
        std::uint8_t m_vertical;
        std::int32_t m_box_height;
        std::int32_t m_figure_top;
    };
    // The tops follow from the 1000 of room and the 50 of figure: (1000 - 50) / 2 = 475 for the
    // middle and 1000 - 50 = 950 for the foot. With alignment 1 the height stays at 50.
    const Case cases[] = {{1, 50, 0}, {2, 1000, 475}, {3, 1000, 950}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.m_vertical));
        SimpleFlowDocument doc;
        TestFixtures::PlacementSetUp setup(&TestFixtures::WithoutBuiltInFonts(doc));
        auto* node =
            doc.GetCurrentSection().Create<SimpleFixedContentElement>(ChildPosition::AtEnd());
        node->GetContentBuffer().RectRelative(0, 0, 100, 50);
        node->SetVerticalJustification(c.m_vertical);
        iMutableElement* made = node->AsMutable(nullptr, &setup.m_context);
        ASSERT_NE(made, nullptr);
        // The room must be set before placing, since the height of an expanding box is taken from
        // it.
        setup.m_context.m_bounds = PaddingX4(0, 0, 1000, 1000);
        RecordingContentHandler output;
        PromiseStream stream{output, nullptr};
        ResultBox box{stream};
        box.SetPreMove(0, 0);
        // Emptied after the pre-move, because the search below takes the first recorded move for
        // the figure's.
        output.Take();
        PlaceOrSkip(*made, setup.m_context, box);
        box.FinalizeContent(false);
        const PaddingX4& extents = box.Block().m_extents;
        // Top and bottom are distances on either side of the origin, so their sum is the height
        // wherever the origin lies.
        EXPECT_EQ(extents.m_top + extents.m_bottom, c.m_box_height);
        // The first move goes to where the drawing stands, from the box's origin.
        const Calls calls = output.Take();
        // Searching backwards from position 0 can match only at the start of the call, which makes
        // this a prefix test.
        const auto move = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.rfind("MoveRelative ", 0) == 0;
        });
        // Guards the read through the iterator below, which would be invalid if no move had been
        // recorded.
        ASSERT_NE(move, calls.end());
        std::int32_t dx = 0;
        std::int32_t dy = 0;
        // Both numbers must be read. A failed parse would leave dy at 0, which is the expected
        // value in the first row.
        ASSERT_EQ(std::sscanf(move->c_str(), "MoveRelative %d %d", &dx, &dy), 2);
        EXPECT_EQ(dx, 0);
        // The move counts from the box's origin; adding the extent above the origin turns it into
        // a distance from the box's top edge.
        EXPECT_EQ(dy + extents.m_top, c.m_figure_top);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
