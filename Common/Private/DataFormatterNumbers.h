// The number renderers of the formatter: value texts to doubles (15 significant digits),
// rounding half away from zero, digit patterns, fixed notation and decimal parts, and the
// fraction search of fraction codes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "Common/DataFormatter.h"
#include "Common/StringRef.h"

namespace qel {
namespace Common {

// The value as a double: on 32-bit x86 the results of double arithmetic are held with extra
// precision until they are stored, and the formatter's comparisons and roundings are defined on
// doubles.
inline double StoredDouble(double value) {
    volatile double stored = value;
    return stored;
}

// The value rounded to a whole number, halves away from zero (on the double of |v| + 0.5).
double RoundHalfAway(double value);
// The product of the value and the factors in order, each step rounded to a double.
double ProductOfDoubles(double value, std::initializer_list<double> factors);

// Whether the whole text reads as a finite number (an empty text reads as 0; leading white space
// is accepted, trailing characters are not). "inf", "nan" and values that overflow are no
// numbers.
bool ReadFiniteDouble(StringRef text, double& out);

// Whether the text, trimmed of spaces at both ends (the view becomes the trimmed view), reads as
// a number. A text of more than 15 characters that holds more than 15 significant digits before
// any exponent is rounded to its 15th significant digit. With `decimals` of 0 or more the value
// is then rounded at that many decimals.
bool TryStringToDouble(StringRef& text, double& out, std::int64_t decimals = -1);
// The same, raising "Cannot convert from string to double" when the text is no number.
double StringToDouble(StringRef text, std::int64_t decimals = -1);
[[noreturn]] void RaiseNotConvertible();

// x rounded at `decimals` decimals (negative: tens, hundreds...), halves away from zero.
double RoundAtDecimals(double x, std::int64_t decimals);
// x rounded at a decimals, that result rounded at b decimals.
double RoundToDecimals(double x, std::int64_t a, std::int64_t b);

// The value through a digit pattern ('0', '#' and '?' placeholders, bracket blocks copied, other
// characters literal): right-aligned with grouping by the thousands separator (integer mode, any
// mode but "right"), or left-aligned (decimal mode, "right"). The digits are `leading_zeros`
// zeros and the value written with `precision` decimals (-1: chosen). A minus sign goes directly
// before the first digit shown.
std::string FormatDigitsByPattern(const DataFormatter& object, double value,
                                  const std::string& pattern, StringRef mode,
                                  std::uint32_t leading_zeros, std::int32_t precision);
// The digit text (its leading zeros kept aside) through a digit pattern.
std::string FormatFractionDigitsByPattern(const DataFormatter& object, StringRef digits,
                                          const std::string& pattern, StringRef mode,
                                          std::int32_t precision);

// x in fixed notation with n decimals (the C library's correctly rounded conversion), and that
// text read back.
struct FixedText {
    std::string m_text;
    double m_value;
};
FixedText FormatFixed(double x, std::uint64_t decimals);

// The value text rounded at n decimals, its integer part through `integer_pattern`, the decimal
// separator, and its n decimals through `decimal_pattern`.
std::string FormatAsDecimalParts(const DataFormatter& object, StringRef value,
                                 std::uint64_t decimals, const std::string& integer_pattern,
                                 const std::string& decimal_pattern);

// Rewrites the value text as its rounding to a whole number.
void RoundN(DataFormatter& object);

// The fraction that a Stern-Brocot search between 0/1 and 1/1 gives for x in [0, 1) with
// denominators of at most `limit`: the bound that was not the last to outgrow the limit.
struct Fraction {
    std::uint64_t m_numerator;
    std::uint64_t m_denominator;
};
Fraction ApproximateFraction(double x, std::uint64_t limit);

}  // namespace Common
}  // namespace qel
