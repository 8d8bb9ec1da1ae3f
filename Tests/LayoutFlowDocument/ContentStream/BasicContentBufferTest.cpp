// The basic content buffer: its origin move, the mirrors, scales, turns and matrices applied in
// place, its measuring and its replay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/BasicContentBuffer.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

constexpr double kPi = 3.14159265358979323846;
// Exceptions keep the last part of the source path.
constexpr const char* kFile = "BasicContentBuffer";

// The recorder receives the buffer's whole content, so the first call is the origin move that
// every buffer starts with. Tests that compare only the drawing skip it with begin() + 1.
Calls Replayed(const BasicContentBuffer& buffer) {
    RecordingContentHandler recorder;
    buffer.ReplayInto(recorder);
    return recorder.Take();
}

std::vector<uStreamContent> UnitsOf(const BasicContentBuffer& buffer) {
    // The units are copied out because the span only views the buffer, and the operations under
    // test rewrite that storage in place. A kept span would show the changed units instead of the
    // earlier ones.
    const ElementSpan units = buffer.GetElements();
    return std::vector<uStreamContent>(units.begin(), units.end());
}

bool SameUnits(const std::vector<uStreamContent>& a, const std::vector<uStreamContent>& b) {
    // The sizes are compared first so that memcmp does not read past the shorter vector. Comparing
    // the raw units is stricter than comparing replays, since it also covers bits that a replay
    // would not print.
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), a.size() * sizeof(uStreamContent)) == 0;
}

// The unit of the buffer at `index`, to damage in the tests of the checks.
uStreamContent* MutableUnit(BasicContentBuffer& buffer, std::uint32_t index) {
    // The index counts units, not elements. The origin move fills units 0 and 1, so the first
    // recorded element starts at unit 2.
    return const_cast<uStreamContent*>(buffer.GetElements().GetData() + index);
}

ArcSegment Arc(std::int32_t dx, std::int32_t dy, std::int32_t kind) {
    ArcSegment arc;
    // With both radii at 10, a chord of 20 is a full diameter and the arc is a half circle.
    arc.m_rx = 10;
    arc.m_ry = 10;
    arc.m_dx = dx;
    arc.m_dy = dy;
    arc.m_arc_kind = kind;
    return arc;
}

Gradient BoxGradient(std::int32_t kind, std::int32_t x, std::int32_t y, std::int32_t w,
                     std::int32_t h) {
    // The four geometry words are a position and a size, and the size may be negative. The two
    // fixed stops give each gradient the same ending in the replayed text.
    Gradient gradient;
    gradient.m_kind = kind;
    gradient.m_geometry[0] = x;
    gradient.m_geometry[1] = y;
    gradient.m_geometry[2] = w;
    gradient.m_geometry[3] = h;
    gradient.m_stops.PushBack({0, 0xFF000000u});
    gradient.m_stops.PushBack({1, 0xFFFFFFFFu});
    return gradient;
}

// A drawing of every kind of element that the geometric operations change or keep.
void DrawMixed(BasicContentBuffer& buffer) {
    // Odd and negative numbers are chosen on purpose, because they expose wrong rounding and lost
    // signs when sizes are halved or scaled. The two gradients differ in kind because a kind 1 box
    // is mapped about its centre, while a kind 2 box is mapped by its corner and signed size.
    buffer.MoveRelative(7, -3);
    buffer.LineRelative(31, 17);
    buffer.CurveRelative({-3, 11, 5, 9, 21, -1});
    buffer.QuadCurveRelative({3, 3, 9, -5});
    buffer.ArcRelative(Arc(20, 0, 3));
    buffer.RectRelative(1, 2, 33, 15);
    buffer.SetFillGradient(BoxGradient(1, -4, 6, 13, -9));
    buffer.SetStrokeGradient(BoxGradient(2, 5, 5, 11, 7));
    buffer.OnBoundingBox(3, 4, 15, 25, 1);
    buffer.ClosePath();
}

