#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>

#include "Common/Exception.h"
#include "Common/Matrix2D.h"
#include "Common/Warning.h"
#include "PDF/Rect.h"
#include "SDF/Array.h"
#include "SDF/Indirect.h"
#include "SDF/Number.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

void ExpectCoords(const Rect& r, double x1, double y1, double x2, double y2) {
    EXPECT_DOUBLE_EQ(x1, r.m_x1);
    EXPECT_DOUBLE_EQ(y1, r.m_y1);
    EXPECT_DOUBLE_EQ(x2, r.m_x2);
    EXPECT_DOUBLE_EQ(y2, r.m_y2);
}

// The warnings of the rectangle code (other code may warn too).
struct SeenWarnings {
    int count = 0;
    std::string condition;
    std::int32_t line = 0;
    std::string file;
    std::string function;
    std::string message;
};
SeenWarnings g_warnings;

void RecordWarning(const char* condition, std::int32_t line, const char* file, const char* function,
                   const char* message) {
    if (std::string(file) != "PDF/Rect") {
        return;
    }
    ++g_warnings.count;
    g_warnings.condition = condition;
    g_warnings.line = line;
    g_warnings.file = file;
    g_warnings.function = function;
    g_warnings.message = message;
}

// Sees the warnings reported while the test runs.
class RectWarnings : public ::testing::Test {
protected:
    void SetUp() override {
        g_warnings = SeenWarnings();
        Common::SetWarningObserver(RecordWarning);
    }
    void TearDown() override { Common::SetWarningObserver(nullptr); }
};

void PushNumbers(SDF::Array& array, std::initializer_list<double> values) {
    for (const double value : values) {
        array.PushBackNumber(value);
    }
}

// Runs `action`, which must raise a Common::Exception, and gives its message.
template <class tAction>
std::string MessageOf(tAction&& action) {
    try {
        action();
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    ADD_FAILURE() << "no exception";
    return std::string();
}

TEST(RectCopy, CopyKeepsTheArrayFromCoordinatesAndAssignDoNot) {
    SDF::Array array;
    PushNumbers(array, {1, 2, 3, 4});
    Rect attached;
    attached.Attach(&array);

    const Rect copy(attached);
    EXPECT_EQ(&array, copy.GetAttachedArray());
    ExpectCoords(copy, 1, 2, 3, 4);

    const Rect coords = Rect::FromCoordinates(attached);
    EXPECT_EQ(nullptr, coords.GetAttachedArray());
    ExpectCoords(coords, 1, 2, 3, 4);

    Rect target(9, 9, 9, 9);
    target.Assign(attached);
    EXPECT_EQ(nullptr, target.GetAttachedArray());
    ExpectCoords(target, 1, 2, 3, 4);

    // Setting coordinates of an attached rectangle keeps its array recorded.
    attached.CopyCoords(Rect(5, 6, 7, 8));
    attached.Clear();
    EXPECT_EQ(&array, attached.GetAttachedArray());
    ExpectCoords(attached, 0, 0, 0, 0);
}

TEST(RectMeasures, WidthHeightCenterAndContainsIgnoreCornerOrder) {
    const Rect r(10, 10, 0, 0);
    EXPECT_DOUBLE_EQ(10, r.Width());
    EXPECT_DOUBLE_EQ(10, r.Height());
    EXPECT_DOUBLE_EQ(5, r.Center().x);
    EXPECT_DOUBLE_EQ(5, r.Center().y);
    EXPECT_TRUE(r.Contains(0, 0));
    EXPECT_TRUE(r.Contains(10, 10));
    EXPECT_TRUE(r.Contains(3, 7));
    EXPECT_FALSE(r.Contains(10.001, 5));
    EXPECT_FALSE(r.Contains(5, -0.001));
}

TEST(RectNormalize, SwapsOnlyReversedAxes) {
    Rect equal_x(5, 3, 5, 1);
    equal_x.Normalize();
    ExpectCoords(equal_x, 5, 1, 5, 3);

    Rect reversed(10, 10, 0, 0);
    reversed.Normalize();
    ExpectCoords(reversed, 0, 0, 10, 10);
}

TEST(RectIntersect, TableOfCases) {
    struct Case {
        Rect a;
        Rect b;
        bool overlaps;
        Rect expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(10, 0, 20, 10), false, Rect(0, 0, 0, 0)},   // shared edge
        {Rect(0, 0, 10, 10), Rect(10, 10, 20, 20), false, Rect(0, 0, 0, 0)},  // shared corner
        {Rect(0, 0, 10, 10), Rect(5, 5, 20, 20), true, Rect(5, 5, 10, 10)},
        {Rect(0, 0, 10, 10), Rect(20, 20, 30, 30), false, Rect(0, 0, 0, 0)},
        {Rect(10, 10, 0, 0), Rect(5, 5, 20, 20), true, Rect(5, 5, 10, 10)},  // reversed a
        {Rect(0, 0, 10, 10), Rect(8, 12, 2, -3), true, Rect(2, 0, 8, 10)},   // reversed b
        {Rect(0, 0, 10, 10), Rect(2, 2, 3, 3), true, Rect(2, 2, 3, 3)},      // inside
        {Rect(0, 0, 10, 10), Rect(0, 11, 10, 20), false, Rect(0, 0, 0, 0)},  // above
    };
    for (const Case& c : cases) {
        Rect result(7, 7, 7, 7);
        EXPECT_EQ(c.overlaps, result.Intersect(c.a, c.b));
        ExpectCoords(result, c.expected.m_x1, c.expected.m_y1, c.expected.m_x2, c.expected.m_y2);
        // The arguments are taken in normalised copies and left alone.
        Rect swapped(7, 7, 7, 7);
        EXPECT_EQ(c.overlaps, swapped.Intersect(c.b, c.a));
        ExpectCoords(swapped, c.expected.m_x1, c.expected.m_y1, c.expected.m_x2, c.expected.m_y2);
    }
    const Rect reversed(10, 10, 0, 0);
    Rect result;
    result.Intersect(reversed, Rect(5, 5, 20, 20));
    ExpectCoords(reversed, 10, 10, 0, 0);
}

