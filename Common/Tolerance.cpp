/*
 * Compares doubles with a tolerance that grows with the larger operand's binary exponent.
 */
#include "Common/Tolerance.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;  // 2^-52

double LargerMagnitude(double a, double b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// 2^-52 scaled by the binary exponent of m (m = f * 2^e with 1/2 <= f < 1).
double ToleranceOf(double m) {
    // For 1.0 frexp gives 0.5 * 2^1, so the tolerance is 2^-51.
    int exponent = 0;
    std::frexp(m, &exponent);
    return std::ldexp(kEpsilon, exponent);
}

}  // namespace

bool AreAlmostEqual(double a, double b) {
    // Equal infinities must be settled here, since their difference is NaN and would fail the last
    // test.
    if (a == b) {
        return true;
    }
    const double m = LargerMagnitude(a, b);
    if ((a == 0.0 || b == 0.0) && m > kEpsilon) {
        return false;
    }
    const double d = std::fabs(b - a);
    if (d > m) {
        return false;
    }
    return d < ToleranceOf(m);
}

bool IsDefinitelyLess(double a, double b) {
    return (b - a) > ToleranceOf(LargerMagnitude(a, b));
}

}  // namespace qel
