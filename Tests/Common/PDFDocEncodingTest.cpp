/*
 * Checks the map from a 16-bit Unicode unit to its PDFDocEncoding byte, where -1 means that there
 * is none. One test samples single units, the other runs through all 65536.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "Common/PDFDocEncoding.h"

namespace qel {
namespace {

TEST(PDFDocEncoding, UnitsAndTheirBytes) {
    struct Case {
        std::uint16_t unit;
        std::int32_t code;
    };
    // Many units equal their byte, but not all: byte 0xA0 belongs to the euro sign, so unit 0x00A0
    // has no byte.
    for (const Case& c :
         {Case{0x0041, 0x41}, Case{0x0009, 0x09}, Case{0x00FF, 0xFF}, Case{0x00A1, 0xA1},
          Case{0x20AC, 0xA0}, Case{0xFB01, 0x93}, Case{0xFB02, 0x94}, Case{0x0131, 0x9A},
          Case{0x2022, 0x80}, Case{0x02D8, 0x18}, Case{0x02DC, 0x1F}, Case{0x017E, 0x9E},
          Case{0x00A0, -1},   Case{0x00AD, -1},   Case{0x007F, -1},   Case{0x0000, -1},
          Case{0x0008, -1},   Case{0x0085, -1},   Case{0xD800, -1},   Case{0xFFFF, -1}}) {
        EXPECT_EQ(c.code, UnicodeToPDFDocEncoding(c.unit)) << std::hex << c.unit;
    }
}

// 232 units have a byte, no two the same, and none of the undefined bytes.
TEST(PDFDocEncoding, TheMapIsOneToOneOverTheDefinedBytes) {
    // A set drops duplicates, so its size matches the count of mapped units only if no two share a
    // byte.
    std::set<std::int32_t> bytes;
    std::uint32_t mapped = 0;
    // The counter is wider than 16 bits because a 16-bit one would wrap to 0 after 0xFFFF and
    // never end the loop.
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        const std::int32_t code = UnicodeToPDFDocEncoding(static_cast<std::uint16_t>(unit));
        if (code >= 0) {
            ++mapped;
            bytes.insert(code);
        }
    }
    EXPECT_EQ(232u, mapped);
    EXPECT_EQ(232u, bytes.size());
    for (std::int32_t undefined : {0x00, 0x08, 0x0B, 0x17, 0x7F, 0x9F, 0xAD}) {
        EXPECT_EQ(0u, bytes.count(undefined)) << undefined;
    }
}

}  // namespace
}  // namespace qel
