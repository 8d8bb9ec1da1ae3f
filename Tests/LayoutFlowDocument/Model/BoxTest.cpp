// Boxes with their sizes, settings, transformation and continued content, and floating boxes
// with their modes, placement settings and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::RecordingSerializer;
using TestFixtures::TopLevelKeysOf;

// Lays the four sides out in the order left, top, right, bottom, so that two records can be
// compared with one EXPECT_EQ and a failure prints all four numbers.
std::vector<std::int32_t> ValuesOf(const PaddingX4& record) {
    return {record.m_left, record.m_top, record.m_right, record.m_bottom};
}

// Each call appends another box at the end of the current section, so a box made after a floating
// box becomes its next sibling. The null-element test further down depends on that order.
SimpleBox& NewBox(SimpleFlowDocument& doc) {
    return *doc.GetCurrentSection().AddBox(ChildPosition::AtEnd());
}

// Sizes are kept in whole units of 0.025, so 10 becomes 400 units. The setters write a single
// side, while the getters add the two opposite sides and return the magnitude of the sum. The
// steps share one box, so the values left by one step are the start of the next.
TEST(SimpleBox, WidthAndHeightAreTheSumsOfOppositeSides) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    // Key 11 inside object 35 is the left side. SetWidth(10) then stores 400 in the right side and
    // leaves these 40 units alone, so the width reads back as (40 + 400) * 0.025 = 11 and not as
    // the 10 that was set.
    box.GetSubProperties(35, 0)->SetProperty(11, PropertyValue::Number(40));
    box.SetWidth(10);
    EXPECT_EQ(box.GetSizeRecord().m_right, 400);
    EXPECT_DOUBLE_EQ(box.GetWidth(), 11);

    // With -400 on the left and 0 on the right the sum is -400 units, or -10. The expected 10
    // shows that the sign is dropped.
    box.GetSubProperties(35, 0)->SetProperty(11, PropertyValue::Number(-400));
    box.SetWidth(0);
    EXPECT_DOUBLE_EQ(box.GetWidth(), 10);

    // Sides read from a tree at the ends of the 32-bit range add up without wrapping.
    iSettableProperties* size = box.GetSubProperties(35, 0);
    // Keys 11 and 13 make up the width, 12 and 14 the height. The width needs 2 * 2147483647 =
    // 4294967294 and the height |-2147483648 - 1| = 2147483649. Neither fits in 32 bits, so the
    // sum has to be formed in a wider type before the sign is dropped.
    size->SetProperty(11, PropertyValue::Number(2147483647));
    size->SetProperty(13, PropertyValue::Number(2147483647));
    size->SetProperty(12, PropertyValue::Number(-2147483648.0));
    size->SetProperty(14, PropertyValue::Number(-1));
    EXPECT_DOUBLE_EQ(box.GetWidth(), 4294967294.0 * 0.025);
    EXPECT_DOUBLE_EQ(box.GetHeight(), 2147483649.0 * 0.025);
    // The extreme sides are taken back before the rounding cases. SetWidth(0) clears only the
    // right side, so the others are reset by key.
    box.GetSubProperties(35, 0)->SetProperty(11, PropertyValue::Number(-400));
    box.GetSubProperties(35, 0)->SetProperty(12, PropertyValue::Number(0));
    box.GetSubProperties(35, 0)->SetProperty(14, PropertyValue::Number(0));
    box.SetWidth(0);

    // Halves round to the even unit.
    const struct {
        double m_points;
        std::int32_t m_units;
    } cases[] = {{0.0125, 0}, {0.0375, 2}, {-0.0125, 0}, {2.5, 100}};
    // SetHeight lands in the top side, which is why m_top is read. 0.0125 is half a unit and goes
    // to 0, 0.0375 is one and a half and goes to 2, and -0.0125 goes to 0 as well. Rounding halves
    // away from zero would give 1, 2 and -1.
    for (const auto& c : cases) {
        box.SetHeight(c.m_points);
        EXPECT_EQ(box.GetSizeRecord().m_top, c.m_units) << c.m_points;
    }
    box.SetSize(3, 1);
    EXPECT_DOUBLE_EQ(box.GetSize(3), 1);
    // Sides are indexed in the order left, top, right, bottom, so index 1 is the top. 0.5 / 0.025
    // gives the 20 units expected below.
    box.SetInnerPadding(1, 0.5);
    EXPECT_EQ(box.GetInnerPaddingRecord().m_top, 20);
}

