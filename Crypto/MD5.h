// The MD5 message digest (RFC 1321), one shot over a buffer. No allocation, no locks, no
// exceptions.
#pragma once

#include <cstdint>

namespace qel {
namespace Crypto {
namespace Md5Digest {

// Writes the 16-byte MD5 digest of data[0 .. length) to out and returns 0. The digest is written
// only after all input has been read, so out may overlap data. Pieces to be hashed together are
// first placed one after another in one buffer: there is no incremental form.
int Digest(const void* data, std::uint32_t length, std::uint8_t* out);

}  // namespace Md5Digest
}  // namespace Crypto
}  // namespace qel
