// A box's placed content fitted to the box by its scalability, and its transformation set
// about the centre its alignments choose.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestFixtures::FakeLeaf;

// Checks how a box turns its measured content into a fitting matrix and how its own transformation
// is set about a centre. The helpers build a bare box from the placement context's pools, draw one
// rectangle into a result box and run TransformContent over it. Two results come out of that call:
// the fit, written to the placement on the box's border, and the box's own matrix with its flag.
// Fixture members depend on one another in declaration order, since the set-up is built on the
// document and the stream on the output handler.
class BoxTransformationTest : public ::testing::Test {
protected:
    BoxTransformationTest() : m_setup(&TestFixtures::WithoutBuiltInFonts(m_doc)) {}
    PlacementContext& Context() { return m_setup.m_context; }
    // Each call appends another box to the current section, so two transformations obtained in one
    // test belong to different nodes.
    SimpleBox& Node() { return *m_doc.GetCurrentSection().AddBox(ChildPosition::AtEnd()); }
    // A bare box of the extents and scalability given.
    MutableBox& Box(const PaddingX4& declared, std::uint8_t horizontal, std::uint8_t vertical) {
        // The pools of the context make the box, with no node of the document behind it; a test
        // therefore sets the fields it needs directly.
        MutableBox* box = Context().GetPools().Make<MutableBox>(Context());
        box->m_declared = declared;
        box->m_scalability[0] = horizontal;
        box->m_scalability[1] = vertical;
        return *box;
    }
    // A transformation that belongs to a node of the document.
    iTransformation& Transformation() { return Node().GetOrCreateTransformation(); }
    // Runs the transformation over content that draws the rectangle given.
    void TransformOver(MutableBox& box, std::int32_t x, std::int32_t y, std::int32_t w,
                       std::int32_t h) {
        // The rectangle must be drawn before TransformContent runs, because the fit is worked out
        // from what the result box has measured.
        ResultBox result(m_stream);
        result.Block().RectRelative(x, y, w, h);
        box.TransformContent(result);
    }
    // Null covers two cases, a box without a border and a border without a placement, so callers
    // compare with null before reading a field.
    static const BoxPlacement* PlacementOf(const MutableBox& box) {
        return box.m_border != nullptr ? box.m_border->GetPlacement() : nullptr;
    }

