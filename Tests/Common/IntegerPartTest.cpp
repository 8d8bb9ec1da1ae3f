// The signed, unsigned and 64-bit integer parts of stored numbers.
#include "Common/IntegerPart.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qel {
namespace {

TEST(IntegerPart, TruncatesAndSaturates) {
    struct Case {
        double value;
        std::int32_t signed_part;
        std::uint32_t unsigned_part;
    };
    // Converting an out-of-range double is undefined in C++, so limits must be applied first.
    // Negative values saturate as signed numbers and keep their bits in the unsigned result: -1e12
    // gives 0x80000000. Positive ones use the full unsigned range, so 3e9 survives there but
    // becomes 2147483647 when signed.
    for (const Case& c :
         {Case{0, 0, 0}, Case{12.9, 12, 12}, Case{-1, -1, 0xFFFFFFFFu}, Case{-1.9, -1, 0xFFFFFFFFu},
          Case{4294967295.0, 2147483647, 0xFFFFFFFFu}, Case{3e9, 2147483647, 3000000000u},
          Case{-2147483648.0, -2147483647 - 1, 0x80000000u},
          Case{-1e12, -2147483647 - 1, 0x80000000u}, Case{1e12, 2147483647, 0xFFFFFFFFu},
          Case{std::nan(""), 0, 0}}) {
        EXPECT_EQ(IntegerPart(c.value), c.signed_part) << c.value;
        EXPECT_EQ(UnsignedIntegerPart(c.value), c.unsigned_part) << c.value;
    }
    EXPECT_EQ(static_cast<std::int32_t>(UnsignedIntegerPart(-1)), -1);
}

TEST(IntegerPart, SixtyFourBitsTruncateAndSaturate) {
    EXPECT_EQ(IntegerPart64(12.75), 12);
    EXPECT_EQ(IntegerPart64(-12.75), -12);
    EXPECT_EQ(IntegerPart64(5e9), 5000000000);
    // 2^63 is about 9.22e18, so 1e19 is too large and stops at the limit.
    EXPECT_EQ(IntegerPart64(1e19), INT64_MAX);
    EXPECT_EQ(IntegerPart64(-1e19), INT64_MIN);
    // Exactly -2^63, which still fits without saturating.
    EXPECT_EQ(IntegerPart64(-9223372036854775808.0), INT64_MIN);
    EXPECT_EQ(IntegerPart64(INFINITY), INT64_MAX);
    EXPECT_EQ(IntegerPart64(std::nan("")), 0);
}

}  // namespace
}  // namespace qel
