// Box borders: property ids and children, the optional records, copies, equality, dash patterns
// and the writing of borders, lines and fills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Tests/Common/SerializerCallLog.h"

namespace qel {
namespace Layout {
namespace {

// Gives the calls a border makes on its serializer, in order, as text such as "PutNullAt[#11]".
// The log sits behind the inlining serializer as its sink, and the list is returned by value
// because the log dies with this function.
std::vector<std::string> Written(const iBoxBorder& border, std::uint32_t flags) {
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    border.SerializeProperties(serializer, flags);
    return log.Calls();
}

// The smallest gradient that writes a stop: type 1, which the writer names "Linear", a direction
// of 100 along x and one stop halfway. The other fields keep their defaults, so a test can change
// one of them and look for it in the output.
GradientFill Gradient(std::uint32_t color) {
    GradientFill gradient;
    gradient.m_type = 1;
    gradient.m_direction_x = 100;
    gradient.m_stops.push_back({0.5, color});
    return gradient;
}

TEST(SimpleBoxBorder, PropertyIdsResetEdgesAndReachChildren) {
    SimpleBoxBorder border;
    iSettableProperties* left = border.GetSubProperties(11, 0);
    ASSERT_EQ(left, &border.MutableBorder(0));
    // The answer tells that the id is known, not that the value was taken: a string for the
    // thickness returns true, and the thickness still reads 0.
    EXPECT_TRUE(left->SetProperty(102, PropertyValue::String("abc")));
    EXPECT_EQ(border.GetBorder(0).GetThickness(), 0);
    // The edge needs both a thickness and a gradient here, or the reset by the empty value below
    // would have nothing to clear.
    left->SetProperty(102, PropertyValue::Number(30));
    const GradientFill gradient = Gradient(0xff00ff00);
    border.MutableBorder(0).SetGradient(&gradient);
    // An empty value at an edge's id resets the whole edge, its gradient record included, and not
    // just one property of it.
    EXPECT_TRUE(border.SetProperty(11, PropertyValue::Empty()));
    EXPECT_EQ(border.GetBorder(0).GetThickness(), 0);
    EXPECT_EQ(border.GetBorder(0).GetGradient(), nullptr);
    // The id alone picks the line: 16 gives diagonal 1 although the second argument is 0.
    EXPECT_EQ(border.GetSubProperties(16, 0), &border.MutableDiagonal(1));

    // 4294967295 is the largest unsigned 32-bit value, so a conversion by way of a signed 32-bit
    // integer could not hold it.
    EXPECT_TRUE(border.SetProperty(17, PropertyValue::Number(4294967295.0)));
    EXPECT_EQ(border.GetBackground(), 0xffffffffu);
    EXPECT_TRUE(border.SetProperty(106, PropertyValue::Number(0.25)));
    EXPECT_EQ(border.GetRelativeArcSize(), 0.25);
    // A bool is taken for a numeric property too, true counting as 1.0.
    EXPECT_TRUE(border.SetProperty(106, PropertyValue::Bool(true)));
    EXPECT_EQ(border.GetRelativeArcSize(), 1.0);
    EXPECT_TRUE(border.SetProperty(105, PropertyValue::Bool(true)));
    EXPECT_TRUE(border.IsFloatingObstruction());
    // Id 102 belongs to an edge. The box itself does not know it and answers false, so a caller
    // has to go through the edge's child object first.
    EXPECT_FALSE(border.SetProperty(102, PropertyValue::Number(1)));

    // The clipping child is null until insets are set, so callers must check it. Id 13 on that
    // child lands in m_right, while the box border uses the same number for one of its own
    // children: an id has a meaning only together with the object it is given to.
    EXPECT_EQ(border.GetSubProperties(107, 0), nullptr);
    const PaddingX4 insets{1, 2, 3, 4};
    border.SetClipping(&insets);
    ASSERT_NE(border.GetSubProperties(107, 0), nullptr);
    border.GetSubProperties(107, 0)->SetProperty(13, PropertyValue::Number(9));
    EXPECT_EQ(border.GetClipping()->m_right, 9);
    border.SetClipping(nullptr);
    EXPECT_EQ(border.GetClipping(), nullptr);
}

TEST(SimpleBoxBorder, FreshRecordsAnswerDefaults) {
    SimpleBoxBorder border;
    // These two calls store what a fresh border already answers. They come first so that the
    // getters below also prove that such writes leave the defaults in place.
    border.SetFloatingObstruction(false);
    border.SetBackgroundGradient(nullptr);
    EXPECT_EQ(border.GetBackgroundGradient(), nullptr);
    EXPECT_EQ(border.GetBackgroundImage(), nullptr);
    EXPECT_FALSE(border.IsFloatingObstruction());
    EXPECT_EQ(border.GetRelativeArcSize(), 0.0);
    // None of that made the background record, which the placement shows.
    EXPECT_EQ(border.GetPlacement(), nullptr);
    // An untouched border equals one whose record was made with the defaults.
    SimpleBoxBorder with_record;
    with_record.SetRelativeArcSize(0);
    EXPECT_TRUE(border.Equals(with_record));
}

TEST(SimpleBoxBorder, CopiesOwnTheirRecords) {
    // The source fills its optional records and the edge gradients, because a copy that shared a
    // pointer would go unnoticed on a border without them.
    SimpleBoxBorder source;
    const GradientFill gradient = Gradient(0xff0000ff);
    ImageFill image;
    image.m_path = "tile.png";
    image.m_num_tiles_x = 2;
    const PaddingX4 insets{5, 0, 0, 0};
    source.SetAllStyle(1);
    source.SetAllThickness(4);
    source.SetAllGradient(gradient);
    source.SetBackgroundGradient(&gradient);
    source.SetBackgroundImage(&image);
    source.SetClipping(&insets);
    source.SetRelativeArcSize(0.5);

    // CopyFrom, the copy constructor and assignment are three ways to the same result, so one loop
    // holds all of them to the same checks.
    SimpleBoxBorder copied;
    copied.CopyFrom(source);
    const SimpleBoxBorder constructed(source);
    SimpleBoxBorder assigned;
    assigned = source;
    for (const SimpleBoxBorder* copy :
         std::vector<const SimpleBoxBorder*>{&copied, &constructed, &assigned}) {
        EXPECT_TRUE(copy->Equals(source));
        // Equal content at different addresses is what shows a deep copy; edge 2 stands for the
        // edges below.
        EXPECT_NE(copy->GetBackgroundGradient(), source.GetBackgroundGradient());
        EXPECT_NE(copy->GetBackgroundImage(), source.GetBackgroundImage());
        EXPECT_NE(copy->GetClipping(), source.GetClipping());
        EXPECT_NE(copy->GetBorder(2).GetGradient(), source.GetBorder(2).GetGradient());
    }
    // Dropping the source's records must not reach the copy, which still has its gradient and its
    // image path afterwards.
    source.SetBackgroundGradient(nullptr);
    source.SetBackgroundImage(nullptr);
    EXPECT_NE(copied.GetBackgroundGradient(), nullptr);
    EXPECT_EQ(copied.GetBackgroundImage()->m_path, "tile.png");
    EXPECT_FALSE(copied.Equals(source));
    // Copying a border onto itself must keep its records; an implementation that dropped them
    // before reading would lose them. The result is compared with the assigned copy because the
    // source has changed by now.
    copied.CopyFrom(copied);
    EXPECT_TRUE(copied.Equals(assigned));
}

TEST(SimpleBoxBorder, EqualityTakesOffsetsWhereLinesDoNot) {
    SimpleBoxBorder a;
    SimpleBoxBorder b;
    // An offset of 2 leaves the two lines equal by their own Equals, yet makes the boxes differ:
    // the box compares offsets in addition to its lines.
    b.MutableBorder(3).SetOffset(2);
    EXPECT_TRUE(a.GetBorder(3).Equals(b.GetBorder(3)));
    EXPECT_FALSE(a.Equals(b));
    // Each difference is undone before the next is made, so that every failing comparison has a
    // single cause.
    b.MutableBorder(3).SetOffset(0);
    const GradientFill gradient = Gradient(1);
    b.MutableDiagonal(0).SetGradient(&gradient);
    EXPECT_FALSE(a.Equals(b));
    // Unlike the offset, a gradient does count in a line's own Equals.
    EXPECT_FALSE(b.GetDiagonal(0).Equals(a.GetDiagonal(0)));
    b.MutableDiagonal(0).SetGradient(nullptr);
    // Only the listed edges are coloured: 0 and 2 change, and edge 1 stays at 0.
    const std::uint8_t sides[] = {0, 2};
    b.SetEdgesColor(sides, 2, 0xff112233);
    EXPECT_EQ(b.GetBorder(2).GetColor(), 0xff112233u);
    EXPECT_EQ(b.GetBorder(1).GetColor(), 0u);
    EXPECT_FALSE(a.Equals(b));
}

TEST(SimpleBoxBorder, OneEdgeAccessorsKeepAGradientGivenNone) {
    SimpleBoxBorder border;
    const GradientFill gradient = Gradient(0xff0000ff);
    border.SetGradient(2, &gradient);
    // A null given to the one-edge setter is ignored and the earlier gradient stays. To drop it,
    // the empty value at the edge's property id works, as the first test shows for edge 0.
    border.SetGradient(2, nullptr);
    ASSERT_NE(border.GetGradient(2), nullptr);
    border.SetDiagonalGradient(0, &gradient);
    border.SetDiagonalGradient(0, nullptr);
    EXPECT_NE(border.GetDiagonalGradient(0), nullptr);
    border.SetStyle(3, 7);
    border.SetOffset(3, -2);
    border.SetDiagonalColor(1, 5);
    EXPECT_EQ(border.GetBorder(3).GetStyle(), 7);
    EXPECT_EQ(border.GetOffset(3), -2);
    EXPECT_EQ(border.GetDiagonal(1).GetColor(), 5u);
}

// Every entry is a factor times the thickness of 2. Style 6 uses 9, 3, 3, 3 and so gives 18, 6, 6,
// 6. Style 8 has a pattern for each of its two lines, 10, 2, 4, 2 and 11, 1, 5, 1; both add up to
// 36, so the lines stay in step. Styles 0 and 16 give no dashes.
TEST(SimpleBorder, DashPatternsAreMultiplesOfTheThickness) {
    struct Case {
        std::int32_t style;
        std::int32_t line;
        std::vector<std::int32_t> dashes;
    };
    for (const Case& c : {Case{0, 0, {}}, Case{3, 0, {2}}, Case{6, 0, {18, 6, 6, 6}},
                          Case{7, 0, {18, 6, 6, 6, 6, 6}}, Case{8, 0, {20, 4, 8, 4}},
                          Case{8, 1, {22, 2, 10, 2}}, Case{9, 0, {8, 2}}, Case{16, 0, {}}}) {
        SimpleBorder border;
        border.SetStyle(c.style);
        border.SetThickness(2);
        // Six places hold the longest pattern in the table, that of style 7. The returned count,
        // not the buffer size, says how many entries are valid.
        std::int32_t buffer[6] = {};
        const std::int32_t count = border.GetDashPattern(buffer, 6, c.line);
        EXPECT_EQ(std::vector<std::int32_t>(buffer, buffer + count), c.dashes) << c.style;
    }
    SimpleBorder odd;
    // Half of a thickness of 3 is not whole; the two lines still get whole offsets, 1 and -1, on
    // either side of the middle.
    odd.SetStyle(8);
    odd.SetThickness(3);
    EXPECT_EQ(odd.GetLineOffset(0), 1);
    EXPECT_EQ(odd.GetLineOffset(1), -1);
}

TEST(SimpleBoxBorder, WritesOnlyWhatIsNotDefault) {
    SimpleBoxBorder border;
    EXPECT_TRUE(Written(border, 0).empty());
    // With flag 1 a default border is written in full, a null standing for each child or record it
    // does not have. The order is fixed, with 19 ahead of 18.
    EXPECT_EQ(Written(border, 1),
              (std::vector<std::string>{
                  "PutNullAt[#11]", "PutNullAt[#12]", "PutNullAt[#13]", "PutNullAt[#14]",
                  "PutNullAt[#15]", "PutNullAt[#16]", "PutUInt32At[#17]0", "PutBoolAt[#105]false",
                  "PutDoubleAt[#106]0", "PutNullAt[#19]", "PutNullAt[#18]", "PutNullAt[#107]"}));

    // With flag 0 only edge 1 appears, and inside it only the style, since its other properties
    // are still defaults.
    border.MutableBorder(1).SetStyle(3);
    GradientFill gradient;
    // Type 2 is written as "Radial". A fill that is present gives its start and direction even
    // where they are 0, and without stops no "Stop" object follows.
    gradient.m_type = 2;
    gradient.m_start_y = 7;
    border.SetBackgroundGradient(&gradient);
    EXPECT_EQ(Written(border, 0),
              (std::vector<std::string>{
                  "BeginObjectAt[#12]", "PutInt32At[#3]3", "EndObject[]", "BeginObjectAt[#18]",
                  "PutCString[Type]Radial", "PutInt32[Start.x]0", "PutInt32[Start.y]7",
                  "PutInt32[Direction.x]0", "PutInt32[Direction.y]0", "EndObject[]"}));
}

TEST(SimpleBoxBorder, WritesFillsInFull) {
    SimpleBoxBorder border;
    // The stop's colour is written as four numbers: 0x80ff2010 splits into alpha 0x80 = 128, red
    // 0xff = 255, green 0x20 = 32 and blue 0x10 = 16.
    GradientFill gradient = Gradient(0x80ff2010);
    gradient.m_start_x = -3;
    border.SetBackgroundGradient(&gradient);
    ImageFill image;
    image.m_buffer = StringRef("PNG");
    image.m_content_flags = 0x200;
    image.m_width = 30;
    image.m_height = 15;
    // 0.25 is exact in binary, so widening the float to double prints 0.25 with no stray digits.
    image.m_left_crop = 0.25f;
    image.m_opacity = 0.5;
    image.m_package = 7;
    image.m_path = "tile.png";
    image.m_num_tiles_x = 2;
    image.m_num_tiles_y = -1;
    border.SetBackgroundImage(&image);
    // Flag 0 leaves out absent records, but a present image writes all its fields, zero crops and
    // rotations included. The image comes before the gradient although the gradient was set first,
    // and the flags 0x200 appear as decimal 512.
    EXPECT_EQ(Written(border, 0), (std::vector<std::string>{"BeginObjectAt[#19]",
                                                            "PutBytes[Buffer]PNG",
                                                            "PutUInt32[ContentFlags]512",
                                                            "PutInt32[Width]30",
                                                            "PutInt32[Height]15",
                                                            "PutDouble[LeftCrop]0.25",
                                                            "PutDouble[TopCrop]0",
                                                            "PutDouble[RightCrop]0",
                                                            "PutDouble[BottomCrop]0",
                                                            "PutDouble[Opacity]0.5",
                                                            "PutDouble[Rotation]0",
                                                            "PutDouble[RotationLat]0",
                                                            "PutDouble[RotationLon]0",
                                                            "PutDouble[RotationRev]0",
                                                            "PutDouble[EmbeddedRotation]0",
                                                            "PutLong[Package]7",
                                                            "PutString[Path]tile.png",
                                                            "PutInt32[NumTilesX]2",
                                                            "PutInt32[NumTilesY]-1",
                                                            "EndObject[]",
                                                            "BeginObjectAt[#18]",
                                                            "PutCString[Type]Linear",
                                                            "PutInt32[Start.x]-3",
                                                            "PutInt32[Start.y]0",
                                                            "PutInt32[Direction.x]100",
                                                            "PutInt32[Direction.y]0",
                                                            "BeginObject[Stop]",
                                                            "PutDouble[location]0.5",
                                                            "PutInt32[Red]255",
                                                            "PutInt32[Green]32",
                                                            "PutInt32[Blue]16",
                                                            "PutInt32[Alpha]128",
                                                            "EndObject[]",
                                                            "EndObject[]"}));

    // A line written in full gives every property, a null for its missing gradient.
    SimpleBorder line;
    line.SetStyle(2);
    // Written() takes a box border, so this single line needs a log and serializer of its own.
    Testing::CallLog log;
    InliningTreeSerializer serializer;
    serializer.SetImpl(&log);
    line.SerializeProperties(serializer, 1);
    EXPECT_EQ(log.Calls(), (std::vector<std::string>{"PutInt32At[#102]0", "PutInt32At[#103]0",
                                                     "PutUInt32At[#23]0", "PutNullAt[#104]",
                                                     "PutInt32At[#3]2"}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