    SimpleFlowDocument m_doc;
    TestFixtures::PlacementSetUp m_setup;
    SpecificObjectPoolManager<CountingElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

TEST_F(BoxTransformationTest, ContentIsScaledToTheAxesThatAskForIt) {
    struct Case {
        std::uint8_t horizontal;
        std::uint8_t vertical;
        std::int32_t content_w;
        std::int32_t content_h;
        bool transformed;
        bool written;
        double sx;
        double sy;
    };
    const Case cases[] = {
        // Width alone fitted: the height keeps the proportions.
        {2, 1, 200, 100, false, true, 0.5, 0.5},
        // Both fitted: each axis its own factor.
        {2, 2, 200, 100, false, true, 0.5, 1.0},
        {3, 3, 50, 400, false, true, 2.0, 0.25},
        // Shrinking only content that is too large.
        {4, 1, 200, 50, false, true, 0.5, 0.5},
        {4, 1, 50, 50, false, false, 1, 1},
        // A transformed box writes the identity even when nothing is fitted.
        {4, 1, 50, 50, true, true, 1, 1},
        // Nothing asked for.
        {1, 1, 200, 200, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        // Extents are distances from the origin to each side, in the order left, top, right,
        // bottom, so this box is 100 wide and 100 high.
        MutableBox& box = Box(PaddingX4{0, 0, 100, 100}, c.horizontal, c.vertical);
        if (c.transformed) {
            // The box holds only a pointer here; the transformation belongs to a node of the
            // fixture's document, which outlives the box's use.
            box.m_transformation = &Transformation();
        }
        TransformOver(box, 0, 0, c.content_w, c.content_h);
        const std::string label = std::to_string(c.horizontal) + "/" + std::to_string(c.vertical) +
                                  " " + std::to_string(c.content_w);
        const BoxPlacement* placement = PlacementOf(box);
        // This has to be an ASSERT: it ends the test when the placement is missing where one is
        // expected, and the lines below read through the pointer.
        ASSERT_EQ(placement != nullptr && placement->m_has_transformation, c.written) << label;
        if (c.written) {
            EXPECT_DOUBLE_EQ(placement->m_transformation.m_a, c.sx) << label;
            EXPECT_DOUBLE_EQ(placement->m_transformation.m_d, c.sy) << label;
        }
        // The box's flag tells of its own transformation and the placement's flag of the fit. They
        // differ in the first row, where the content is fitted but the box has no transformation.
        EXPECT_EQ(box.m_has_transformation, c.transformed) << label;
    }
}

// The fit both scales and moves. The box reaches from -10 to 110 across, so its inner corner lies
// at -10 + 5 = -5, and down at -20 + 6 = -14. The content's corner (30, 40) must land there after
// scaling: across, 30 * 110 / 240 is 13.75, which leaves a move of -18.75.
TEST_F(BoxTransformationTest, TheMeasuredCornerGoesToTheInnerPaddingsCorner) {
    MutableBox& box = Box(PaddingX4{10, 20, 110, 120}, 2, 2);
    box.m_inner_padding = PaddingX4{5, 6, 5, 6};
    TransformOver(box, 30, 40, 240, 70);
    const Matrix2D& fit = PlacementOf(box)->m_transformation;
    // Available 120 - 10 by 140 - 12.
    EXPECT_DOUBLE_EQ(fit.m_a, 110.0 / 240);
    EXPECT_DOUBLE_EQ(fit.m_d, 128.0 / 70);
    double x = 30;
    double y = 40;
    // Mult changes its arguments in place, so x and y hold the mapped point afterwards.
    fit.Mult(x, y);
    EXPECT_NEAR(x, 5 - 10, 1e-9);
    EXPECT_NEAR(y, 6 - 20, 1e-9);
    // A later placement clears what this one wrote before it decides again.
    box.m_scalability[0] = box.m_scalability[1] = 1;
    // The same box is placed a second time with nothing to fit. Its placement stays in existence,
    // and only the flag shows that no matrix applies.
    TransformOver(box, 0, 0, 10, 10);
    EXPECT_FALSE(PlacementOf(box)->m_has_transformation);
}

// With horizontal mode 1 the centre comes from the box: left edge -100, middle (-100 + 300) / 2 =
// 100, right edge 300. With modes 5 and 8 it comes from the drawn content, which runs from 40 to
// 100: 40, 70 or 100. Alignments 0 and 7 leave the centre at the origin.
TEST_F(BoxTransformationTest, TheTransformationActsAboutTheCentreItsAlignmentChooses) {
    struct Case {
        std::uint8_t horizontal_mode;
        std::uint8_t alignment;
        double centre_x;
    };
    // Box extents left 100, right 300; content drawn from x = 40, 60 wide.
    const Case cases[] = {
        {1, 1, -100}, {1, 2, 100}, {1, 3, 300}, {1, 0, 0},
        {5, 1, 40},   {5, 2, 70},  {8, 3, 100}, {5, 7, 0},
    };
    for (const Case& c : cases) {
        MutableBox& box = Box(PaddingX4{100, 0, 300, 0}, c.horizontal_mode, 1);
        iTransformation& t = Transformation();
        // This matrix sends (x, y) to (-y, x), a quarter turn without scaling, so a wrong centre
        // shows at once as a moved point.
        t.SetMatrix(Matrix2D(0, 1, -1, 0, 0, 0));
        t.SetHorizontalCenterAlignment(c.alignment);
        // Vertical alignment 0 keeps the centre's height at 0, which lets the checks below use y =
        // 0 throughout.
        t.SetVerticalCenterAlignment(0);
        box.m_transformation = &t;
        TransformOver(box, 40, 0, 60, 10);
        ASSERT_TRUE(box.m_has_transformation);
        // The centre is the one point a turn leaves in place, so mapping it must give it back.
        double x = c.centre_x;
        double y = 0;
        box.m_matrix.Mult(x, y);
        EXPECT_NEAR(x, c.centre_x, 1e-9) << int{c.horizontal_mode} << " " << int{c.alignment};
        EXPECT_NEAR(y, 0, 1e-9);
        // A point beside the centre turns about it.
        x = c.centre_x + 10;
        y = 0;
        box.m_matrix.Mult(x, y);
        EXPECT_NEAR(x, c.centre_x, 1e-9);
        EXPECT_NEAR(y, 10, 1e-9);
    }
}

// The room is 100 by 300 and the content 300 by 100. When the turn adjusts the space, the room is
// taken as 300 by 100 and both factors are 1. Otherwise they are 100 / 300 and 300 / 100.
TEST_F(BoxTransformationTest, AQuarterTurnSwapsTheRoomOnlyWhenItAdjustsTheSpace) {
    for (const bool adjust : {true, false}) {
        MutableBox& box = Box(PaddingX4{0, 0, 100, 300}, 2, 2);
        iTransformation& t = Transformation();
        t.Rotate(90);
        t.SetAdjustAllowedSpace(adjust);
        box.m_transformation = &t;
        TransformOver(box, 0, 0, 300, 100);
        const Matrix2D& fit = PlacementOf(box)->m_transformation;
        EXPECT_DOUBLE_EQ(fit.m_a, adjust ? 1.0 : 100.0 / 300) << adjust;
        EXPECT_DOUBLE_EQ(fit.m_d, adjust ? 1.0 : 3.0) << adjust;
    }
    // Both directions of a quarter turn count. A half turn and the identity do not, as they leave
    // width and height on their own axes.
    EXPECT_TRUE(MutableBox::TurnsQuarter(Matrix2D(0, 1, -1, 0, 0, 0)));
    EXPECT_TRUE(MutableBox::TurnsQuarter(Matrix2D(0, -1, 1, 0, 0, 0)));
    EXPECT_FALSE(MutableBox::TurnsQuarter(Matrix2D(-1, 0, 0, -1, 0, 0)));
    EXPECT_FALSE(MutableBox::TurnsQuarter(Matrix2D()));
}

TEST_F(BoxTransformationTest, TheDepthLevelAndTheResultBoxFollowTheTransformation) {
    struct Case {
        double level;
        bool relative;
        bool written;
    };
    // A level of 0 that is not relative writes no placement at all; either a relative level or a
    // level other than 0 is enough to write one.
    const Case cases[] = {{0, false, false}, {0, true, true}, {2.5, false, true}};
    for (const Case& c : cases) {
        MutableBox& box = Box(PaddingX4{0, 0, 100, 100}, 1, 1);
        iTransformation& t = Transformation();
        t.SetDepthLevel(c.level, c.relative);
        box.m_transformation = &t;
        TransformOver(box, 0, 0, 10, 10);
        const BoxPlacement* placement = PlacementOf(box);
        ASSERT_EQ(placement != nullptr, c.written) << c.level << c.relative;
        if (c.written) {
            EXPECT_EQ(placement->m_depth_level, c.level);
            EXPECT_EQ(placement->m_depth_is_relative, c.relative);
            // Scalability 1 on both axes asks for no fit, so the placement carries the depth
            // alone, without the identity matrix that a mode 4 box writes.
            EXPECT_FALSE(placement->m_has_transformation);
        }
    }

    MutableBox& box = Box(PaddingX4{0, 0, 100, 100}, 1, 1);
    iTransformation& t = Transformation();
    t.SetMatrix(Matrix2D(0, 1, -1, 0, 0, 0));
    t.SetHorizontalCenterAlignment(0);
    t.SetVerticalCenterAlignment(0);
    t.SetAffectsResultBox(true);
    box.m_transformation = &t;
    ResultBox result(m_stream);
    // The extents are set by hand here, without drawing, to give the turn an area from 0 to 200
    // across and 0 to 100 down.
    result.Block().m_extents = PaddingX4{0, 0, 200, 100};
    box.TransformContent(result);
    const PaddingX4& extents = result.Block().m_extents;
    // Turning by (x, y) to (-y, x) puts the area at -100 to 0 across and 0 to 200 down. As
    // distances from the origin that is left 100, right 0, top 0 and bottom 200.
    EXPECT_EQ(extents.m_left, 100);
    EXPECT_EQ(extents.m_top, 0);
    EXPECT_EQ(extents.m_right, 0);
    EXPECT_EQ(extents.m_bottom, 200);
}

// Runs the whole path from node to placed box, where the other tests call TransformContent alone.
// The child draws 200 by 100, and the factor 0.5 shows that the node's width of 2.5 stands for 100
// of the child's units.
TEST_F(BoxTransformationTest, APlacedBoxFitsWhatItsChildDrawsAndDrawsUnderIt) {
    SimpleBox& node = Node();
    node.SetWidth(2.5);
    node.SetHeight(2.5);
    node.SetHorizontalScalability(2);
    // The leaf's placement is this function. Besides drawing, it must report itself as the last
    // element placed and its sibling as the next one, which is how the box learns that the child
    // is done.
    node.Create<FakeLeaf>(ChildPosition::AtEnd(), m_manager, [](CountingElement& e, ResultBox& b) {
        b.Block().RectRelative(0, 0, 200, 100);
        b.Block().m_extents = PaddingX4{0, 0, 200, 100};
        b.m_last_element = &e;
        b.m_next_element = e.Next();
    });
    MutableBox* box = static_cast<MutableBox*>(node.AsMutable(nullptr, &Context()));
    // The bounds are wide enough for the child's unscaled 200 by 100, so lack of room plays no
    // part in the result.
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox result(m_stream);
    box->PlaceContentImpl(Context(), result);
    const BoxPlacement* placement = PlacementOf(*box);
    ASSERT_NE(placement, nullptr);
    ASSERT_TRUE(placement->m_has_transformation);
    EXPECT_DOUBLE_EQ(placement->m_transformation.m_a, 0.5);
    EXPECT_DOUBLE_EQ(placement->m_transformation.m_d, 0.5);
    // The node's border is left alone.
    EXPECT_EQ(node.GetBorders() == nullptr || node.GetBorders()->GetPlacement() == nullptr, true);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
