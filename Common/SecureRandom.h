// Random bytes from a cryptographic source, for key material and file identifiers.
#pragma once

#include <cstdint>

namespace qel {

// Fills out[0 .. count) with bytes from OpenSSL's random generator. Raises Common::Exception
// when the generator cannot deliver them.
void GenerateSecureRandomBytes(void* out, std::uint32_t count);

}  // namespace qel