// The second argument of the writing helpers chooses between the two forms: 0 leaves out whatever
// equals its default, 1 writes every key. The order of the keys is compared too, so moving a write
// inside the box changes the result of this test.
TEST(SimpleBox, WritesOnlyWhatDiffersFromItsDefaultsUnlessAskedForAll) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    EXPECT_TRUE(TopLevelKeysOf(box, 0).empty());
    EXPECT_EQ(TopLevelKeysOf(box, 1),
              (std::vector<std::string>{"35", "40", "74", "75", "76", "77", "78", "79", "17", "18",
                                        "80", "81", "5", "7", "165", "166", "167"}));
    const std::vector<std::string> all = PropertiesOf(box, 1);
    // In the full form the nested size object is opened and its zero sides are written as well, so
    // leaving out defaults is switched off inside nested objects too.
    EXPECT_EQ(all[0], "{ 35");
    EXPECT_EQ(all[1], "I 11 0");
    // A fresh box has neither a gradient (18) nor a transformation (80). The full form still names
    // both keys, with a null in place of an object.
    EXPECT_NE(std::find(all.begin(), all.end(), "N 18"), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "N 80"), all.end());

    // Both gravities are set to 1, but only key 78, the horizontal one, turns up in the expected
    // output. For the vertical one, key 79, the value 1 is already the default and is left out.
    box.SetHorizontalGravity(1);
    box.SetVerticalGravity(1);
    box.SetSize(2, 1);
    // The colour 0xFF00FF00 is 4278255360 in decimal. It is written twice: under 17 of the box
    // itself and under 17 of the nested object 81, so the two places have to stay in step.
    box.SetBackgroundColor(0xFF00FF00u);
    EXPECT_EQ(PropertiesOf(box, 0),
              (std::vector<std::string>{"{ 35", "I 13 40", "}", "I 78 1", "U 17 4278255360", "{ 81",
                                        "U 17 4278255360", "}"}));
}

// Reading takes loosely typed values. SetProperty returns true for each key here even when the
// value has an unexpected type or range, and the getters show what became of it.
TEST(SimpleBox, ReadsItsSettingsBack) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    box.GetOrCreateTransformation();
    // The fraction is cut off, not rounded: 255.9 gives 255, where rounding would give 256.
    EXPECT_TRUE(box.SetProperty(17, PropertyValue::Number(255.9)));
    EXPECT_EQ(box.GetBackgroundColor(), 255u);
    // Only the low byte is kept: 258 = 256 + 2, so 2 is read back.
    EXPECT_TRUE(box.SetProperty(74, PropertyValue::Number(258)));
    EXPECT_EQ(box.GetHorizontalJustification(), 2);
    // A string where a number belongs is accepted and reads as 0. That differs from the untouched
    // value, because the default of the vertical gravity is 1.
    EXPECT_TRUE(box.SetProperty(79, PropertyValue::String("x")));
    EXPECT_EQ(box.GetVerticalGravity(), 0);
    // An empty value under 80 removes the transformation that was created at the start of the
    // test. Without that creation the null below would prove nothing.
    EXPECT_TRUE(box.SetProperty(80, PropertyValue::Empty()));
    EXPECT_EQ(box.GetTransformation(), nullptr);
    // Clearing the gradient of a box that has none also counts as handled and returns true.
    EXPECT_TRUE(box.SetProperty(18, PropertyValue::Empty()));
    ASSERT_NE(box.GetSubProperties(40, 0), nullptr);
    // The nested objects take raw units and not scaled sizes, so -7 comes back as exactly -7 in
    // the inner padding record.
    box.GetSubProperties(40, 0)->SetProperty(14, PropertyValue::Number(-7));
    EXPECT_EQ(box.GetInnerPaddingRecord().m_bottom, -7);
    // Asking for the nested objects under 80 and 18 gives null here as neither exists. Object 81
    // does exist by now, while the fresh box two steps down has none, so asking for it does not
    // create it.
    EXPECT_EQ(box.GetSubProperties(80, 0), nullptr);
    EXPECT_EQ(box.GetSubProperties(18, 0), nullptr);
    EXPECT_NE(box.GetSubProperties(81, 0), nullptr);
    EXPECT_EQ(NewBox(doc).GetSubProperties(81, 0), nullptr);
}

