#include "Common/SecureRandom.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>

#include "Common/Exception.h"

namespace qel {

void GenerateSecureRandomBytes(void* out, std::uint32_t count) {
    unsigned char* next = static_cast<unsigned char*>(out);
    while (count > 0) {
        // RAND_bytes takes an int count.
        const std::uint32_t chunk = std::min<std::uint32_t>(count, INT_MAX);
        if (RAND_bytes(next, static_cast<int>(chunk)) != 1) {
            throw Common::FormatException("RAND_bytes(next, chunk) == 1", 18, "Common/SecureRandom",
                                          "GenerateSecureRandomBytes",
                                          "Failed to generate random bytes");
        }
        next += chunk;
        count -= chunk;
    }
}

}  // namespace qel
