#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Common/Clock.h"
#include "Common/Random.h"
#include "Common/SecureRandom.h"

namespace qel {
namespace {

std::array<std::uint32_t, 3> FirstOutputs(XorShiftRandom& random) {
    return {random.Next(), random.Next(), random.Next()};
}

TEST(XorShiftRandom, SeededSequencesAreTheXorshift128Outputs) {
    // Expected values computed independently from the seeding rule and xorshift128.
    XorShiftRandom one;
    one.Seed(1);
    EXPECT_EQ(1u, one.m_seed);
    EXPECT_EQ((std::array<std::uint32_t, 3>{820126023u, 801104798u, 981279461u}),
              FirstOutputs(one));

    XorShiftRandom other;
    other.Seed(0x12345678u);
    EXPECT_EQ((std::array<std::uint32_t, 3>{2447460323u, 3586021580u, 3038134467u}),
              FirstOutputs(other));
    EXPECT_EQ(other.m_w, 3038134467u);
}

TEST(XorShiftRandom, SameSeedSameSequence) {
    XorShiftRandom a;
    XorShiftRandom b;
    a.Seed(0xDEADBEEFu);
    b.Seed(0xDEADBEEFu);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(a.Next(), b.Next());
    }
}

TEST(XorShiftRandom, SeedZeroTakesTheClockAndKeepsIt) {
    XorShiftRandom from_clock;
    from_clock.Seed(0);
    ASSERT_NE(0u, from_clock.m_seed);
    XorShiftRandom replay;
    replay.Seed(from_clock.m_seed);
    EXPECT_EQ(FirstOutputs(replay), FirstOutputs(from_clock));
}

TEST(XorShiftRandom, StateIsNeverAllZero) {
    for (std::uint32_t seed : {0u, 1u, 0x80000000u, 0xFFFFFFFFu}) {
        XorShiftRandom random;
        random.Seed(seed);
        EXPECT_NE(0u, random.m_x | random.m_y | random.m_z | random.m_w) << seed;
        std::uint32_t any = 0;
        for (int i = 0; i < 8; ++i) {
            any |= random.Next();
        }
        EXPECT_NE(0u, any) << seed;
    }
}

TEST(Clock, MonotonicReadingsNeverDecrease) {
    std::uint64_t previous = GetClockNanoseconds(0);
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = GetClockNanoseconds(0);
        ASSERT_GE(now, previous);
        previous = now;
    }
    EXPECT_GT(GetClockNanoseconds(1), 0u);
    EXPECT_EQ(1e-9L, ClockTickSeconds());
}

TEST(SecureRandom, FillsEveryRequestedByte) {
    std::array<unsigned char, 34> first{};
    std::array<unsigned char, 34> second{};
    first.back() = second.back() = 0xA5;  // guard bytes beyond the request
    GenerateSecureRandomBytes(first.data(), 33);
    GenerateSecureRandomBytes(second.data(), 33);
    EXPECT_NE(first, second);  // equal 33-byte draws would mean a broken source
    EXPECT_EQ(0xA5, first.back());
    EXPECT_EQ(0xA5, second.back());
    GenerateSecureRandomBytes(nullptr, 0);
}

}  // namespace
}  // namespace qel
