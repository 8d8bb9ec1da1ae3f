// Per-axis selection by direction.
#include "Layout/Util/Direction.h"

#include <gtest/gtest.h>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace Layout {
namespace {

// Checks that a direction picks one element of a two-element array by parity: 0 and 2 give the
// first, 1 and 3 the second, for mutable and const arrays alike. The value 4 must raise a layout
// exception, whose condition, function, file, message and type texts are compared one by one.
TEST(Direction, SelectsTheMemberOfItsAxis) {
    int pair[2] = {10, 20};
    const int const_pair[2] = {30, 40};
    struct Case {
        std::uint8_t direction;
        int expected;
        int expected_const;
    };
    for (const Case& c : {Case{0, 10, 30}, Case{1, 20, 40}, Case{2, 10, 30}, Case{3, 20, 40}}) {
        EXPECT_EQ(Direction(c.direction).SelectOnAxis(pair), c.expected);
        EXPECT_EQ(Direction(c.direction).SelectOnAxis(const_pair), c.expected_const);
    }
    // The non-const overload yields a reference, so the assignment lands in pair[1] itself.
    Direction(3).SelectOnAxis(pair) = 7;
    EXPECT_EQ(pair[1], 7);
}

TEST(Direction, AnotherValueRaisesTheCheck) {
    int pair[2] = {1, 2};
    try {
        Direction(4).SelectOnAxis(pair);
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(m_val == eDownDir)");
        EXPECT_EQ(e.GetFunction(), "SelectOnAxis");
        EXPECT_EQ(e.GetFileName(), "Direction");
        EXPECT_STREQ(e.GetMessage(), "m_val == eDownDir");
        EXPECT_STREQ(e.GetTypeName(), "LayoutException");
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
