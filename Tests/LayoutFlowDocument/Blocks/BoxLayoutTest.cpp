// Boxes laid out: their declared size, the group they wrap several children in, a child's
// refusal handed on or swallowed, growth by a child, and the bound on nesting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestFixtures::FakeLeaf;

// Tests add a node with Node, give it children made from Leaf, turn it into a box with Layout, and
// call PlaceContentImpl with a ResultBox on m_stream. Context is shared by all boxes of one test,
// so a loop has to set again whatever bounds, position or depth it relies on.
class BoxLayoutTest : public ::testing::Test {
protected:
    BoxLayoutTest() : m_setup(&TestFixtures::WithoutBuiltInFonts(m_doc)) {}
    PlacementContext& Context() { return m_setup.m_context; }
    // Each call appends to the same section, so nodes made one after the other are siblings.
    SimpleBox& Node() { return *m_doc.GetCurrentSection().AddBox(ChildPosition::AtEnd()); }
    // A child that takes the extents given, or refuses with the shortfall given.
    CountingElement::Placing Leaf(std::int32_t width, std::int32_t height, std::int32_t short_x = 0,
                                  std::int32_t short_y = 0) {
        // The lambda also holds the fixture's this pointer, through which m_placed counts every
        // attempt, refused ones included.
        return [=](CountingElement& e, ResultBox& box) {
            ++m_placed;
            // A refusal names the child itself as both last and next element, so the result does
            // not move on past it. Extents are left unset.
            if (short_x > 0 || short_y > 0) {
                box.SetCannotPlace(short_x, short_y);
                box.m_last_element = &e;
                box.m_next_element = &e;
                return;
            }
            // The extents are left, top, right and bottom from the origin, so the child lies
            // wholly to the right of it and below.
            box.Block().m_extents = PaddingX4{0, 0, width, height};
            box.m_last_element = &e;
            box.m_next_element = e.Next();
        };
    }
    // The cast is unchecked and relies on a SimpleBox giving a MutableBox when a context is
    // passed; without a context the result is null.
    MutableBox* Layout(SimpleBox& node) {
        return static_cast<MutableBox*>(node.AsMutable(nullptr, &Context()));
    }

    // Declaration order matters: the constructor passes m_doc to m_setup, and m_stream keeps to
    // m_output, so each must come after what it uses.
    SimpleFlowDocument m_doc;
    TestFixtures::PlacementSetUp m_setup;
    SpecificObjectPoolManager<CountingElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    std::int32_t m_placed = 0;
};

TEST_F(BoxLayoutTest, ANodeMakesABoxOfItsSettingsThatRunsOnIntoItsSibling) {
    SimpleBox& node = Node();
    // The two values add up: 40 + 440 = 480 units, and at 40 units to one unit of width this is
    // the 12.0 expected below.
    node.GetSubProperties(35, 0)->SetProperty(11, PropertyValue::Number(40));
    node.GetSubProperties(35, 0)->SetProperty(13, PropertyValue::Number(440));
    node.SetHorizontalScalability(7);
    node.SetBoxFlags(2);
    SimpleBox& after = Node();
    MutableBox* box = Layout(node);
    ASSERT_NE(box, nullptr);
    // The link leads to the model node, which has not been turned into a box at this point.
    EXPECT_EQ(box->Next(), &after);
    EXPECT_DOUBLE_EQ(box->DeclaredWidth(), 12.0);
    EXPECT_EQ(box->m_scalability[0], 7);
    EXPECT_EQ(box->m_box_flags, MutableBox::kMeasureRoom);
    EXPECT_EQ(box->As<MutableBox>(), box);
    EXPECT_EQ(node.AsMutable(nullptr, nullptr), nullptr);
}

TEST_F(BoxLayoutTest, ADecorativeNodeMarksItsContentAsDecoration) {
    SimpleBox& node = Node();
    node.SetStructFlags(SimpleBox::kDecorativeContent);
    node.Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager, Leaf(100, 50));
    MutableBox* box = Layout(node);
    EXPECT_EQ(box->m_box_flags, MutableBox::kDecorative);
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    {
        // The inner scope ends the result, finalized first, before the recorded calls are taken
        // and compared.
        ResultBox result(m_stream);
        box->PlaceContentImpl(Context(), result);
        result.FinalizeContent(false);
    }
    std::vector<std::string> marks;
    for (const std::string& call : m_output.Take()) {
        if (call.find("Decorative") != std::string::npos) {
            marks.push_back(call);
        }
    }
    // Exactly one pair is expected, so marking the box and its child separately would fail.
    EXPECT_EQ(marks, (std::vector<std::string>{"BeginTag \"<<Decorative>>\"",
                                               "EndTag \"<<Decorative>>\""}));
    // A node without the structure flag gives a box with no flags, so the decoration mark does not
    // come by default.
    EXPECT_EQ(Layout(Node())->m_box_flags, 0u);
}

