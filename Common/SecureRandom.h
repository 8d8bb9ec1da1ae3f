// Random bytes from a cryptographic source, for key material and file identifiers.
#pragma once

#include <cstdint>

namespace qel {

// Fills out[0 .. count) with bytes from the kernel's random generator (getrandom), which waits
// only until the generator is seeded after boot. Raises Common::Exception when it cannot deliver
// them.
void GenerateSecureRandomBytes(void* out, std::uint32_t count);

}  // namespace qel
