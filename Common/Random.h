// A fast pseudo-random generator (Marsaglia's xorshift128) for names, probes and layout.
// It is not suitable for key material: use GenerateSecureRandomBytes (Common/SecureRandom.h).
#pragma once

#include <cstdint>

namespace qel {

// A plain record, usually a local variable of its user; Seed it before calling Next.
struct XorShiftRandom {
    std::uint32_t m_x = 0;
    std::uint32_t m_y = 0;
    std::uint32_t m_z = 0;
    std::uint32_t m_w = 0;     // also the last output
    std::uint32_t m_seed = 0;  // the seed the state was derived from

    // Initialises the state from s; s = 0 takes the seed from the monotonic clock.
    void Seed(std::uint32_t s);
    // Advances the state and returns the new output.
    std::uint32_t Next();
};

}  // namespace qel
