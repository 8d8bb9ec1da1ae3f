#include "Filters/PDFNumberText.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Common/AsciiDigits.h"
#include "Common/SignedNumberText.h"
#include "Common/Warning.h"

namespace qel {

namespace {

// Values from here on are not written as integers: above 2^51 the doubles no longer hold every
// fraction the caller may have meant.
constexpr double kLowestWholeValue = -2251799813685248.0;  // -2^51
constexpr double kWholeValueLimit = 2251799813685247.0;    // 2^51 - 1, excluded
constexpr int kFewestIntegerDigits = -37;
constexpr int kMostIntegerDigits = 41;
constexpr int kSignificantDigits = 6;
// Half a unit of the sixth significant digit of a mantissa in [1, 10).
constexpr double kRounding = 0.000005;

// 10^0 to 10^42: enough for every scale whose integer digit count can lie in range.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                   1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32,
                                   1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42};

// Writes "0.0", the text of every value that cannot be written, and returns its length.
std::uint32_t WriteUnwritable(char* text) {
    std::memcpy(text, "0.0", 3);
    return 3;
}

// a / 10^e from the table, for e within -42 to 42.
double Scaled(double a, int e) {
    return e >= 0 ? a / kPowersOfTen[e] : a * kPowersOfTen[-e];
}

// Writes a value that is not written whole into text (room for 64 bytes) and returns the length.
std::uint32_t WriteScaled(double x, char* text) {
    if (!std::isfinite(x)) {
        return WriteUnwritable(text);
    }
    const double a = std::fabs(x);
    // The decimal exponent e of a, from its binary one b: floor(b * log10(2)) is e or e - 1, and
    // the scaled value tells which. (b * 78913) >> 18 is that floor for every b of a double (the
    // shift of a negative value is arithmetic, a floor, on every compiler the tree supports).
    // Below -40 or above 40 the value is unwritable whichever it is, so a subnormal value, whose
    // exponent bits give b = -1023, needs no exponent of its own.
    std::uint64_t bits = 0;
    static_assert(sizeof(bits) == sizeof(a), "a double has 64 bits");
    std::memcpy(&bits, &a, sizeof(bits));
    const int b = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    int e = (b * 78913) >> 18;
    if (e < kFewestIntegerDigits - 3 || e > kMostIntegerDigits - 1) {
        return WriteUnwritable(text);
    }
    if (Scaled(a, e) >= 10) {
        ++e;
    }
    // The rounding below raises e by at most one. What passes keeps e within -39 to 40.
    if (e + 1 < kFewestIntegerDigits - 1 || e + 1 > kMostIntegerDigits) {
        return WriteUnwritable(text);
    }
    double c = Scaled(a, e) + kRounding;
    if (c >= 10) {
        ++e;
        c /= 10;
    }
    const int integer_digits = e + 1;
    if (integer_digits < kFewestIntegerDigits || integer_digits > kMostIntegerDigits) {
        return WriteUnwritable(text);
    }

    char digits[kSignificantDigits];
    int last_nonzero = 0;  // 1-based position of the last digit that is not 0
    for (int i = 0; i < kSignificantDigits; ++i) {
        int d = static_cast<int>(c);
        if (d > 9) {
            d = 9;
        }
        digits[i] = static_cast<char>('0' + d);
        if (d != 0) {
            last_nonzero = i + 1;
        }
        c = (c - d) * 10;
    }

    std::uint32_t n = 0;
    if (x < 0) {
        text[n++] = '-';
    }
    if (integer_digits > 5) {
        std::memcpy(text + n, digits, kSignificantDigits);
        n += kSignificantDigits;
        for (int i = 0; i < e - 5; ++i) {
            text[n++] = '0';
        }
        text[n++] = '.';
        text[n++] = '0';
    } else if (integer_digits <= 0) {
        text[n++] = '0';
        text[n++] = '.';
        for (int i = 0; i < -e - 1; ++i) {
            text[n++] = '0';
        }
        std::memcpy(text + n, digits, last_nonzero);
        n += last_nonzero;
    } else {
        std::memcpy(text + n, digits, integer_digits);
        n += integer_digits;
        text[n++] = '.';
        if (last_nonzero > integer_digits) {
            std::memcpy(text + n, digits + integer_digits, last_nonzero - integer_digits);
            n += last_nonzero - integer_digits;
        } else {
            text[n++] = '0';
        }
    }
    return n;
}

// The texts of the last reals written on this thread that were not written whole, by the bits of
// their value: a document repeats its reals (the widths of its fonts above all), and a lookup
// costs a tenth of writing one. An entry of bits 0 (the value +0.0, always written whole) is
// empty; texts longer than an entry holds are not kept.
struct RememberedReal {
    std::uint64_t bits;
    std::uint8_t length;
    char text[15];
};
constexpr int kRememberedBits = 10;
thread_local RememberedReal t_remembered[1u << kRememberedBits];

// WriteScaled through the texts remembered on this thread.
std::uint32_t WriteScaledRemembered(double x, char* text) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof(bits));
    RememberedReal& entry = t_remembered[(bits * 0x9E3779B97F4A7C15u) >> (64 - kRememberedBits)];
    if (entry.bits == bits) {
        std::memcpy(text, entry.text, entry.length);
        return entry.length;
    }
    const std::uint32_t n = WriteScaled(x, text);
    if (n <= sizeof(entry.text)) {
        entry.bits = bits;
        entry.length = static_cast<std::uint8_t>(n);
        std::memcpy(entry.text, text, n);
    }
    return n;
}

