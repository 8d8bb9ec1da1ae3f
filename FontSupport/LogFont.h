// The logical font record of Windows metafiles (GDI's LOGFONTW), as laid out in EMF records.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace FontSupport {

// GDI character sets that font requests tell apart.
enum GdiCharset : std::uint8_t {
    e_symbol_charset = 2,
    e_shiftjis_charset = 128,
    e_hangul_charset = 129,
    e_gb2312_charset = 134,
    e_chinesebig5_charset = 136,
    e_greek_charset = 161,
    e_turkish_charset = 162,
    e_vietnamese_charset = 163,
    e_hebrew_charset = 177,
    e_arabic_charset = 178,
    e_baltic_charset = 186,
    e_russian_charset = 204,
    e_thai_charset = 222,
    e_easteurope_charset = 238,
};

struct LogFont {
    std::int32_t height;
    std::int32_t width;
    std::int32_t escapement;
    std::int32_t orientation;
    std::int32_t weight;  // 0 to 1000; 400 is normal
    std::uint8_t italic;
    std::uint8_t underline;
    std::uint8_t strike_out;
    std::uint8_t charset;
    std::uint8_t out_precision;
    std::uint8_t clip_precision;
    std::uint8_t quality;
    std::uint8_t pitch_and_family;
    // UTF-16 units, ended by a zero unit unless all 32 are used.
    std::uint16_t face_name[32];
};

static_assert(offsetof(LogFont, weight) == 16 && offsetof(LogFont, italic) == 20 &&
                  offsetof(LogFont, charset) == 23 && offsetof(LogFont, face_name) == 28 &&
                  sizeof(LogFont) == 92,
              "the GDI layout");

}  // namespace FontSupport
}  // namespace qel
