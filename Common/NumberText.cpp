#include "Common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <locale>
#include <sstream>

#include "Common/AsciiDigits.h"

namespace qel {

namespace {

// The decimals that give a non-zero finite value 16 significant digits in fixed notation.
std::int32_t ChosenDecimals(double value) {
    if (value == 0 || !std::isfinite(value)) {
        return 0;
    }
    // ln(|value|) times log10(e): the decimal logarithm, computed this way on purpose (a power
    // of ten whose product comes out just below the integer gets one decimal more).
    const double magnitude = std::floor(std::log(std::fabs(value)) * 0.4342944819032518);
    return std::max(0, 15 - static_cast<std::int32_t>(magnitude));
}

template <class tUnsigned>
char* UnsignedToText(tUnsigned value, char* buffer, std::uint32_t radix) {
    if (radix < 2 || radix > 36) {
        radix = 10;
    }
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    char reversed[std::numeric_limits<tUnsigned>::digits];
    std::uint32_t count = 0;
    do {
        reversed[count++] = kDigits[value % radix];
        value /= radix;
    } while (value != 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        buffer[i] = reversed[count - 1 - i];
    }
    buffer[count] = '\0';
    return buffer;
}

}  // namespace

std::string FormatDouble(double value, std::int32_t decimals) {
    if (decimals == -1) {
        decimals = ChosenDecimals(value);
    }
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(decimals) << value;
    std::string text = out.str();
    RoundDecimalText(text, 15, false);
    return text;
}

void RoundDecimalText(std::string& text, std::uint32_t digits, bool count_leading_zeros) {
    if (text.empty()) {
        return;
    }
    // The last kept position: where the count of significant digits reaches `digits`.
    std::size_t last_kept = text.size() - 1;
    std::uint32_t counted = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c) && (c != '0' || counted != 0 || count_leading_zeros)) {
            if (++counted == digits) {
                last_kept = i;
                break;
            }
        }
    }
    // Drop the digits after it; the first dropped digit decides the carry into the kept ones.
    bool carry = false;
    bool done = false;
    for (std::size_t i = text.size(); i-- > 0 && !done;) {
        char& c = text[i];
        if (!IsDigit(c)) {
            continue;
        }
        if (i > last_kept) {
            carry = c >= '5';
            c = '0';
            continue;
        }
        const int digit = (c - '0') + (carry ? 1 : 0);
        if (digit < 10) {
            c = static_cast<char>('0' + digit);
            carry = false;
            done = true;
        } else {
            c = '0';
        }
    }
    if (carry) {
        text.insert(text[0] == '-' ? 1 : 0, 1, '1');
    }
    // Trailing zeros of a fraction, and a separator left last.
    if (text.find_last_of(".,") != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.' || text.back() == ',') {
            text.pop_back();
        }
    }
}

char* UIntToText(std::uint32_t value, char* buffer, std::uint32_t radix) {
    return UnsignedToText(value, buffer, radix);
}

char* UInt64ToText(std::uint64_t value, char* buffer, std::uint32_t radix) {
    return UnsignedToText(value, buffer, radix);
}

std::uint32_t ParseLongPrefix(const char* text, std::int32_t& out) {
    char* end = nullptr;
    // Converted in 64 bits on every build; the low 32 bits are kept, which is what the
    // StringRef parsers give for values outside the signed 32-bit range.
    const long long value = std::strtoll(text, &end, 0);
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::uint32_t>(end - text);
}

std::uint32_t ParseDoublePrefix(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return static_cast<std::uint32_t>(end - text);
}

}  // namespace qel
