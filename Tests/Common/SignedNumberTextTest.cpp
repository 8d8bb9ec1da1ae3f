/*
 * Checks the conversion of signed 32-bit and 64-bit integers to text in a buffer the caller
 * supplies. The calls return that buffer, so a result can be compared in place. A minus sign
 * appears in radix 10 alone; the other radixes show the two's complement bits.
 */
#include "Common/SignedNumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace qel {
namespace {

TEST(SignedNumberTextIntToText, SignOnlyInRadix10) {
    // Radix 2 sets the size: 32 digits and the terminator.
    char buffer[33];
    EXPECT_EQ(buffer, IntToText(-42, buffer, 10));
    EXPECT_STREQ("-42", buffer);
    EXPECT_STREQ("0", IntToText(0, buffer, 10));
    EXPECT_STREQ("2147483647", IntToText(std::numeric_limits<std::int32_t>::max(), buffer, 10));
    EXPECT_STREQ("-2147483648", IntToText(std::numeric_limits<std::int32_t>::min(), buffer, 10));
    EXPECT_STREQ("ffffffff", IntToText(-1, buffer, 16));
    EXPECT_STREQ("11111111111111111111111111111110", IntToText(-2, buffer, 2));
    EXPECT_STREQ("z", IntToText(35, buffer, 36));
}

TEST(SignedNumberTextInt64ToText, SignOnlyInRadix10) {
    // The smallest value in radix 2 fills 64 digits, and the terminator makes 65.
    char buffer[65];
    EXPECT_EQ(buffer, Int64ToText(-1, buffer, 10));
    EXPECT_STREQ("-1", buffer);
    EXPECT_STREQ("-9223372036854775808",
                 Int64ToText(std::numeric_limits<std::int64_t>::min(), buffer, 10));
    EXPECT_STREQ("9223372036854775807",
                 Int64ToText(std::numeric_limits<std::int64_t>::max(), buffer, 10));
    EXPECT_STREQ("ffffffffffffffff", Int64ToText(-1, buffer, 16));
    EXPECT_STREQ("1000000000000000000000000000000000000000000000000000000000000000",
                 Int64ToText(std::numeric_limits<std::int64_t>::min(), buffer, 2));
    EXPECT_STREQ("0", Int64ToText(0, buffer, 8));
}

}  // namespace
}  // namespace qel