// Writes an integral value within the whole-value range and returns the length.
std::uint32_t WriteWhole(double x, char* text) {
    return static_cast<std::uint32_t>(
        std::strlen(Int64ToText(static_cast<std::int64_t>(x), text, 10)));
}

}  // namespace

const char* FormatReal(double x, char* buffer, std::uint32_t length) {
    char text[64];
    const std::uint32_t n = x == std::floor(x) && x >= kLowestWholeValue && x < kWholeValueLimit
                                ? WriteWhole(x, text)
                                : WriteScaledRemembered(x, text);
    if (n + 1 > length) {
        return nullptr;
    }
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    return buffer;
}

const char* FormatRealKept(double x, char* buffer, std::uint32_t length) {
    const char* const formatted = FormatReal(x, buffer, length);
    const double a = std::fabs(x);
    const bool whole = x == std::floor(x) && x >= kLowestWholeValue && x < kWholeValueLimit;
    if (formatted == nullptr || whole || std::strcmp(formatted, "0.0") == 0 || !(a < 1e38)) {
        return formatted;
    }
    // A value that a float holds exactly has come through single precision (the text-editing
    // engine keeps its positions so): the digits that give that float back are all it holds.
    const bool single = static_cast<double>(static_cast<float>(x)) == x;
    const auto error_of = [x, single](double read) {
        return single && static_cast<float>(read) == static_cast<float>(x) ? 0.0
                                                                           : std::fabs(read - x);
    };
    double read = 0;
    if (LexNumber(formatted, read) && error_of(read) == 0) {
        return formatted;
    }
    // The decimal exponent of a; an estimate one off only costs a digit more or less below.
    const int e = static_cast<int>(std::floor(std::log10(a)));
    char best[64];
    double best_error = error_of(read);
    std::memcpy(best, formatted, std::strlen(formatted) + 1);
    for (int digits = kSignificantDigits + 1; digits <= 17; ++digits) {
        char text[64];
        const int decimals = digits - 1 - e > 0 ? digits - 1 - e : 0;
        const std::to_chars_result made =
            std::to_chars(text, text + sizeof(text) - 3, x, std::chars_format::fixed, decimals);
        if (made.ec != std::errc()) {
            break;
        }
        char* end = made.ptr;
        if (std::memchr(text, '.', static_cast<std::size_t>(end - text)) == nullptr) {
            *end++ = '.';
            *end++ = '0';
        }
        while (end[-1] == '0' && end[-2] != '.') {
            --end;
        }
        *end = '\0';
        if (!LexNumber(text, read)) {
            continue;
        }
        const double error = error_of(read);
        if (error < best_error) {
            best_error = error;
            std::memcpy(best, text, static_cast<std::size_t>(end - text) + 1);
        }
        if (error == 0) {
            break;
        }
    }
    const std::size_t n = std::strlen(best);
    if (n + 1 > length) {
        return nullptr;
    }
    std::memcpy(buffer, best, n + 1);
    return buffer;
}

bool LexNumber(const char* text, double& value) {
    const char* p = text;
    const bool negative = *p == '-';
    while (*p == '+' || *p == '-') {
        ++p;
    }

    // Up to nine digits fit an unsigned 32-bit value; the rest go in one by one in double
    // precision.
    std::uint32_t head = 0;
    int digits = 0;
    while (digits < 9 && IsDigit(*p)) {
        head = head * 10 + static_cast<std::uint32_t>(*p - '0');
        ++p;
        ++digits;
    }
    double number = head;
    for (; IsDigit(*p); ++p) {
        if (++digits > 38) {
            Common::ReportWarning("false", 148, "Filters/PDFNumberText", "LexNumber", "Bad number");
            value = 0;
            return false;
        }
        number = number * 10 + (*p - '0');
    }

    const bool has_fraction = *p == '.';
    if (has_fraction) {
        double scale = 1;
        for (++p; IsDigit(*p); ++p) {
            scale *= 0.1;
            number += (*p - '0') * scale;
        }
    }
    if (*p != '\0') {
        value = 0;
        return false;
    }

    value = negative ? -number : number;
    if (!has_fraction && number > (negative ? 2147483648.0 : 2147483647.0)) {
        Common::ReportWarning("false", 170, "Filters/PDFNumberText", "LexNumber", "Bad integer");
        return false;
    }
    return true;
}

}  // namespace qel
