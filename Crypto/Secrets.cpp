#include "Crypto/Secrets.h"

#include <string.h>

#include <cstdint>

namespace qel {
namespace Crypto {

void WipeSecret(void* bytes, std::size_t count) {
    if (count != 0) {
        explicit_bzero(bytes, count);
    }
}

bool EqualInConstantTime(const void* a, const void* b, std::size_t count) {
    // Read through volatile pointers, so that the compiler cannot stop at the first difference.
    const volatile std::uint8_t* left = static_cast<const volatile std::uint8_t*>(a);
    const volatile std::uint8_t* right = static_cast<const volatile std::uint8_t*>(b);
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < count; ++i) {
        difference |= left[i] ^ right[i];
    }
    return difference == 0;
}

}  // namespace Crypto
}  // namespace qel
