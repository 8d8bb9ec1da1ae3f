#include "Layout/FlowDocument/impl/ListNumberStandIn.h"

namespace qel {
namespace Layout {

namespace {

// The largest values written in roman numerals and in letters (30 times "z"); larger ones are
// decimal, so that no number text grows long.
constexpr std::uint32_t kLargestRoman = 3999;
constexpr std::uint32_t kLargestLetters = 26 * 30;

std::string Roman(std::uint32_t value) {
    static const struct {
        std::uint32_t m_value;
        const char* m_text;
    } kNumerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                     {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                     {5, "v"},    {4, "iv"},   {1, "i"}};
    std::string text;
    for (const auto& numeral : kNumerals) {
        for (; value >= numeral.m_value; value -= numeral.m_value) {
            text += numeral.m_text;
        }
    }
    return text;
}

// a to z, then aa to zz and so on: the letter of (value - 1) mod 26, repeated.
std::string Letters(std::uint32_t value, char first) {
    const std::uint32_t count = (value - 1) / 26 + 1;
    return std::string(count, static_cast<char>(first + (value - 1) % 26));
}

}  // namespace

std::string FormatListNumber(std::int32_t value, std::uint8_t format, StringRef /*locale*/) {
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    std::string text = value < 0 ? "-" : "";
    if (magnitude != 0 && magnitude <= kLargestRoman && format == 2) {
        return text + Roman(magnitude);
    }
    if (magnitude != 0 && magnitude <= kLargestLetters && (format == 4 || format == 5)) {
        return text + Letters(magnitude, format == 4 ? 'a' : 'A');
    }
    const std::string digits = std::to_string(magnitude);
    if (format == 11 && digits.size() < 2) {
        text += '0';
    }
    return text + digits;
}

}  // namespace Layout
}  // namespace qel
