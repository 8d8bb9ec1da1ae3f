/*
 * Checks ToUpperCodePoint and ToLowerCodePoint twice: with chosen pairs from irregular places in
 * Unicode, and by counting mappings over the whole code point range. A code point without a
 * mapping comes back unchanged, which is how the count tells mapped from unmapped.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Common/CaseMapping.h"

namespace qel {
namespace {

struct Mapping {
    std::uint32_t from;
    std::uint32_t to;
};

// A mapping yields one code point, so 0xDF, whose full uppercase is two letters, stays as it is.
// The titlecase letter 0x1C5 goes up to 0x1C4 and, in the next test, down to 0x1C6. Values above
// 0x10FFFF come back untouched.
TEST(CaseMapping, UpperCase) {
    for (const Mapping& m :
         {Mapping{0x61, 0x41},     Mapping{0x41, 0x41},         Mapping{0xFF, 0x178},
          Mapping{0xDF, 0xDF},     Mapping{0x3C2, 0x3A3},       Mapping{0x131, 0x49},
          Mapping{0xB5, 0x39C},    Mapping{0x17F, 0x53},        Mapping{0x1C5, 0x1C4},
          Mapping{0x1C6, 0x1C4},   Mapping{0x1F2, 0x1F1},       Mapping{0x1F80, 0x1F88},
          Mapping{0x1FB3, 0x1FBC}, Mapping{0x10428, 0x10400},   Mapping{0x118C0, 0x118A0},
          Mapping{0xAB70, 0xAB70}, Mapping{0x282, 0x282},       Mapping{0x29D, 0x29D},
          Mapping{0x10D0, 0x10D0}, Mapping{0x110000, 0x110000}, Mapping{0xFFFFFFFF, 0xFFFFFFFF}}) {
        EXPECT_EQ(m.to, ToUpperCodePoint(m.from)) << std::hex << m.from;
    }
}

// Lowercasing does not undo uppercasing: the Kelvin sign 0x212A becomes a plain k (0x6B), and
// 0x130 becomes a plain i (0x69).
TEST(CaseMapping, LowerCase) {
    for (const Mapping& m :
         {Mapping{0x41, 0x61}, Mapping{0x61, 0x61}, Mapping{0x212A, 0x6B}, Mapping{0x2126, 0x3C9},
          Mapping{0x130, 0x69}, Mapping{0x1E9E, 0xDF}, Mapping{0x1C5, 0x1C6}, Mapping{0x1C8, 0x1C9},
          Mapping{0x1CB, 0x1CC}, Mapping{0x1F88, 0x1F80}, Mapping{0x13A0, 0x13A0},
          Mapping{0x1C90, 0x1C90}, Mapping{0xA7B2, 0xA7B2}, Mapping{0x10400, 0x10428},
          Mapping{0x118A0, 0x118C0}, Mapping{0x10C80, 0x10C80}, Mapping{0xFFFFFFFF, 0xFFFFFFFF}}) {
        EXPECT_EQ(m.to, ToLowerCodePoint(m.from)) << std::hex << m.from;
    }
}

// The mapping counts of the 7.0.0 data, and the only planes beyond the first that have any.
TEST(CaseMapping, TablesHoldTheMappingsOfTheCharacterData) {
    std::uint32_t upper = 0, lower = 0, upper_beyond = 0, lower_beyond = 0;
    for (std::uint32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
        const bool has_upper = ToUpperCodePoint(code_point) != code_point;
        const bool has_lower = ToLowerCodePoint(code_point) != code_point;
        // Adds 1 for true. A titlecase letter such as 0x1C5 is counted in both sums.
        upper += has_upper;
        lower += has_lower;
        if (code_point > 0xFFFF && (has_upper || has_lower)) {
            const bool deseret = code_point >= 0x10400 && code_point <= 0x1044F;
            const bool warang_citi = code_point >= 0x118A0 && code_point <= 0x118DF;
            EXPECT_TRUE(deseret || warang_citi) << std::hex << code_point;
            upper_beyond += has_upper;
            lower_beyond += has_lower;
        }
    }
    EXPECT_EQ(1100u, upper);
    EXPECT_EQ(1092u, lower);
    // 40 Deseret and 32 Warang Citi pairs; each range checked above holds as many capitals as
    // small letters.
    EXPECT_EQ(72u, upper_beyond);
    EXPECT_EQ(72u, lower_beyond);
}

}  // namespace
}  // namespace qel
