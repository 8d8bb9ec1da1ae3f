// The RC4 stream cipher over a state that the caller owns; the same operation encrypts and
// decrypts. No allocation, no locks, no exceptions.
#pragma once

#include <cstdint>

namespace qel {
namespace Crypto {
namespace RC4 {

// The two indices and the permutation S; wiped when the object is destroyed.
struct State {
    std::uint8_t m_i = 0;
    std::uint8_t m_j = 0;
    std::uint8_t m_s[256] = {};

    State() = default;
    State(const State&) = default;
    State& operator=(const State&) = default;
    ~State();
};

// The key schedule of key_length key bytes into state; both indices start at 0. A key length of
// 0 leaves S the identity permutation.
void Init(State& state, const std::uint8_t* key, std::uint32_t key_length);
// The same key schedule as Init.
inline void InitFrom(State& state, const std::uint8_t* key, std::uint32_t key_length) {
    Init(state, key, key_length);
}

// XORs the next length bytes of the key stream into in, writing out (which may be in).
// Consecutive calls continue one key stream.
void Process(State& state, const std::uint8_t* in, std::uint8_t* out, std::uint32_t length);

}  // namespace RC4
}  // namespace Crypto
}  // namespace qel