// CopyFrom takes over some settings and leaves others as they are on the target. The
// transformation is the special case: a source without one does not clear the one the target has.
TEST(SimpleBox, CopiesKeepTheTargetTransformationWhenTheSourceHasNone) {
    SimpleFlowDocument doc;
    SimpleBox& source = NewBox(doc);
    source.SetWidth(5);
    source.SetInnerPadding(0, 2);
    source.SetVerticalScalability(4);
    // The two kinds of flags are set on the source to tell them apart: the 0x1000 given to
    // AssignFlags arrives in the target, the box flag 0x2 does not.
    source.SetBoxFlags(0x2);
    source.AssignFlags(0x1000);
    SimpleBox& target = NewBox(doc);
    // The scale by 2 marks this transformation, so the check of the matrix below can tell the kept
    // one from a newly made identity matrix, whose entry would be 1.
    target.GetOrCreateTransformation().Scale(2, 2);
    target.CopyFrom(source);
    EXPECT_EQ(target.GetFlags(), 0x1000);
    EXPECT_DOUBLE_EQ(target.GetWidth(), 5);
    EXPECT_DOUBLE_EQ(target.GetInnerPadding(0), 2);
    EXPECT_EQ(target.GetVerticalScalability(), 4);
    EXPECT_FALSE(target.HasBoxFlags(0x2));
    ASSERT_NE(target.GetTransformation(), nullptr);
    EXPECT_DOUBLE_EQ(target.GetTransformation()->GetMatrix().m_a, 2);
    EXPECT_EQ(target.GetBackgroundColor(), 0u);

    // Now the source has a transformation and a background colour. The clone starts with neither
    // of its own, so the depth of 3 and the colour can only have come from the source.
    source.GetOrCreateTransformation().SetDepthLevel(3, false);
    source.SetBackgroundColor(0x11223344u);
    SimpleBox* clone =
        source.CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd())->As<SimpleBox>();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(clone->GetTransformation(), nullptr);
    EXPECT_DOUBLE_EQ(clone->GetTransformation()->GetDepthLevel(), 3);
    EXPECT_EQ(clone->GetBackgroundColor(), 0x11223344u);
}

TEST(SimpleBox, KeepsItsBackgroundGradientAndImageInItsBorders) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    // Both getters have to work on a box whose borders were never touched, and then give null.
    EXPECT_EQ(box.GetBackgroundGradient(), nullptr);
    EXPECT_EQ(box.GetBackgroundImage(), nullptr);
    GradientFill gradient;
    gradient.m_type = 1;
    gradient.m_stops.push_back(GradientFill::Stop{0.5, 0xFF0000FFu});
    box.SetBackgroundGradient(&gradient);
    ImageFill image;
    image.m_width = 7;
    box.SetBackgroundImage(&image);
    ASSERT_NE(box.GetBackgroundGradient(), nullptr);
    // The gradient is compared by content with Equals, and with the one held by the borders by
    // address. The second comparison shows that the box keeps no copy of its own beside the
    // borders.
    EXPECT_TRUE(box.GetBackgroundGradient()->Equals(gradient));
    EXPECT_EQ(box.GetBackgroundGradient(), box.GetBorders()->GetBackgroundGradient());
    ASSERT_NE(box.GetBackgroundImage(), nullptr);
    EXPECT_EQ(box.GetBackgroundImage()->m_width, 7);

    // The gradient is written as an object under 18 in the box's own properties.
    const std::vector<std::string> written = PropertiesOf(box, 0);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0], "{ 18");
    // In the full form 18 comes after 35, 40 and 74 to 79. It is first here because all the keys
    // before it still have their defaults and are left out.
    const std::vector<std::string> keys = TopLevelKeysOf(box, 0);
    EXPECT_EQ(keys.front(), "18");

    // A copy takes the gradient but not the image; 18 read back removes the gradient.
    SimpleBox& target = NewBox(doc);
    target.CopyFrom(box);
    ASSERT_NE(target.GetBackgroundGradient(), nullptr);
    EXPECT_TRUE(target.GetBackgroundGradient()->Equals(gradient));
    // A number is no gradient object, yet the property is accepted and the old gradient is
    // dropped, so a gradient does not survive a value of another type.
    EXPECT_TRUE(box.SetProperty(18, PropertyValue::Number(1)));
    EXPECT_EQ(box.GetBackgroundGradient(), nullptr);
    // A null pointer is the way to remove the image again.
    box.SetBackgroundImage(nullptr);
    EXPECT_EQ(box.GetBackgroundImage(), nullptr);
}