TEST_F(BoxLayoutTest, TheClipRecordGoesWhenTheDeclaredSizeHoldsTheChild) {
    struct Case {
        bool flagged;
        PaddingX4 record;
        std::uint8_t scalability;
        std::int32_t child_width;
        bool released;
    };
    // A width of 10 is 400 units, so a child of 300 fits. The record then goes only if the box
    // carries the release flag and no side of the record is negative: the second row lacks the
    // flag, and the third has -1 at the top.
    const Case cases[] = {
        {true, PaddingX4{1, 2, 3, 4}, 1, 300, true},
        {false, PaddingX4{1, 2, 3, 4}, 1, 300, false},
        {true, PaddingX4{0, -1, 0, 0}, 1, 300, false},
        {true, PaddingX4{0, 0, 0, 0}, 7, 300, true},
        // Grown to a child wider than the declared 400 units: the clip still matters.
        {true, PaddingX4{0, 0, 0, 0}, 7, 500, false},
    };
    for (const Case& c : cases) {
        SimpleBox& node = Node();
        node.SetWidth(10);
        node.SetHeight(5);
        node.SetHorizontalScalability(c.scalability);
        node.GetOrCreateBorders().SetClipping(&c.record);
        node.Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager, Leaf(c.child_width, 50));
        MutableBox* box = Layout(node);
        // The flag is set on the box itself, after layout and before placing, because the release
        // happens during placing.
        if (c.flagged) {
            box->m_box_flags |= MutableBox::kReleaseBorderRecord;
        }
        Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
        ResultBox result(m_stream);
        box->PlaceContentImpl(Context(), result);
        EXPECT_EQ(box->m_border->GetClipping() == nullptr, c.released)
            << int{c.scalability} << " " << c.child_width;
        // The node keeps its own record whatever the box does.
        EXPECT_NE(node.GetBorders()->GetClipping(), nullptr);
    }
}

TEST_F(BoxLayoutTest, SeveralChildrenArePlacedAsOneGroupAndOneChildDirectly) {
    for (const int children : {1, 2}) {
        SimpleBox& node = Node();
        for (int i = 0; i < children; ++i) {
            node.Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager, Leaf(100, 50));
        }
        MutableBox* box = Layout(node);
        Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
        ResultBox result(m_stream);
        box->PlaceContentImpl(Context(), result);
        EXPECT_EQ(result.m_flags, 0u) << children;
        // To its caller the box is the last element placed; neither the group nor the child shows
        // through.
        EXPECT_EQ(result.m_last_element, box);
        // The group is made during placing and becomes the box's first child; a lone child gets no
        // group around it.
        const bool grouped = dynamic_cast<const MutableElementGroup*>(box->FirstChild()) != nullptr;
        EXPECT_EQ(grouped, children == 2);
    }
    // One child in the first round and two in the second make three, so no child was placed twice,
    // not even inside the group.
    EXPECT_EQ(m_placed, 3);
}

TEST_F(BoxLayoutTest, AChildsRefusalIsSwallowedPassedOnOrSentOutOfBand) {
    struct Case {
        const char* m_name;
        std::uint8_t m_scalability;
        std::int32_t m_x;
        std::int32_t m_shortfall[2];
        bool m_cannot_place;
        bool m_out_of_band;
    };
    // The same shortfall of 30 to the right has three outcomes. With scalability 2 it is dropped;
    // with 1 at position 0 it is passed on; with 1 at position 100 the box goes out of band
    // instead. A shortfall downwards is passed on even at position 100.
    const Case cases[] = {
        {"scaled to the box", 2, 0, {30, 0}, false, false},
        {"at the area's left start", 1, 0, {30, 0}, true, false},
        {"further right", 1, 100, {30, 0}, false, true},
        {"short downwards further right", 1, 100, {0, 20}, true, false},
    };
    for (const Case& c : cases) {
        SimpleBox& node = Node();
        node.SetHorizontalScalability(c.m_scalability);
        // Fixed on both axes would force the child on both, where a refusal is an error.
        node.SetVerticalScalability(eBoxShrinkToContents);
        node.Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager,
                              Leaf(0, 0, c.m_shortfall[0], c.m_shortfall[1]));
        MutableBox* box = Layout(node);
        Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
        // The context outlives the round, so the position is set even when it is 0.
        Context().m_position[0] = c.m_x;
        ResultBox result(m_stream);
        box->PlaceContentImpl(Context(), result);
        EXPECT_EQ((result.m_flags & ResultBox::kCannotPlace) != 0, c.m_cannot_place) << c.m_name;
        // Out of band means that the box itself is named as the overstack's next element and the
        // result is flagged, without the cannot-place flag.
        EXPECT_EQ(result.m_overstack_next == box, c.m_out_of_band) << c.m_name;
        EXPECT_EQ((result.m_flags & ResultBox::kOOBContent) != 0, c.m_out_of_band) << c.m_name;
        // The shortfall must arrive unchanged on both axes, since the caller learns from it how
        // much room was lacking.
        if (c.m_cannot_place) {
            EXPECT_EQ(result.m_shortfall[0], c.m_shortfall[0]) << c.m_name;
            EXPECT_EQ(result.m_shortfall[1], c.m_shortfall[1]) << c.m_name;
        }
    }
}