TEST(RectIntersect, InPlaceAndKeepsTheAttachedArray) {
    SDF::Array array;
    PushNumbers(array, {0, 0, 10, 10});
    Rect r;
    r.Attach(&array);
    EXPECT_TRUE(r.Intersect(r, Rect(5, -5, 20, 5)));
    ExpectCoords(r, 5, 0, 10, 5);
    EXPECT_EQ(&array, r.GetAttachedArray());

    Rect other(20, 20, 30, 30);
    EXPECT_FALSE(other.Intersect(Rect(0, 0, 1, 1), other));
    ExpectCoords(other, 0, 0, 0, 0);
}

TEST(RectIncludePoint, KeepsTheCornerOrder) {
    Rect reversed(10, 10, 0, 0);
    reversed.IncludePoint(15, -5);
    ExpectCoords(reversed, 15, 10, 0, -5);

    Rect normal(0, 0, 10, 10);
    normal.IncludePointAt({-2, 12});
    ExpectCoords(normal, -2, 0, 10, 12);
    normal.IncludePoint(4, 4);  // inside: nothing changes
    ExpectCoords(normal, -2, 0, 10, 12);
}

TEST(RectEquality, IsEqualTolNormalisesBothAndUsesAStrictTolerance) {
    Rect a(0, 0, 10, 10);
    Rect b(10.005, 10.005, 0, 0);
    EXPECT_TRUE(a.IsEqualTol(b));
    ExpectCoords(b, 0, 0, 10.005, 10.005);

    Rect c(0, 0, 10, 10);
    Rect d(0.006, 0, 10, 10);
    EXPECT_FALSE(c.IsEqualTol(d));

    Rect e(10, 0, 0, 10);
    Rect f(0, 0, 10, 10.007);
    EXPECT_FALSE(e.IsEqualTol(f));
    ExpectCoords(e, 0, 0, 10, 10);
}

TEST(RectEquality, IsAlmostEqualComparesEdgesWithoutChangingEither) {
    const Rect a(0, 0, 10, 10);
    const Rect reversed(10, 10, 0, 0);
    EXPECT_TRUE(a.IsAlmostEqual(reversed));
    ExpectCoords(reversed, 10, 10, 0, 0);
    EXPECT_TRUE(a.IsAlmostEqual(Rect(0, 0, 10 + 1e-15, 10)));
    EXPECT_FALSE(a.IsAlmostEqual(Rect(0, 0, 10.0001, 10)));
    EXPECT_FALSE(a.IsAlmostEqual(Rect(1e-300, 0, 10, 10)));  // zero equals only zero
}

TEST(RectChanges, MoveToUnionInflateAndTransformCorners) {
    Rect moved(10, 20, 0, 0);
    moved.MoveTo({1, 2});
    ExpectCoords(moved, 1, 2, -9, -18);

    Rect u(0, 0, 10, 10);
    u.Union(Rect(-5, 5, 5, 20));
    ExpectCoords(u, -5, 0, 10, 20);

    Rect inflated(10, 10, 0, 0);
    inflated.Inflate(2);
    ExpectCoords(inflated, -2, -2, 12, 12);
    inflated.InflateXY(-3, 1);
    ExpectCoords(inflated, 1, -3, 9, 13);
    inflated.Inflate(-5);  // the corners may cross
    ExpectCoords(inflated, 6, 2, 4, 8);

    Rect corners(0, 0, 10, 20);
    corners.TransformCorners(Matrix2D(0, 1, -1, 0, 5, 0));
    ExpectCoords(corners, 5, 0, -15, 10);
}