// HasBoxFlags asks for all the given bits, not for one of them. An empty set is therefore
// contained in a box without flags, and 0x5 (bits 4 and 1) does not contain 0x6 (bits 4 and 2),
// although they share bit 4.
TEST(SimpleBox, BoxFlagsAreASetOfBits) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    EXPECT_TRUE(box.HasBoxFlags(0));
    box.SetBoxFlags(0x5);
    EXPECT_TRUE(box.HasBoxFlags(0x4));
    EXPECT_FALSE(box.HasBoxFlags(0x6));
    // Clearing removes just the named bit: 0x5 without 0x1 leaves 0x4.
    box.ClearBoxFlags(0x1);
    EXPECT_FALSE(box.HasBoxFlags(0x1));
    EXPECT_TRUE(box.HasBoxFlags(0x4));
}

// Continuing the content of a box elsewhere moves its children into an IndirectContentStream,
// which becomes the only child of the box. The other group receives a second stream element that
// points back to the first through GetSource. The first one counts its users.
TEST(SimpleBox, ContinuingContentWrapsItInOneStreamWithALeadingGroup) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    SimpleParagraph* paragraph =
        box.InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    SimpleGroup* elsewhere = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    // The box returns itself, so calls can be chained.
    EXPECT_EQ(&box.ContinueContentIn(*elsewhere), &box);

    ASSERT_EQ(box.CountChildren(true), 1);
    IndirectContentStream* stream = box.FirstChild()->As<IndirectContentStream>();
    ASSERT_NE(stream, nullptr);
    // The start and one continuation.
    EXPECT_EQ(stream->GetCounter(), 2);
    ASSERT_EQ(stream->CountChildren(true), 2);
    // The paragraph was the first child, so a group was put in front of it inside the stream. The
    // paragraph itself is the same object as before: it was moved, not copied.
    EXPECT_NE(stream->FirstChild()->As<SimpleGroup>(), nullptr);
    EXPECT_EQ(stream->FirstChild()->Next(), paragraph);
    IndirectContentStream* continuation = elsewhere->FirstChild()->As<IndirectContentStream>();
    ASSERT_NE(continuation, nullptr);
    EXPECT_EQ(continuation->GetSource(), stream);

    // A second continuation reuses the stream.
    SimpleGroup* again = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    // Wrapping again would nest one stream in another. The first child of the box therefore has to
    // be the stream of the first call, and its counter goes from 2 to 3.
    box.ContinueContentIn(*again);
    EXPECT_EQ(box.FirstChild(), stream);
    EXPECT_EQ(again->FirstChild()->As<IndirectContentStream>()->GetSource(), stream);
    EXPECT_EQ(stream->GetCounter(), 3);
}

// Counterpart of the leading group above: when the content already begins with a group, that group
// serves, and the stream holds just this one child.
TEST(SimpleBox, ABoxWhoseFirstChildIsAGroupGetsNoSecondGroup) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    SimpleGroup* group = box.AddGroup(ChildPosition::AtEnd());
    SimpleGroup* elsewhere = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    box.ContinueContentIn(*elsewhere);
    IndirectContentStream* stream = box.FirstChild()->As<IndirectContentStream>();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->FirstChild(), group);
    EXPECT_EQ(stream->CountChildren(true), 1);
}

