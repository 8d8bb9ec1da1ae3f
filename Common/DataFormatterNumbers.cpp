// Value texts to doubles, rounding, digit patterns, fixed notation and decimal parts.
#include <algorithm>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/format.hpp>
#include <cmath>
#include <locale>
#include <sstream>
#include <vector>

#include "Common/Exception.h"
#include "Common/NumberText.h"
#include "Common/Private/DataFormatterNumbers.h"
#include "Common/Private/DataFormatterRegex.h"
#include "Common/Private/DataFormatterSteps.h"

namespace qel {
namespace Common {

namespace {

// Texts of at most this many characters are converted without counting digits.
constexpr std::uint32_t kShortText = 15;
// A double carries any decimal number of 15 significant digits without loss; digits after that may
// be noise of the binary form. The same figure limits the integer and decimal digits together in
// FormatAsDecimalParts.
constexpr std::uint32_t kSignificantDigits = 15;

// 10^k for k from -16 to 16, each the double nearest to the power.
const double kPowersOfTen[] = {1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8,
                               1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,  1e1,
                               1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,  1e10,
                               1e11,  1e12,  1e13,  1e14,  1e15,  1e16};
// Also the index of 1e0 in the table, so the power k is at index k + 16.
constexpr std::int64_t kTableReach = 16;

// 10^k: the table value for k brought into the table's range by q steps of 16, multiplied q
// times by 1e16 (or 1e-16); a product that is infinite or zero stays so.
double PowerOfTen(std::int64_t k) {
    std::int64_t steps = 0;
    if (k > kTableReach) {
        // The 1 is subtracted so that the rest stays within 1 to 16. For k = 40 this gives 39 / 16
        // = 2 steps and a rest of 8: 1e8 times 1e16 twice. For k = 32 it gives 1 step and a rest
        // of 16.
        steps = (k - 1) / kTableReach;
    } else if (k < -kTableReach) {
        steps = (-k - 1) / kTableReach;
    }
    const double factor = k > 0 ? 1e16 : 1e-16;
    double value =
        kPowersOfTen[(k > 0 ? k - kTableReach * steps : k + kTableReach * steps) + kTableReach];
    // Stopping at infinity or zero also bounds the loop for huge exponents: for k = 400 there are
    // 24 steps, but the product is infinite after 19.
    for (; steps > 0 && value != 0 && std::isfinite(value); --steps) {
        value = StoredDouble(value * factor);
    }
    return value;
}

// Zero gives 0, so RoundHalfAway returns 0 for it.
double SignOf(double v) {
    if (v == 0) {
        return 0;
    }
    return v > 0 ? 1 : -1;
}

bool IsPlaceholder(char c) {
    return c == '0' || c == '#' || c == '?';
}

// What produced a character of an integer-mode result.
enum class Produced : char { kLiteral, kDigit, kZeroPad, kSpacePad };

// Integer mode: the pattern walked from its end over the digits from their end.
std::string FormatIntegerDigits(const DataFormatter& object, const std::string& pattern,
                                std::string digits) {
    bool grouping = false;
    // Matches thousands separators that stand between two placeholders and drops them, so with a
    // comma "#,##0" is walked as "###0" and turns grouping on. A separator at the end of the
    // pattern does not match and stays a literal.
    const boost::regex group_marks =
        MakeRegex("(0|#|\\?)((?:" + object.m_thousands_separator_pattern + ")+?)(0|#|\\?)", false);
    const std::string walked =
        ReplaceAll(pattern, group_marks, [&grouping](const boost::smatch& match) {
            grouping = true;
            return match[1].str() + match[3].str();
        });
    // The sign is no digit: it is put back before the first digit shown.
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) {
        digits.erase(0, 1);
    }
    if (grouping) {
        // Goes from the right, so an insertion does not shift the positions still to come.
        // "1234567" gets separators at 4 and then at 1: "1,234,567". The condition i > 0 keeps
        // "123" from starting with one.
        for (std::int64_t i = static_cast<std::int64_t>(digits.size()) - 3; i > 0; i -= 3) {
            digits.insert(static_cast<std::size_t>(i), object.m_thousands_separator);
        }
    }
    // Built from the end, then turned round.
    std::string text;
    // Holds one entry per character of the text. The sign is placed by these kinds, since a
    // literal digit and a value digit look the same in the text, so each change of length has to
    // be made in both.
    std::vector<Produced> produced;
    const auto put = [&text, &produced](char c, Produced kind) {
        text += c;
        produced.push_back(kind);
    };
    std::int64_t cursor = static_cast<std::int64_t>(digits.size()) - 1;
    std::int64_t leftmost = -1;
    for (std::int64_t pos = static_cast<std::int64_t>(walked.size()) - 1; pos >= 0; --pos) {
        const char c = walked[static_cast<std::size_t>(pos)];
        if (IsPlaceholder(c)) {
            // The walk goes leftwards, so the last assignment leaves the leftmost placeholder.
            leftmost = pos;
            // Separators inserted above are part of the digits and use up a placeholder like any
            // other character. A '#' without a digit left puts nothing.
            if (cursor >= 0) {
                put(digits[static_cast<std::size_t>(cursor)], Produced::kDigit);
            } else if (c == '0') {
                put('0', Produced::kZeroPad);
            } else if (c == '?') {
                put(' ', Produced::kSpacePad);
            }
            --cursor;
        } else if (c == ']' && pos > 0) {
            // A bracket block is copied whole, up to its '[' or the pattern's first character,
            // which the walk then handles as usual.
            put(c, Produced::kLiteral);
            std::int64_t left = pos - 1;
            while (left > 0 && walked[static_cast<std::size_t>(left)] != '[') {
                put(walked[static_cast<std::size_t>(left)], Produced::kLiteral);
                --left;
            }
            // The loop's own decrement then lands on the bracket itself, or on the first
            // character.
            pos = left + 1;
        } else {
            put(c, Produced::kLiteral);
        }
    }
    // Reversing byte by byte also restores literals of several bytes, which were added back to
    // front.
    std::reverse(text.begin(), text.end());
    std::reverse(produced.begin(), produced.end());
    // Without a placeholder there is no place for digits, so only the literals are returned, with
    // no sign.
    if (leftmost < 0) {
        return text;
    }
    // Digits beyond the placeholders go directly before the leftmost placeholder's output.
    if (cursor >= 0) {
        const std::size_t count = static_cast<std::size_t>(cursor) + 1;
        // The position in the pattern is also the position in the text, because what lies left of
        // the leftmost placeholder is copied one to one. With "$#0" and "1234" the walk gives
        // "$34", and "12" goes in at index 1: "$1234".
        text.insert(static_cast<std::size_t>(leftmost), digits, 0, count);
        produced.insert(produced.begin() + leftmost, count, Produced::kDigit);
    }
    if (negative) {
        std::size_t first = 0;
        while (first < produced.size() && produced[first] != Produced::kDigit &&
               produced[first] != Produced::kZeroPad) {
            ++first;
        }
        if (first == produced.size()) {
            return text;
        }
        // A space pad directly before the first digit gives up its room to the sign.
        if (first > 0 && produced[first - 1] == Produced::kSpacePad) {
            // With "?0" and -5 the text " 5" becomes "-5" and keeps its width, whereas "$0" has no
            // pad and grows to "$-5".
            text[first - 1] = '-';
        } else {
            text.insert(first, 1, '-');
        }
    }
    return text;
}

// Decimal mode: the pattern walked from its start over the digits from their start.
std::string FormatDecimalDigits(const std::string& pattern, const std::string& digits) {
    // Digits are taken from the left, so those beyond the last placeholder are dropped: "1234" in
    // "00" gives "12". A lone "5" gives "50" in "00" and "5" in "##".
    std::string text;
    std::size_t cursor = 0;
    for (std::size_t pos = 0; pos < pattern.size(); ++pos) {
        const char c = pattern[pos];
        if (IsPlaceholder(c)) {
            if (cursor < digits.size()) {
                text += digits[cursor];
            } else if (c == '0') {
                text += '0';
            } else if (c == '?') {
                text += ' ';
            }
            ++cursor;
        } else if (c == '[') {
            // Copied up to the next ']', which is then handled as an ordinary character.
            const std::size_t close = pattern.find(']', pos + 1);
            const std::size_t end = close == std::string::npos ? pattern.size() : close;
            text.append(pattern, pos, end - pos);
            // The loop's increment moves on to the ']'. Without one, the rest of the pattern has
            // been copied and the loop ends.
            pos = end - 1;
        } else {
            text += c;
        }
    }
    return text;
}

}  // namespace

double RoundHalfAway(double value) {
    // Rounds the magnitude and puts the sign back, so 2.5 gives 3 and -2.5 gives -3. A plain floor
    // of value + 0.5 would give -2.
    return SignOf(value) * std::floor(StoredDouble(std::fabs(value) + 0.5));
}

double ProductOfDoubles(double value, std::initializer_list<double> factors) {
    for (const double factor : factors) {
        value = StoredDouble(value * factor);
    }
    return value;
}

// Empty text counts as 0 and succeeds. Unreadable, infinite and NaN values fail, and then the
// output keeps its old value.
bool ReadFiniteDouble(StringRef text, double& out) {
    double value = 0;
    if (!text.IsEmpty() && !text.ToDouble(value)) {
        return false;
    }
    if (!std::isfinite(value)) {
        return false;
    }
    out = value;
    return true;
}

// Reads a number and drops digits beyond the fifteenth significant one. The text is passed by
// reference, and the caller gets it back trimmed, even on failure. A negative number of decimals
// means no rounding to decimals.
bool TryStringToDouble(StringRef& text, double& out, std::int64_t decimals) {
    text = text.Trim(' ');
    const auto convert_and_round = [&text, &out, decimals]() {
        double value = 0;
        if (!ReadFiniteDouble(text, value)) {
            return false;
        }
        out = decimals >= 0 ? RoundAtDecimals(value, decimals) : value;
        return true;
    };
    // A text this short cannot hold more than 15 digits, so counting is pointless.
    if (text.Length() <= kShortText) {
        return convert_and_round();
    }
    // Significant digits from the first nonzero one; zeros count only once a nonzero digit
    // follows them.
    std::uint32_t count = 0;
    std::uint32_t held_zeros = 0;
    std::uint32_t digit15_pos = text.Length();
    std::uint32_t point_pos = text.Length();
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        const char c = text.Data()[i];
        // With an exponent, positions in the text no longer tell decimal places, so the number is
        // taken as it is.
        if (c == 'E' || c == 'e') {
            return convert_and_round();
        }
        if (c >= '1' && c <= '9') {
            // Zeros inside the number count once a nonzero digit follows: "1000.5" goes from 1 to
            // 1 + 3 + 1 = 5. Leading and trailing zeros are left out.
            count += held_zeros + 1;
            held_zeros = 0;
        } else if (c == '0') {
            if (count != 0) {
                ++held_zeros;
            }
        } else if (c == '.') {
            point_pos = i;
        }
        if (count == kSignificantDigits) {
            digit15_pos = i;
        }
    }
    if (count <= kSignificantDigits) {
        return convert_and_round();
    }
    double value = 0;
    if (!ReadFiniteDouble(text, value)) {
        return false;
    }
    // Negative for long whole numbers. "1234567890123456" has no point, so point_pos is its length
    // 16, the fifteenth digit is at index 14, and 15 - 16 = -1 rounds to tens: 1234567890123460.
    const std::int64_t at = static_cast<std::int64_t>(digit15_pos) + 1 - point_pos;
    out = RoundToDecimals(value, at, decimals >= 0 ? decimals : at);
    return true;
}