TEST(RectChanges, TransformCornersGivesTheFourMappedCornersAndTheirBox) {
    const struct {
        Matrix2D m;
        Rect::Point corners[4];
        double box[4];
    } kCases[] = {
        // A mirror in x: the corners start on the side that maps leftmost.
        {Matrix2D(-1, 0, 0, 1, 0, 0), {{-10, 0}, {0, 0}, {0, 5}, {-10, 5}}, {-10, 0, 0, 5}},
        {Matrix2D(1, 0, 0, -1, 0, 0), {{0, -5}, {10, -5}, {10, 0}, {0, 0}}, {0, -5, 10, 0}},
        // A quarter turn: the corners follow the original order, the box is normalised.
        {Matrix2D(0, 1, -1, 0, 5, 0), {{5, 0}, {5, 10}, {0, 10}, {0, 0}}, {0, 0, 5, 10}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.m.ToString());
        Rect r(0, 0, 10, 5);
        Rect::Point corners[4];
        r.TransformCorners(c.m, corners);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(c.corners[i].x, corners[i].x) << i;
            EXPECT_DOUBLE_EQ(c.corners[i].y, corners[i].y) << i;
        }
        ExpectCoords(r, c.box[0], c.box[1], c.box[2], c.box[3]);
    }
}

TEST(RectTransform, GivesTheNormalisedBoxOfTheMappedCorners) {
    const Rect r(0, 0, 10, 20);
    // x' = -y + 5, y' = x: a quarter turn and a shift.
    ExpectCoords(r.Transform(Matrix2D(0, 1, -1, 0, 5, 0)), -15, 0, 5, 10);
    ExpectCoords(r.Transform(Matrix2D(2, 0, 0, -1, 1, 1)), 1, -19, 21, 1);

    const Rect turned = r.Transform(Matrix2D::RotationMatrixDegrees(90));
    EXPECT_LE(turned.m_x1, turned.m_x2);
    EXPECT_LE(turned.m_y1, turned.m_y2);
    EXPECT_NEAR(20, turned.Width(), 1e-12);
    EXPECT_NEAR(10, turned.Height(), 1e-12);

    SDF::Array array;
    PushNumbers(array, {10, 10, 0, 0});
    Rect attached;
    attached.Attach(&array);
    const Rect same = attached.Transform(Matrix2D());
    ExpectCoords(same, 10, 10, 0, 0);
    EXPECT_EQ(nullptr, same.GetAttachedArray());
}

