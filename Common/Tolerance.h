// Comparisons of doubles with a relative tolerance of two units in the last place.
#pragma once

namespace qel {

// True when a and b are equal, or differ by less than two units in the last place of the larger
// magnitude. Zero is almost equal only to zero; a NaN is never almost equal to anything.
bool AreAlmostEqual(double a, double b);

// True when b exceeds a by more than two units in the last place of the larger magnitude.
bool IsDefinitelyLess(double a, double b);

}  // namespace qel