void RaiseNotConvertible() {
    throw FormatException("StringToDouble", 211, kDataFormatterFile, "StringToDouble",
                          "Cannot convert from string to double");
}

// The throwing form of TryStringToDouble, for callers that cannot go on without a number. The text
// is taken by value, so the trimming stays local.
double StringToDouble(StringRef text, std::int64_t decimals) {
    double value = 0;
    if (!TryStringToDouble(text, value, decimals)) {
        RaiseNotConvertible();
    }
    return value;
}

// Negative decimals round before the point: 1234 at -2 becomes 12.34, then 12, then 1200.
double RoundAtDecimals(double x, std::int64_t decimals) {
    const double scale = PowerOfTen(decimals);
    const double v = StoredDouble(x * scale);
    // More decimals than the double carries change nothing.
    if (!std::isfinite(v)) {
        return x;
    }
    return StoredDouble(RoundHalfAway(v) / scale);
}

// Rounds twice, first at a decimals and then at b, which can differ from rounding once. With
// 2.4496, a = 3 and b = 1, the first step gives 2450, scaled to 24.5, then 25 and 2.5. Rounding
// straight to one decimal gives 2.4.
double RoundToDecimals(double x, std::int64_t a, std::int64_t b) {
    const double v = StoredDouble(x * PowerOfTen(a));
    if (!std::isfinite(v)) {
        return RoundAtDecimals(x, b);
    }
    const double first = StoredDouble(RoundHalfAway(v) / PowerOfTen(a - b));
    // When b lies so far beyond a that the scaling overflows, the rounding at a alone is the
    // result.
    if (!std::isfinite(first)) {
        return StoredDouble(RoundHalfAway(v) / PowerOfTen(a));
    }
    return StoredDouble(RoundHalfAway(first) / PowerOfTen(b));
}

