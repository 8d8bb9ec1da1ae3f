#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/Tolerance.h"

namespace qel {
namespace {

const double kUlp = std::ldexp(1.0, -52);
const double kNaN = std::numeric_limits<double>::quiet_NaN();

struct PairCase {
    double a;
    double b;
    bool expected;
};

TEST(Tolerance, AreAlmostEqualAllowsLessThanTwoUnitsInTheLastPlace) {
    const PairCase cases[] = {
        {1.0, 1.0 + kUlp, true},
        {1.0 + kUlp, 1.0, true},
        {1.0, 1.0 + 2 * kUlp, false},
        {1e10, 1e10 + 1e-6, true},  // the tolerance at 1e10 is 2^-18
        {1e10, 1e10 + 1e-5, false},
        {-3.0, -3.0 - 2 * kUlp, true},
        {0.0, -0.0, true},
        {0.0, 1e-300, false},
        {1e-300, 0.0, false},
        {0.0, 1e-17, false},  // zero is almost equal only to zero
        {1.0, -1.0, false},
        {1e-300, -1e-300, false},
        {kNaN, kNaN, false},
        {kNaN, 0.0, false},
        {0.0, kNaN, false},
        {1.0, kNaN, false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(c.expected, AreAlmostEqual(c.a, c.b)) << c.a << " vs " << c.b;
    }
}

TEST(Tolerance, IsDefinitelyLessNeedsMoreThanTheTolerance) {
    const PairCase cases[] = {
        {1.0, 1.0 + kUlp, false}, {1.0, 1.0 + std::ldexp(1.0, -50), true},
        {2.0, 1.0, false},        {1.0, 1.0, false},
        {-1.0, 1.0, true},        {0.0, 1e-300, true},
        {kNaN, 1.0, false},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(c.expected, IsDefinitelyLess(c.a, c.b)) << c.a << " vs " << c.b;
    }
}

}  // namespace
}  // namespace qel