TEST_F(BoxLayoutTest, NestingStopsPastTheDepthBound) {
    // Depth 255 is the last one that still places its child. At 256 the result carries only 0x100
    // and the leaf is not called, which is why the count ends at 1 after two rounds.
    for (const std::int32_t depth : {255, 256}) {
        SimpleBox& node = Node();
        node.Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager, Leaf(10, 10));
        MutableBox* box = Layout(node);
        Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
        Context().m_depth = depth;
        ResultBox result(m_stream);
        box->PlaceContentImpl(Context(), result);
        EXPECT_EQ(result.m_flags, depth == 255 ? 0u : 0x100u) << depth;
    }
    EXPECT_EQ(m_placed, 1);
}

TEST_F(BoxLayoutTest, DeeplyNestedBoxesStopAtTheDepthBound) {
    SimpleBox& outer = Node();
    SimpleBox* inner = &outer;
    // Here the depth grows through real nesting instead of being preset. The leaf lies under 301
    // boxes, past the bound, so it is not reached.
    for (int level = 0; level < 300; ++level) {
        inner = inner->AddBox(ChildPosition::AtEnd());
    }
    inner->Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager, Leaf(10, 10));
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox result(m_stream);
    Layout(outer)->PlaceContentImpl(Context(), result);
    // The stop happens deep inside, yet the flag comes back through all the enclosing boxes to the
    // outermost result.
    EXPECT_EQ(result.m_flags, 0x100u);
    EXPECT_EQ(m_placed, 0);
}

TEST_F(BoxLayoutTest, GrowthByAChildFollowsTheGravity) {
    struct Case {
        std::uint8_t m_gravity;
        std::int32_t m_left;
        std::int32_t m_right;
    };
    // Signed gravity grows each side by the child's part on it (the child lies 20 before the
    // origin and 81 after it).
    const Case cases[] = {{2, 50, 51}, {6, 20, 81}, {1, 101, 0}, {3, 0, 101}};
    for (const Case& c : cases) {
        MutableBox* box = Context().GetPools().Make<MutableBox>(Context());
        box->m_scalability[0] = eBoxExpandToContents;
        box->m_gravity[0] = c.m_gravity;
        ResultBox result(m_stream);
        ResultBox child(m_stream);
        child.Block().m_extents = PaddingX4{20, 0, 81, 0};
        // The box takes over the child's 0x2000 but not the passed-over flag, which concerns the
        // child alone.
        child.m_flags = ResultBox::kPassedOver | 0x2000;
        box->FitToChild(result, child);
        EXPECT_EQ(result.Block().m_extents.m_left, c.m_left) << int(c.m_gravity);
        EXPECT_EQ(result.Block().m_extents.m_right, c.m_right) << int(c.m_gravity);
        EXPECT_EQ(result.m_flags, 0x2000u);
    }
    // A strict fill shrinks to the child.
    MutableBox* box = Context().GetPools().Make<MutableBox>(Context());
    box->m_scalability[1] = eBoxExpandToFillStrict;
    box->m_gravity[1] = 3;
    ResultBox result(m_stream);
    // The result starts at 500 downwards and the child needs 120. With gravity 3 the whole size
    // lies after the origin, so the bottom becomes 120.
    result.Block().m_extents = PaddingX4{0, 0, 0, 500};
    ResultBox child(m_stream);
    child.Block().m_extents = PaddingX4{0, 0, 0, 120};
    box->FitToChild(result, child);
    EXPECT_EQ(result.Block().m_extents.m_bottom, 120);
}