TEST(BasicContentBuffer, HoldsItsOriginMoveFromTheStart) {
    BasicContentBuffer buffer;
    const ElementSpan units = buffer.GetElements();
    // An element is one unit with its type and an int, followed by units of two words each. The
    // origin move therefore takes two units, and words 2 and 3 are its x and y.
    ASSERT_EQ(2u, units.GetCount());
    EXPECT_EQ(eMoveRelative, units[0].m_op_and_int.m_element_type);
    EXPECT_EQ(0, units[0].m_op_and_int.m_int);
    EXPECT_EQ(0, ReadWord(units.GetData(), 2));
    EXPECT_EQ(0, ReadWord(units.GetData(), 3));

    DrawMixed(buffer);
    // Both translations add up in the one origin move, 5 + 5 and -3 - 3. Everything after it is
    // stored as offsets, so the rest of the replay must match a buffer that was never moved.
    buffer.Translate(5, -3);
    buffer.Translate(5, -3);
    const Calls calls = Replayed(buffer);
    EXPECT_EQ("MoveRelative 10 -6", calls.front());
    BasicContentBuffer unmoved;
    DrawMixed(unmoved);
    const Calls unmoved_calls = Replayed(unmoved);
    EXPECT_EQ(Calls(unmoved_calls.begin() + 1, unmoved_calls.end()),
              Calls(calls.begin() + 1, calls.end()));

    // Clearing keeps the room.
    for (int i = 0; i < 100; ++i) {
        buffer.LineRelative(i, i);
    }
    // The address is taken after the buffer has grown. An equal address after Clear shows that the
    // storage was reused and not allocated anew.
    const uStreamContent* storage = buffer.GetElements().GetData();
    buffer.Clear();
    EXPECT_EQ(2u, buffer.GetElements().GetCount());
    EXPECT_EQ(storage, buffer.GetElements().GetData());
    EXPECT_EQ((Calls{"MoveRelative 0 0"}), Replayed(buffer));
}

// A mirror about c takes the origin x to 2c - x, so 0 goes to 26 and back to 0. The gradient of
// odd width 13 is the delicate case: its x goes from -4 to -(-4 + 6) - 6 = -8, then to -(-8 + 6) -
// 6 = -4. Halving the width differently in the two places would let the box drift.
TEST(BasicContentBuffer, MirrorsTwiceGiveTheDrawingBack) {
    BasicContentBuffer buffer;
    DrawMixed(buffer);
    const std::vector<uStreamContent> original = UnitsOf(buffer);
    buffer.FlipHorizontal(13);
    EXPECT_FALSE(SameUnits(original, UnitsOf(buffer)));
    buffer.FlipHorizontal(13);
    EXPECT_TRUE(SameUnits(original, UnitsOf(buffer)));
    buffer.FlipVertical(-8);
    buffer.FlipVertical(-8);
    EXPECT_TRUE(SameUnits(original, UnitsOf(buffer)));
}

TEST(BasicContentBuffer, MirrorsAndScalesMapEachOffsetWhereItStands) {
    BasicContentBuffer buffer;
    DrawMixed(buffer);
    // Only the origin depends on the mirror line and becomes 2 * 10 - 0 = 20. The offsets after it
    // just change the sign of their x.
    buffer.FlipHorizontal(10);
    EXPECT_EQ((Calls{
                  "MoveRelative 20 0",
                  "MoveRelative -7 -3",
                  "LineRelative -31 17",
                  "CurveRelative 3 11 -5 9 -21 -1",
                  "QuadCurveRelative -3 3 -9 -5",
                  // The mirror turns the other way round.
                  "ArcRelative 10 10 -20 0 0 4",
                  "RectRelative 1 2 33 15",
                  // About its centre line, the odd width kept: -(-4 + 6) - 6.
                  "SetFillGradient 1 -8 6 13 -9 0:FF000000 1:FFFFFFFF",
                  // A positioned box mirrors its size.
                  "SetStrokeGradient 2 -5 5 -11 7 0:FF000000 1:FFFFFFFF",
                  "OnBoundingBox -3 4 15 25 1",
                  "ClosePath",
              }),
              Replayed(buffer));

    BasicContentBuffer scaled;
    DrawMixed(scaled);
    // The distance from the centre is rounded before the centre is added back: for y, (0 - 1) *
    // 0.5 = -0.5 rounds to 0, which gives 1. The kind 1 gradient scales its centre, 2 to 4, and
    // its width, 13 to 26, so its x is 4 - 13 = -9. The rectangle, the arc's radii and the size of
    // the reported box keep their values.
    scaled.Scale(2, 0.5, 1, 1);
    EXPECT_EQ((Calls{
                  "MoveRelative -1 1",
                  "MoveRelative 14 -2",
                  "LineRelative 62 8",
                  "CurveRelative -6 6 10 4 42 0",
                  "QuadCurveRelative 6 2 18 -2",
                  // A negative factor never turns an arc.
                  "ArcRelative 10 10 40 0 0 3",
                  "RectRelative 1 2 33 15",
                  "SetFillGradient 1 -9 3 26 -4 0:FF000000 1:FFFFFFFF",
                  "SetStrokeGradient 2 10 2 22 4 0:FF000000 1:FFFFFFFF",
                  "OnBoundingBox 6 2 15 25 1",
                  "ClosePath",
              }),
              Replayed(scaled));

    BasicContentBuffer arc;
    arc.ArcRelative(Arc(20, 0, 3));
    // The chord is reversed but kind 3 stays, whereas FlipHorizontal would have made it 4. Scaling
    // by -1 is therefore not interchangeable with a mirror when the buffer holds arcs.
    arc.Scale(-1, 1, 0, 0);
    EXPECT_EQ("ArcRelative 10 10 -20 0 0 3", Replayed(arc).back());

    // Halves round to even.
    BasicContentBuffer lines;
    // The halves are 1.5, 2.5 and -3.5, which become 2, 2 and -4. Rounding halves upward would
    // give 3 for the second.
    lines.LineRelative(3, 0);
    lines.LineRelative(5, 0);
    lines.LineRelative(-7, 9);
    lines.ScaleHorizontal(0.5, 0);
    EXPECT_EQ(
        (Calls{"MoveRelative 0 0", "LineRelative 2 0", "LineRelative 2 0", "LineRelative -4 9"}),
        Replayed(lines));
    // The origin is 4 away from the centre on the other side, so it lands at 4 + (-4 * -1.5) = 10.
    // The offset 9 becomes -13.5 and rounds to the even -14.
    lines.ScaleVertical(-1.5, 4);
    EXPECT_EQ(
        (Calls{"MoveRelative 0 10", "LineRelative 2 0", "LineRelative 2 0", "LineRelative -4 -14"}),
        Replayed(lines));
}