std::string FormatDigitsByPattern(const DataFormatter& object, double value,
                                  const std::string& pattern, StringRef mode,
                                  std::uint32_t leading_zeros, std::int32_t precision) {
    double snapped = value;
    // A value within 1e-10 of a whole number is taken as that number, so 2.99999999999 shows as 3
    // and not as a long fraction.
    if (std::fabs(std::ceil(value) - value) < 1e-10) {
        snapped = std::ceil(value);
    } else if (std::fabs(std::floor(value) - value) < 1e-10) {
        snapped = std::floor(value);
    }
    std::string digits(leading_zeros, '0');
    digits += FormatDouble(snapped, precision);
    // A zero is shown by the pattern alone: '0' pads a zero, while '#' shows nothing. The test is
    // on the whole text, so zeros put in front keep it from applying.
    if (digits == "0") {
        digits.clear();
    }
    // "right" selects the walk from the left for decimals; any other mode takes the integer walk.
    if (mode == StringRef("right")) {
        return FormatDecimalDigits(pattern, digits);
    }
    return FormatIntegerDigits(object, pattern, digits);
}

std::string FormatFractionDigitsByPattern(const DataFormatter& object, StringRef digits,
                                          const std::string& pattern, StringRef mode,
                                          std::int32_t precision) {
    // Leading zeros are counted apart because the conversion to a number loses them. "05" becomes
    // one zero and the value 5, which are joined again as "05"; otherwise .05 would show as .5.
    std::uint32_t zeros = 0;
    while (zeros < digits.Length() && digits.Data()[zeros] == '0') {
        ++zeros;
    }
    double value = 0;
    if (!ReadFiniteDouble(digits.Substr(static_cast<std::int32_t>(zeros)), value)) {
        value = 0;
    }
    return FormatDigitsByPattern(object, value, pattern, mode, zeros, precision);
}

