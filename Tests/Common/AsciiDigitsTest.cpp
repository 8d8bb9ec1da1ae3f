#include <gtest/gtest.h>

#include "Common/AsciiDigits.h"

namespace qel {
namespace {

// The bytes at the edges of the digit and letter runs, a signed char above 0x7F and the end of
// an input (-1).
TEST(AsciiDigits, KnowOnlyTheAsciiDigits) {
    struct Case {
        int byte;
        bool digit;
        int hex_value;
    };
    const Case cases[] = {
        {'0', true, 0},   {'9', true, 9},   {'/', false, -1},  {':', false, -1},
        {'A', false, 10}, {'F', false, 15}, {'@', false, -1},  {'G', false, -1},
        {'a', false, 10}, {'f', false, 15}, {'`', false, -1},  {'g', false, -1},
        {-1, false, -1},  {0, false, -1},   {0xB9, false, -1}, {static_cast<char>(0xB2), false, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.digit, IsDigit(c.byte)) << c.byte;
        EXPECT_EQ(c.hex_value, HexDigitValue(c.byte)) << c.byte;
    }
}

}  // namespace
}  // namespace qel