TEST(SimpleTransformation, WritesEverySettingAndTurnsAndScalesItsMatrix) {
    SimpleFlowDocument doc;
    SimpleBox& box = NewBox(doc);
    iTransformation& t = box.GetOrCreateTransformation();
    // The transformation is made once; later calls return the same object, so the reference t
    // stays usable through the test up to RemoveTransformation.
    EXPECT_EQ(&box.GetOrCreateTransformation(), &t);
    RecordingSerializer recording;
    t.Serialize(recording);
    // The names, their order and the number format are compared literally. Unlike the properties
    // of the box, a transformation writes its settings even when all of them have their defaults.
    EXPECT_EQ(recording.m_lines,
              (std::vector<std::string>{"S HorizontalTransformationCenterAlignment AlignmentMiddle",
                                        "S VerticalTransformationCenterAlignment AlignmentMiddle",
                                        "S Matrix <1, 0, 0, 1, 0, 0>", "B AffectsResultBox 0",
                                        "B AdjustAllowedSpace 0", "D DepthLevel 0.000000",
                                        "B DepthLevelIsRelative 1"}));
    const std::vector<std::string> written = PropertiesOf(box, 0);
    // The transformation was only created and still has its identity matrix, but it is written:
    // what counts is that it exists, not that it changes anything.
    EXPECT_EQ(written.front(), "{ 80");

    // 450 degrees is a full turn plus 90, so both angles have to give the same matrix. It is set
    // back to the identity first, since Rotate works on the matrix that is there. The tolerance is
    // needed because the cosine of 90 degrees does not come out as exactly 0.
    for (double degrees : {90.0, 450.0}) {
        t.SetMatrix(Matrix2D());
        t.Rotate(degrees);
        const Matrix2D& m = t.GetMatrix();
        EXPECT_NEAR(m.m_a, 0, 1e-12);
        EXPECT_NEAR(m.m_b, 1, 1e-12);
        EXPECT_NEAR(m.m_c, -1, 1e-12);
        EXPECT_NEAR(m.m_d, 0, 1e-12);
    }
    // The first factor multiplies the first pair, 1 and 2 to 2 and 4; the second multiplies the
    // next pair, 3 and 4 to 9 and 12. The last pair, 5 and 7, stays as it is, so scaling does not
    // move the offset.
    t.SetMatrix(Matrix2D(1, 2, 3, 4, 5, 7));
    t.Scale(2, 3);
    const Matrix2D& m = t.GetMatrix();
    EXPECT_EQ(m.ToString(), Matrix2D(2, 4, 9, 12, 5, 7).ToString());
    t.SetAffectsResultBox(true);
    // Copying a transformation onto itself must not reset it first, or the setting made just
    // before would be lost.
    t.CopyFrom(t);
    EXPECT_TRUE(t.GetAffectsResultBox());
    box.RemoveTransformation();
    EXPECT_EQ(box.GetTransformation(), nullptr);
    // Removing a transformation that is already gone does nothing. From the first removal on, t
    // and m must not be used.
    box.RemoveTransformation();
}

// The result of Create is dereferenced unchecked. Create can return null for a position it does
// not accept, so this helper sticks to the end of the section.
SimpleFloatingBox& NewFloat(SimpleFlowDocument& doc) {
    return *SimpleFloatingBox::Create(doc.GetCurrentSection(), ChildPosition::AtEnd());
}

// A fresh floating box has mode 1 and reports no floating content; with mode 2 it reports some.
// The group around it has to give the same answer although the mode changes after the box was
// added, so an answer remembered at insertion would be out of date.
TEST(SimpleFloatingBox, OnlyTheNonObstructingModeHoldsNoFloatingContent) {
    SimpleFlowDocument doc;
    SimpleGroup* holder = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    SimpleFloatingBox* box = SimpleFloatingBox::Create(*holder, ChildPosition::AtEnd());
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->HasFloatingContent());
    EXPECT_FALSE(holder->HasFloatingContent());
    box->SetSpaceFillingMode(2);
    EXPECT_TRUE(box->HasFloatingContent());
    EXPECT_TRUE(holder->HasFloatingContent());
    EXPECT_TRUE(box->IsLineNeutral());
    EXPECT_FALSE(box->IsLeaf());
    // A position that is not accepted gives null, and the count below shows that no half-made
    // child stays behind in the group.
    EXPECT_EQ(SimpleFloatingBox::Create(*holder, ChildPosition{3, 0, nullptr}), nullptr);
    EXPECT_EQ(holder->CountChildren(true), 1);
}

// Value 6 in either range is enough. The vertical range goes back to 1 before the horizontal one
// is set, so that the second check rests on the horizontal range alone.
TEST(SimpleFloatingBox, IsAnchoredWhenEitherRangeIsTheLastElement) {
    SimpleFlowDocument doc;
    SimpleFloatingBox& box = NewFloat(doc);
    EXPECT_FALSE(box.IsFloatAnchored());
    box.SetVerticalRange(6);
    EXPECT_TRUE(box.IsFloatAnchored());
    box.SetVerticalRange(1);
    box.SetHorizontalRange(6);
    EXPECT_TRUE(box.IsFloatAnchored());
}

