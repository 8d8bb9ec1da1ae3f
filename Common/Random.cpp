#include "Common/Random.h"

#include "Common/Clock.h"

namespace qel {

namespace {

// Used when the clock reading's low 32 bits are 0, so that the state is never all zero.
constexpr std::uint32_t kFallbackSeed = 0x9E3779B9u;
constexpr int kWarmUpRounds = 37;

std::uint32_t RotateLeft(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

}  // namespace

void XorShiftRandom::Seed(std::uint32_t s) {
    if (s == 0) {
        s = static_cast<std::uint32_t>(GetClockNanoseconds(0));
    }
    if (s == 0) {
        s = kFallbackSeed;
    }
    m_x = s;
    m_y = RotateLeft(s, 27);
    m_z = RotateLeft(s, 15);
    m_w = RotateLeft(s, 7);
    m_seed = s;
    for (int i = 0; i < kWarmUpRounds; ++i) {
        Next();
    }
}

std::uint32_t XorShiftRandom::Next() {
    const std::uint32_t t = m_x ^ (m_x << 11);
    m_x = m_y;
    m_y = m_z;
    m_z = m_w;
    m_w = m_w ^ (m_w >> 19) ^ t ^ (t >> 8);
    return m_w;
}

}  // namespace qel
