/*
 * Init shuffles the 256-byte table under the key, and Process then draws key stream from it,
 * swapping two entries for each byte. The table and both indices live in the State, so Init must
 * run before the first Process, and again whenever the key stream has to start over.
 */
#include "Crypto/RC4.h"

#include <string.h>

#include <utility>

namespace qel {
namespace Crypto {
namespace RC4 {

State::~State() {
    explicit_bzero(this, sizeof(*this));
}

void Init(State& state, const std::uint8_t* key, std::uint32_t key_length) {
    state.m_i = 0;
    state.m_j = 0;
    for (int k = 0; k < 256; ++k) {
        state.m_s[k] = static_cast<std::uint8_t>(k);
    }
    if (key_length == 0) {
        return;
    }
    // The key index wraps by comparison: a division per byte would cost more than the swap.
    std::uint8_t j = 0;
    std::uint32_t key_index = 0;
    for (std::uint32_t k = 0; k < 256; ++k) {
        j = static_cast<std::uint8_t>(j + state.m_s[k] + key[key_index]);
        std::swap(state.m_s[k], state.m_s[j]);
        if (++key_index == key_length) {
            key_index = 0;
        }
    }
}

void Process(State& state, const std::uint8_t* in, std::uint8_t* out, std::uint32_t length) {
    std::uint8_t i = state.m_i;
    std::uint8_t j = state.m_j;
    std::uint8_t* s = state.m_s;
    for (std::uint32_t n = 0; n < length; ++n) {
        i = static_cast<std::uint8_t>(i + 1);
        j = static_cast<std::uint8_t>(j + s[i]);
        std::swap(s[i], s[j]);
        // in[n] is read before out[n] is stored. The index wraps modulo 256: s[i] = 200 and s[j] =
        // 100 pick s[44].
        out[n] = in[n] ^ s[static_cast<std::uint8_t>(s[i] + s[j])];
    }
    state.m_i = i;
    state.m_j = j;
}

}  // namespace RC4
}  // namespace Crypto
}  // namespace qel