TEST(BasicContentBuffer, LinearMapsRoundEachPointOnceFromItsExactPosition) {
    BasicContentBuffer turned;
    turned.LineRelative(100, 0);
    turned.Rotate(kPi / 2, 0, 0);
    EXPECT_EQ((Calls{"MoveRelative 0 0", "LineRelative 0 100"}), Replayed(turned));

    // About a centre: the origin turns too.
    BasicContentBuffer about;
    about.MoveRelative(20, 0);
    about.LineRelative(10, 0);
    // The origin lies at (-10, 0) from the centre, turns to (0, -10) and ends at (10, -10). The
    // offsets turn without regard to the centre.
    about.Rotate(kPi / 2, 10, 0);
    EXPECT_EQ((Calls{"MoveRelative 10 -10", "MoveRelative 0 20", "LineRelative 0 10"}),
              Replayed(about));

    // Ten unit steps turned by 30 degrees end where the turned whole line ends; rounded step
    // by step they would end at (10, 0).
    BasicContentBuffer steps;
    for (int i = 0; i < 10; ++i) {
        steps.LineRelative(1, 0);
    }
    steps.Rotate(kPi / 6, 0, 0);
    std::int32_t x = 0;
    std::int32_t y = 0;
    const ElementSpan units = steps.GetElements();
    // The walk starts at unit 2 to leave out the origin move and advances by two, the size of a
    // line element. The sum of the offsets is the end point, 10 * cos 30 = 8.66, rounded to 9, and
    // 10 * sin 30 = 5.
    for (std::uint32_t i = 2; i < units.GetCount(); i += 2) {
        x += ReadWord(units.GetData() + i, 2);
        y += ReadWord(units.GetData() + i, 3);
    }
    EXPECT_EQ(9, x);
    EXPECT_EQ(5, y);

    BasicContentBuffer moved;
    DrawMixed(moved);
    BasicContentBuffer kept;
    DrawMixed(kept);
    // Only the origin takes up the translation, with -2.5 rounded to the even -2. Its fraction
    // must not reach the offsets: the first move would otherwise end at -2.5 - 3 = -5.5, rounded
    // to -6, and its y would change from -3 to -4.
    moved.Transform(Matrix2D(1, 0, 0, 1, 10.4, -2.5));
    const Calls calls = Replayed(moved);
    EXPECT_EQ("MoveRelative 10 -2", calls.front());
    const Calls kept_calls = Replayed(kept);
    EXPECT_EQ(Calls(kept_calls.begin() + 1, kept_calls.end()),
              Calls(calls.begin() + 1, calls.end()));

    // A reflecting matrix turns arcs the other way round and adds its angle to their rotation;
    // a rectangle keeps its words.
    BasicContentBuffer mirrored;
    mirrored.ArcRelative(Arc(20, 0, 1));
    mirrored.RectRelative(1, 2, 3, 4);
    // This matrix swaps x and y, so its determinant is -1 and kind 1 becomes 2. It sends the x
    // axis to the y axis, which adds a quarter turn, 1.5708 radians.
    mirrored.Transform(Matrix2D(0, 1, 1, 0, 0, 0));
    EXPECT_EQ(
        (Calls{"MoveRelative 0 0", "ArcRelative 10 10 0 20 1.5708 2", "RectRelative 1 2 3 4"}),
        Replayed(mirrored));
}

