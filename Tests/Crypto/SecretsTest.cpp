/*
 * Checks the comparison and wiping of secret bytes, mainly that both respect the length they are
 * given and accept a null pointer with length zero.
 */
#include "Crypto/Secrets.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace qel {
namespace Crypto {
namespace {

TEST(SecretsTest, EqualInConstantTimeFindsADifferenceAnywhere) {
    const std::array<std::uint8_t, 32> secret = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                                 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
    EXPECT_TRUE(EqualInConstantTime(secret.data(), secret.data(), secret.size()));
    for (std::size_t at : {std::size_t{0}, std::size_t{15}, std::size_t{31}}) {
        std::array<std::uint8_t, 32> other = secret;
        // Flips a single bit of one byte, at the first, a middle or the last position, so a
        // comparison that skips either end fails.
        other[at] ^= 0x80;
        EXPECT_FALSE(EqualInConstantTime(secret.data(), other.data(), other.size())) << at;
        // Only the bytes asked for are compared.
        EXPECT_TRUE(EqualInConstantTime(secret.data(), other.data(), at)) << at;
    }
    EXPECT_TRUE(EqualInConstantTime(nullptr, nullptr, 0));
}

TEST(SecretsTest, WipeSecretZeroesTheBytesAndTakesNothing) {
    std::array<std::uint8_t, 5> key = {9, 9, 9, 9, 9};
    // Wipes four of five bytes; the last 9 must survive, which shows that nothing past the length
    // is written.
    WipeSecret(key.data(), 4);
    EXPECT_EQ((std::array<std::uint8_t, 5>{0, 0, 0, 0, 9}), key);
    WipeSecret(nullptr, 0);
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