FixedText FormatFixed(double x, std::uint64_t decimals) {
    // The format is built from the count, "%.2f" for 2, and the classic locale makes the separator
    // a point, on which FormatAsDecimalParts splits.
    const std::string format = "%." + FormatDouble(static_cast<double>(decimals), -1) + "f";
    FixedText fixed{(boost::format(format, std::locale::classic()) % x).str(), x};
    // The text of an infinite or NaN value is not read back; m_value keeps x from the line above.
    if (std::isfinite(x)) {
        std::istringstream in(fixed.m_text);
        in.imbue(std::locale::classic());
        in >> fixed.m_value;
    }
    return fixed;
}

std::string FormatAsDecimalParts(const DataFormatter& object, StringRef value,
                                 std::uint64_t decimals, const std::string& integer_pattern,
                                 const std::string& decimal_pattern) {
    // Rounds to the wanted decimals first, so halves go away from zero before the fixed notation
    // is made. "1234.5" with 2 decimals, "#,##0" and "00" is printed as "1234.50", split, and
    // joined as "1,234", the object's decimal separator and "50".
    const double x = StringToDouble(value, static_cast<std::int64_t>(decimals));
    const std::string fixed = FormatFixed(x, decimals).m_text;
    std::vector<std::string> pieces;
    boost::split(pieces, fixed, boost::is_any_of("."));
    const std::string& integer_text = pieces[0];
    // With 0 decimals the fixed text has no point and the split gives one piece, so the fraction
    // is taken as "0".
    const std::string fraction_text = pieces.size() >= 2 ? pieces[1] : "0";
    const std::int64_t integer_digits = static_cast<std::int64_t>(integer_text.size()) -
                                        (!integer_text.empty() && integer_text[0] == '-' ? 1 : 0);
    StringRef integer_view(integer_text);
    double integer_value = 0;
    if (!TryStringToDouble(integer_view, integer_value)) {
        RaiseNotConvertible();
    }
    // The digits the integer part leaves of the 15, not counting its sign: "1234.50" leaves 11. At
    // least 1 is passed on, even when the integer part uses them all.
    const std::int64_t precision = kSignificantDigits - integer_digits;
    return FormatDigitsByPattern(object, integer_value, integer_pattern, StringRef(), 0, -1) +
           object.m_decimal_separator +
           FormatFractionDigitsByPattern(object, fraction_text, decimal_pattern, "right",
                                         precision > 0 ? static_cast<std::int32_t>(precision) : 1);
}

// Rounds the value text in the bottom frame in place. It does not check the stack itself, so a
// caller has to make sure that a frame exists, as RoundNAndAssignResultValue does.
void RoundN(DataFormatter& object) {
    std::string& value = object.m_variable_stack.front().m_value;
    const double x = StringToDouble(value);
    value = FormatDouble(RoundHalfAway(x), -1);
}

}  // namespace Common
}  // namespace qel