TEST(SimpleFloatingBox, ValidatesItsModeAndItsChildren) {
    SimpleFlowDocument doc;
    SimpleFloatingBox& box = NewFloat(doc);
    std::vector<std::string> messages;
    // The same list is passed to both calls. As it ends up with exactly one message, the
    // successful call added nothing to it.
    EXPECT_TRUE(box.Validate(&messages));
    box.SetSpaceFillingMode(0);
    EXPECT_FALSE(box.Validate(&messages));
    EXPECT_EQ(messages, (std::vector<std::string>{"invalid flow obstruction mode"}));
    // The list of messages is optional: with null the verdict stays the same and the message is
    // dropped.
    EXPECT_FALSE(box.Validate(nullptr));
}

TEST(SimpleFloatingBox, IsNeverPlacedItself) {
    SimpleFlowDocument doc;
    try {
        NewFloat(doc).PlaceContent();
        // FAIL leaves the test at once, so a PlaceContent that returns normally is reported
        // instead of passing unnoticed. An exception of another type is not caught here and fails
        // the test as well.
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        // The condition is compared with its outer parentheses and quotation marks, so rewording
        // the assertion in PlaceContent changes what is expected here.
        EXPECT_EQ(e.GetCondition(), "(!\"don't do this\")");
        EXPECT_EQ(e.GetLine(), 270);
        EXPECT_EQ(e.GetFunction(), "PlaceContent");
    }
}

// Only the first child counts. Without children, or with a paragraph in front, the size is that of
// a default record.
TEST(SimpleFloatingBox, ContentSizeIsThatOfAFirstChildBox) {
    SimpleFlowDocument doc;
    SimpleFloatingBox& box = NewFloat(doc);
    EXPECT_EQ(ValuesOf(box.GetContentSize()), ValuesOf(PaddingX4()));
    box.InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    EXPECT_EQ(ValuesOf(box.GetContentSize()), ValuesOf(PaddingX4()));
    // Index 0 puts the box before the paragraph, which makes it the first child. Its 10 and 2.5
    // then appear as 400 and 100 units.
    SimpleBox* inner = box.AddBox(ChildPosition::AtIndex(0));
    inner->SetWidth(10);
    inner->SetHeight(2.5);
    EXPECT_EQ(ValuesOf(box.GetContentSize()), ValuesOf(PaddingX4(0, 0, 400, 100)));
}

// CopyFrom mixes three behaviours: most settings replace those of the target, polygon points are
// added to the ones already there, and the id, FlagA and the extra number stay with the target.
TEST(SimpleFloatingBox, ACopyHasANewIdAndAppendsThePolygonPoints) {
    SimpleFlowDocument doc;
    SimpleFloatingBox& source = NewFloat(doc);
    source.GetBoundingPolygon().AddPoint(1, 2);
    source.GetBoundingPolygon().AddPoint(3, 4);
    source.SetSpaceFillingMode(3);
    source.SetExtraOuterPadding(2, 9);
    source.SetVerticalAlignment(3);
    source.SetFlagA(false);
    source.SetFlagC(false);
    source.SetExtraNumber(5);
    source.SetAllowsNegativeMovement(AxisPair{false, true});
    SimpleFloatingBox& target = NewFloat(doc);
    // The point the target already has shows that points are appended: 1 + 2 = 3, where replacing
    // would give 2.
    target.GetBoundingPolygon().AddPoint(9, 9);
    target.CopyFrom(source);
    EXPECT_NE(target.GetId(), source.GetId());
    EXPECT_EQ(target.GetBoundingPolygon().GetPoints().GetCount(), 3u);
    EXPECT_EQ(target.GetSpaceFillingMode(), 3);
    EXPECT_EQ(target.GetExtraOuterPadding(2), 9);
    EXPECT_EQ(target.GetVerticalAlignment(), 3);
    // The source has FlagA false and the extra number 5. The target still has its own true and 0,
    // so these two are not copied, while FlagC is.
    EXPECT_TRUE(target.GetFlagA());
    EXPECT_FALSE(target.GetFlagC());
    EXPECT_DOUBLE_EQ(target.GetExtraNumber(), 0);
    EXPECT_FALSE(target.GetAllowsNegativeMovement().m_x);

    // Its own points appended to itself double them.
    source.AddBoundingPolygonPointsFrom(source.GetBoundingPolygon());
    // Source and destination are the same list here. The points to add have to be fixed before the
    // list grows: 2 become 4, and the loop ends.
    EXPECT_EQ(source.GetBoundingPolygon().GetPoints().GetCount(), 4u);

    iContentElement* clone = source.CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd());
    ASSERT_NE(clone, nullptr);
    // The clone gets an id of its own too, and the four points the source has by now.
    EXPECT_NE(clone->As<SimpleFloatingBox>()->GetId(), source.GetId());
    EXPECT_EQ(clone->As<SimpleFloatingBox>()->GetBoundingPolygon().GetPoints().GetCount(), 4u);
}

