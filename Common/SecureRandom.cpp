#include "Common/SecureRandom.h"

#include <sys/random.h>

#include <algorithm>
#include <cerrno>

#include "Common/Exception.h"

namespace qel {

void GenerateSecureRandomBytes(void* out, std::uint32_t count) {
    unsigned char* next = static_cast<unsigned char*>(out);
    while (count > 0) {
        // A call may give fewer bytes than asked (a signal, a request above 32 MiB); the next
        // one asks for the rest.
        const std::size_t chunk = std::min<std::uint32_t>(count, 1u << 24);
        const ssize_t got = getrandom(next, chunk, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            throw Common::FormatException("getrandom(next, chunk, 0) > 0", 18,
                                          "Common/SecureRandom", "GenerateSecureRandomBytes",
                                          "Failed to generate random bytes");
        }
        next += got;
        count -= static_cast<std::uint32_t>(got);
    }
}

}  // namespace qel
