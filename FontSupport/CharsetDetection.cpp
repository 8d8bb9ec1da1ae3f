#include "FontSupport/CharsetDetection.h"

#include <algorithm>
#include <iterator>

#include "FontSupport/LogFont.h"

namespace qel {
namespace FontSupport {

namespace {

constexpr std::uint32_t kTurkishLetters[] = {0x011E, 0x011F, 0x0130, 0x0131, 0x015E, 0x015F};
// Latin letters of Vietnamese outside the Latin Extended Additional block.
constexpr std::uint32_t kVietnameseLetters[] = {0x0110, 0x0111, 0x01A0, 0x01A1, 0x01AF, 0x01B0};
// Letters of Latvian and Lithuanian that Central European languages do not use.
constexpr std::uint32_t kBalticLetters[] = {0x0100, 0x0101, 0x0112, 0x0113, 0x0116, 0x0117, 0x0122,
                                            0x0123, 0x012A, 0x012B, 0x012E, 0x012F, 0x0136, 0x0137,
                                            0x013B, 0x013C, 0x0145, 0x0146, 0x014C, 0x014D, 0x0156,
                                            0x0157, 0x016A, 0x016B, 0x0172, 0x0173};

template <std::size_t N>
bool IsOneOf(const std::uint32_t (&letters)[N], std::uint32_t code_point) {
    return std::find(std::begin(letters), std::end(letters), code_point) != std::end(letters);
}

// The character sets counted by majority, in the order that decides ties.
constexpr std::uint8_t kCounted[] = {e_greek_charset,   e_turkish_charset, e_vietnamese_charset,
                                     e_hebrew_charset,  e_arabic_charset,  e_baltic_charset,
                                     e_russian_charset, e_thai_charset,    e_easteurope_charset};
constexpr std::size_t kCountedSets = sizeof kCounted;

// The index in kCounted of the code point's character set, or kCountedSets.
std::size_t CountedSetOf(std::uint32_t cp) {
    std::uint8_t charset = 0;
    if (cp >= 0x0370 && cp <= 0x03FF) {
        charset = e_greek_charset;
    } else if (IsOneOf(kTurkishLetters, cp)) {
        charset = e_turkish_charset;
    } else if (IsOneOf(kVietnameseLetters, cp) || (cp >= 0x1EA0 && cp <= 0x1EF9)) {
        charset = e_vietnamese_charset;
    } else if (cp >= 0x0590 && cp <= 0x05FF) {
        charset = e_hebrew_charset;
    } else if ((cp >= 0x0600 && cp <= 0x06FF) || (cp >= 0xFB50 && cp <= 0xFEFC)) {
        charset = e_arabic_charset;
    } else if (IsOneOf(kBalticLetters, cp)) {
        charset = e_baltic_charset;
    } else if (cp >= 0x0400 && cp <= 0x04FF) {
        charset = e_russian_charset;
    } else if (cp >= 0x0E00 && cp <= 0x0E7F) {
        charset = e_thai_charset;
    } else if (cp >= 0x0100 && cp <= 0x017F) {
        charset = e_easteurope_charset;
    }
    return std::find(kCounted, kCounted + kCountedSets, charset) - kCounted;
}

}  // namespace

DetectedCharset DetectCharset(const UString& text) {
    bool kana = false, hangul = false, bopomofo = false, han = false;
    std::uint32_t counts[kCountedSets] = {};
    for (auto it = text.CodePointBegin(); it != text.CodePointEnd(); ++it) {
        const std::uint32_t cp = *it;
        kana = kana || (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0xFF66 && cp <= 0xFF9F);
        hangul = hangul || (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) ||
                 (cp >= 0xAC00 && cp <= 0xD7A3);
        bopomofo = bopomofo || (cp >= 0x3100 && cp <= 0x312F);
        han = han || (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF);
        const std::size_t counted = CountedSetOf(cp);
        if (counted < kCountedSets) {
            ++counts[counted];
        }
    }
    if (kana) {
        return {e_shiftjis_charset};
    }
    if (hangul) {
        return {e_hangul_charset};
    }
    if (bopomofo) {
        return {e_chinesebig5_charset};
    }
    if (han) {
        return {e_gb2312_charset};
    }
    const std::size_t best = std::max_element(counts, counts + kCountedSets) - counts;
    return {counts[best] != 0 ? kCounted[best] : std::uint8_t{0}};
}

}  // namespace FontSupport
}  // namespace qel