TEST(SimpleFloatingBox, WritesEveryPlacementSettingByName) {
    SimpleFlowDocument doc;
    SimpleFloatingBox& box = NewFloat(doc);
    // Ranges and alignments are written by name: 13 becomes TableCell and 1 becomes
    // AlignmentBegin. Fields that were not set show the names of their defaults.
    box.SetVerticalRange(13);
    box.SetHorizontalAlignment(1);
    box.GetBoundingPolygon().AddPoint(5, 6);
    RecordingSerializer recording;
    InliningTreeSerializer serializer;
    // The float writes to an InliningTreeSerializer, which passes the calls on to the recording
    // one set here. It has to be set before WriteFloatProperties.
    serializer.SetImpl(&recording);
    box.WriteFloatProperties(serializer);
    const std::vector<std::string> expected = {
        "I SpaceFillingMode 1",
        "I ZHeight 0",
        "I XPosition 0",
        "I YPosition 0",
        "D XRelativeOffset 0.000000",
        "D YRelativeOffset 0.000000",
        "I ExtraOuterPadding.left 0",
        "I ExtraOuterPadding.up 0",
        "I ExtraOuterPadding.right 0",
        "I ExtraOuterPadding.down 0",
        "S HorizontalRange Page",
        "S VerticalRange TableCell",
        "S HorizontalSizeLimit Page",
        "S VerticalSizeLimit Page",
        "S HorizontalAlignment AlignmentBegin",
        "S VerticalAlignment AlignmentNone",
        "{ ShouldConstrainToPage",
        "B x 1",
        "B y 1",
        "}",
        "{ AllowsNegativeMovement",
        "B x 1",
        "B y 1",
        "}",
        "B IsPageSpanning 0",
        "B PositionNestedFloatsLocally 0",
        "{ BoundingPolygon",
        "S Type Polygon2D",
    };
    // This has to stop the test when too little was written, because the range below reaches
    // expected.size() entries past the beginning.
    ASSERT_GE(recording.m_lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(recording.m_lines.begin(),
                                       recording.m_lines.begin() + expected.size()),
              expected);
    // The expected list ends where the polygon begins. Settings written after its points are
    // looked up by content, so the way the points are written is not fixed by this test.
    EXPECT_NE(std::find(recording.m_lines.begin(), recording.m_lines.end(), "B IsBehindText 0"),
              recording.m_lines.end());
}

// Even a float that is suppressed has to yield an element, or the walk over the siblings would end
// at it. The NullElement takes its place and leads on to the box behind it.
TEST(SimpleFloatingBox, ASuppressingContextGetsANullElementLinkedToTheNextSibling) {
    SimpleFlowDocument doc;
    SimpleFloatingBox& box = NewFloat(doc);
    // Made after the float, and so its next sibling.
    SimpleBox& after = NewBox(doc);
    TestFixtures::PlacementSetUp setup;
    PlacementContext& context = setup.m_context;
    // The state is set before AsMutable, which decides from the context what kind of element it
    // makes.
    context.m_axis_state[1] = 0x1000;
    iMutableElement* made = box.AsMutable(nullptr, &context);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->As<NullElement>(), nullptr);
    EXPECT_EQ(made->Next(), &after);
}

TEST(SimpleFloatingBox, APostPositionedAxisStillGetsTheFloat) {
    // Every group that stacks its children leaves its other axis to a second pass: the body of
    // a page is placed so, and its floats must still be made.
    SimpleFlowDocument doc;
    SimpleFloatingBox& box = NewFloat(doc);
    TestFixtures::PlacementSetUp setup;
    PlacementContext& context = setup.m_context;
    // A set axis state alone must not suppress the float: with this one a real MutableFloatingBox
    // is made, where the state in the test above gives a NullElement.
    context.m_axis_state[0] = PlacementContext::kPostPositioned;
    iMutableElement* made = box.AsMutable(nullptr, &context);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->As<MutableFloatingBox>(), nullptr);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