TEST(RectToIntBounds, TableOfCases) {
    struct Case {
        Rect r;
        Rect::IntBox expected;
    };
    const std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    const std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {Rect(1, 1, 11, 11), {0, 0, 12, 12}},
        {Rect(11, 11, 1, 1), {0, 0, 12, 12}},
        {Rect(0.5, 0.5, 10.5, 10.5), {0, 0, 11, 11}},
        {Rect(-0.2, -0.2, 1, 1), {0, 0, 2, 2}},
        {Rect(-3, 2.2, 2, 3.5), {-3, 1, 5, 3}},
        {Rect(0, 0, 0, 0), {0, 0, 0, 0}},
        // Beyond the 32-bit range the edges are clamped, and a NaN edge gives 0.
        {Rect(-1e300, kNaN, 1e300, 1), {kMin, 0, kMax, 0}},
        {Rect(-5e9, 0, -4e9, 1), {kMin, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        const Rect::IntBox box = c.r.ToIntBounds();
        EXPECT_EQ(c.expected.x, box.x) << c.r.m_x1 << " " << c.r.m_x2;
        EXPECT_EQ(c.expected.y, box.y) << c.r.m_y1 << " " << c.r.m_y2;
        EXPECT_EQ(c.expected.width, box.width) << c.r.m_x1 << " " << c.r.m_x2;
        EXPECT_EQ(c.expected.height, box.height) << c.r.m_y1 << " " << c.r.m_y2;
    }
}

TEST_F(RectWarnings, AttachReadsTheFirstFourItems) {
    SDF::Array array;
    PushNumbers(array, {1, 2, 3, 4, 5});
    Rect r;
    r.Attach(&array);
    ExpectCoords(r, 1, 2, 3, 4);
    EXPECT_EQ(&array, r.GetAttachedArray());
    EXPECT_EQ(0, g_warnings.count);
}

TEST_F(RectWarnings, AttachReadsNullAsZeroAndWarns) {
    SDF::Array array;
    array.PushBackNumber(1);
    array.PushBackNumber(2);
    array.PushBackNull();
    array.PushBackNumber(5);
    Rect r(9, 9, 9, 9);
    r.Attach(&array);
    ExpectCoords(r, 1, 2, 0, 5);
    EXPECT_EQ(1, g_warnings.count);
    EXPECT_EQ(
        "!SDF::Obj::IsNull(item0) && !SDF::Obj::IsNull(item1) && !SDF::Obj::IsNull(item2) && "
        "!SDF::Obj::IsNull(item3)",
        g_warnings.condition);
    EXPECT_EQ(93, g_warnings.line);
    EXPECT_EQ("PDF/Rect", g_warnings.file);
    EXPECT_EQ("Attach", g_warnings.function);
    EXPECT_EQ("null found inside rectangle", g_warnings.message);
}

TEST_F(RectWarnings, AttachReadsReferencesToNumbersAndToFreeObjects) {
    SDF::Number seven(7);
    SDF::Indirect number_ref(nullptr, &seven, 0, 3, 0, SDF::Indirect::e_in_use);
    SDF::Indirect free_ref(nullptr, nullptr, 0, 4, 0, SDF::Indirect::e_free);
    SDF::Array array;
    PushNumbers(array, {1, 2});
    array.PushBack(&number_ref);
    array.PushBack(&free_ref);
    Rect r(9, 9, 9, 9);
    r.Attach(&array);
    // A reference to a free object stands for null.
    ExpectCoords(r, 1, 2, 7, 0);
    EXPECT_EQ(1, g_warnings.count);
    // The entry of no document made a null of its own for its value.
    SDF::DeleteDirectObj(free_ref.GetDirectObj(false));
}

TEST_F(RectWarnings, AttachFailsOnANonNumberAfterTheItemsBeforeIt) {
    SDF::Array array;
    PushNumbers(array, {1, 2});
    array.PushBackName("A", 1);
    array.PushBackNumber(5);
    Rect r(9, 9, 9, 9);
    EXPECT_EQ("GetNumber() can't be invoked on Obj of this type.",
              MessageOf([&] { r.Attach(&array); }));
    ExpectCoords(r, 1, 2, 9, 9);
    EXPECT_EQ(&array, r.GetAttachedArray());
}

TEST_F(RectWarnings, AttachFailsOnAShortArrayWithTheCoordinatesUnchanged) {
    SDF::Array array;
    array.PushBackNull();
    array.PushBackNumber(2);
    array.PushBackNumber(3);
    Rect r(9, 9, 9, 9);
    EXPECT_EQ("Array::GetAt - Index is out of range", MessageOf([&] { r.Attach(&array); }));
    ExpectCoords(r, 9, 9, 9, 9);
    EXPECT_EQ(&array, r.GetAttachedArray());
    EXPECT_EQ(0, g_warnings.count);
}

TEST_F(RectWarnings, AttachWithoutAnArrayClearsAndKeepsTheRecordedArray) {
    SDF::Array array;
    PushNumbers(array, {1, 2, 3, 4});
    Rect r;
    r.Attach(&array);
    r.Attach(nullptr);
    ExpectCoords(r, 0, 0, 0, 0);
    EXPECT_EQ(&array, r.GetAttachedArray());
}

TEST(RectParseFromString, ReadsFourNumbersUnattached) {
    struct Case {
        const char* text;
        Rect expected;
    };
    const Case cases[] = {
        {"10,20,30,40", Rect(10, 20, 30, 40)},
        {"1, 2, 3, 4", Rect(1, 2, 3, 4)},
        {"1 2 3 4", Rect(1, 2, 3, 4)},
        {" -1.5e1,+2 .5\n3 99 oops", Rect(-15, 2, 0.5, 3)},
    };
    for (const Case& c : cases) {
        const Rect r = Rect::ParseFromString(c.text);
        ExpectCoords(r, c.expected.m_x1, c.expected.m_y1, c.expected.m_x2, c.expected.m_y2);
        EXPECT_EQ(nullptr, r.GetAttachedArray()) << c.text;
    }
}

TEST(RectParseFromString, FewerThanFourNumbersFail) {
    for (const char* text : {"10,20,30", "1 ,2,3,4", "", "a b c d"}) {
        EXPECT_EQ("Array::GetAt - Index is out of range",
                  MessageOf([&] { Rect::ParseFromString(text); }))
            << text;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