TEST(BasicContentBuffer, GradientBoxesKeepTheSignOfTheirSize) {
    BasicContentBuffer buffer;
    buffer.SetFillGradient(BoxGradient(1, 10, 10, -7, 4));
    // The centre is 10 + (-7 / 2) = 7 with the half truncated to -3. It scales to 14, and taking
    // off half of the new width, -7, gives 21.
    buffer.Scale(2, 0, 0);
    EXPECT_EQ("SetFillGradient 1 21 20 -14 8 0:FF000000 1:FFFFFFFF", Replayed(buffer).back());
    // The half turn moves only the centre, from (14, 24) to (-14, -24). The size stays -14 by 8,
    // so the corner becomes (-14 + 7, -24 - 4).
    buffer.Rotate(kPi, 0, 0);
    EXPECT_EQ("SetFillGradient 1 -7 -28 -14 8 0:FF000000 1:FFFFFFFF", Replayed(buffer).back());
}

TEST(BasicContentBuffer, ObjectsKeepTheirDataAndTakeSizeAndTurn) {
    static const unsigned char kData[4] = {1, 2, 3, 4};
    ObjectDescription object;
    object.m_data = kData;
    object.m_data_length = 4;
    object.m_flags = ObjectDescription::kCrop | ObjectDescription::kRotation;
    object.m_width = 100;
    object.m_height = 50;
    object.m_rotation = 10;
    BasicContentBuffer buffer;
    buffer.OnImage(object);
    buffer.Scale(-1.5, 0.5, 0, 0);
    buffer.FlipHorizontal(0);
    buffer.Rotate(kPi / 2, 0, 0);
    const ObjectDescription recorded(buffer.GetElements().GetData() + 2);
    // This compares addresses: the element refers to the caller's bytes and holds no copy, so they
    // must outlive the buffer.
    EXPECT_EQ(kData, recorded.m_data);
    EXPECT_EQ(4u, recorded.m_data_length);
    EXPECT_EQ(object.m_flags, recorded.m_flags);
    // The negative factor leaves no sign in the size, 100 * -1.5 being stored as 150. The object's
    // rotation is in degrees although Rotate takes radians, so the quarter turn brings 10 to 100.
    EXPECT_EQ(150, recorded.m_width);
    EXPECT_EQ(25, recorded.m_height);
    EXPECT_DOUBLE_EQ(100, recorded.m_rotation);
}

TEST(BasicContentBuffer, MeasuresWithTheBoundingBoxFinder) {
    BasicContentBuffer buffer;
    EXPECT_EQ(IntBox(), buffer.GetBoundingBox());
    buffer.MoveRelative(10, 20);
    buffer.LineRelative(30, -5);
    // A box of kind 8 is not counted here, so the result is that of the line alone, from (10, 20)
    // to (40, 15).
    buffer.OnBoundingBox(0, 0, 100, 100, 8);
    EXPECT_EQ((IntBox{10, 15, 30, 5}), buffer.GetBoundingBox());
    buffer.Translate(-10, 0);
    EXPECT_EQ((IntBox{0, 15, 30, 5}), buffer.GetBoundingBox());
}

TEST(BasicContentBuffer, RaisesForADamagedStream) {
    BasicContentBuffer buffer;
    buffer.LineRelative(1, 1);
    // Unit 2 heads the line element. With an invalid type the element has no positive length, and
    // the walk could not find the next one.
    MutableUnit(buffer, 2)->m_op_and_int.m_element_type = eInvalidElement;
    FailedCheck failed = CaughtCheck([&] { buffer.FlipVertical(0); });
    EXPECT_EQ("num_els > 0", failed.message);
    EXPECT_EQ("(num_els > 0)", failed.condition);
    EXPECT_EQ(kFile, failed.file);
    EXPECT_EQ("TransformElement", failed.function);
    EXPECT_EQ(165, failed.line);

    // The line element is still damaged from the step above. Scale nevertheless reports the check
    // in Translate, which shows that it reaches the origin check before it comes to that element.
    MutableUnit(buffer, 0)->m_op_and_int.m_element_type = eLineRelative;
    for (const auto& operation : {std::function<void()>([&] { buffer.Translate(1, 1); }),
                                  std::function<void()>([&] { buffer.Scale(2, 0, 0); })}) {
        failed = CaughtCheck(operation);
        EXPECT_EQ("m_impl->SavedStream()[0].m_op_and_int.m_element_type == eMoveRelative",
                  failed.message);
        EXPECT_EQ(kFile, failed.file);
        EXPECT_EQ("Translate", failed.function);
        EXPECT_EQ(290, failed.line);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