TEST_F(BoxLayoutTest, ABoxSavesItsOneChildOnly) {
    struct Case {
        std::int32_t m_index;
        bool m_saved;
    };
    // A box has one child slot, so indexes on both sides of 0 must be refused.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{-1, false}}) {
        MutableBox* box = Context().GetPools().Make<MutableBox>(Context());
        ResultBox child(m_stream);
        child.Block().m_extents = PaddingX4{0, 0, 30, 40};
        try {
            box->SaveChildBox(child, c.m_index);
            // This line is reached only when nothing was thrown, so it fails for an index that
            // should have been refused; the check in the handler covers the opposite case.
            EXPECT_TRUE(c.m_saved) << c.m_index;
            EXPECT_EQ(box->m_saved_child.Block().m_extents.m_bottom, 40);
            // The pooled box outlives the fixture's stream.
            box->m_saved_child.ReleaseBlock();
        } catch (const LayoutAssertException& e) {
            EXPECT_FALSE(c.m_saved) << c.m_index;
            EXPECT_EQ(e.GetCondition(), "(index == 0)");
            EXPECT_EQ(e.GetFunction(), "SaveChildBox");
            EXPECT_EQ(e.GetFileName(), "SimpleBox");
            // The index is checked before anything is stored, so a refused call leaves the slot
            // empty.
            EXPECT_FALSE(box->m_saved_child.IsValid());
        }
    }
}

TEST_F(BoxLayoutTest, ABoxReportsTheBoundsOfPendingCommentsOnce) {
    SimpleBox& node = Node();
    node.SetWidth(10);
    node.SetHeight(5);
    MutableBox* box = Layout(node);
    box->m_box_flags |= MutableBox::kCommentBounds;
    // A reference to the pagination's own list, so the checks at the end see what the box removed
    // from it.
    std::vector<PendingCommentEntry>& pending = m_setup.m_pagination.m_pending_comments;
    // Entry 6 has its second flag off and is neither reported nor removed. Entry 7 has its first
    // flag off and is reported but stays. Id 5 is listed twice, yet it is reported once and both
    // entries go.
    pending = {{5, true, true, {0, 0}},
               {6, true, false, {0, 0}},
               {7, false, true, {0, 0}},
               {5, false, true, {0, 0}}};
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    {
        ResultBox result(m_stream);
        box->PlaceContentImpl(Context(), result);
        result.FinalizeContent(false);
    }
    std::vector<std::string> reports;
    // Only the calls about comment bounds are kept, so other output of the box does not disturb
    // the comparison.
    for (const std::string& call : m_output.Take()) {
        if (call.find("comment_bb") != std::string::npos || call.rfind("OnBoundingBox", 0) == 0 ||
            call.rfind("SetContentFlag", 0) == 0) {
            reports.push_back(call);
        }
    }
    // The flag 16 is set once, ahead of the signals, and each signal is followed at once by its
    // bounds. These are the declared size in units: 10 * 40 = 400 wide and 5 * 40 = 200 high.
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "SetContentFlag 16", "HandleSignal \"{{comment_bb}}5\"",
                           "OnBoundingBox 0 0 400 200 16", "HandleSignal \"{{comment_bb}}7\"",
                           "OnBoundingBox 0 0 400 200 16"}));
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].m_id, 6);
    EXPECT_EQ(pending[1].m_id, 7);
}

TEST_F(BoxLayoutTest, TheRoomIsSplitByGravityUnlessTheDeclaredSizeIsKept) {
    MutableBox* box = Context().GetPools().Make<MutableBox>(Context());
    box->m_declared = PaddingX4{1, 2, 3, 4};
    box->m_inner_padding = PaddingX4{10, 0, 10, 0};
    box->m_scalability[0] = eBoxExpandToFill;
    box->m_gravity[0] = 2;
    // Across, the box fills the room, and gravity 2 splits 101 into 50 and 51. Downwards no
    // scalability was set, so the declared 2 and 4 stay and the room of 50 is not used.
    const PaddingX4 extent = box->ExtentForRoom(101, 50);
    EXPECT_EQ(extent.m_left, 50);
    EXPECT_EQ(extent.m_right, 51);
    EXPECT_EQ(extent.m_top, 2);
    EXPECT_EQ(extent.m_bottom, 4);
    // The inner padding of 10 comes off each side, 50 - 10 = 40 and 51 - 10 = 41. With INT32_MIN
    // as the height, top and bottom are 0 and not the declared 2 and 4.
    const PaddingX4 bounds = box->ChildBoundsForRoom(101, INT32_MIN);
    EXPECT_EQ(bounds.m_left, 40);
    EXPECT_EQ(bounds.m_right, 41);
    EXPECT_EQ(bounds.m_top, 0);
    EXPECT_EQ(bounds.m_bottom, 0);

    ResultBox result(m_stream);
    try {
        // Only down and right are accepted as directions. Another one must raise, and the line
        // after the call reports a failure if it returns instead.
        box->PostResizeNode(eUpDir, Context(), result);
        ADD_FAILURE() << "no failure";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(d == eDownDir || d == eRightDir)");
    }
    // Called outside the try block, so an exception for an accepted direction fails the test.
    box->PostResizeNode(eRightDir, Context(), result);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
