// The SHA-256, SHA-384 and SHA-512 message digests (FIPS 180-4), incremental over contexts that
// the caller owns. No allocation, no locks, no exceptions. SHA-256 runs on the processor's SHA
// extensions where it has them; both ways give the same digest.
#pragma once

#include <cstdint>

namespace qel {
namespace Crypto {

namespace Sha256Digest {

// The block buffer, the chaining words and the count of bytes absorbed; wiped when destroyed.
struct Context {
    std::uint8_t m_buffer[64] = {};
    std::uint32_t m_state[8] = {};
    std::uint64_t m_count = 0;

    Context() = default;
    Context(const Context&) = default;
    Context& operator=(const Context&) = default;
    ~Context();
};

// Starts a digest: the initial value, count 0.
void Init(Context& context);
// Absorbs data[0 .. length).
void Update(Context& context, const void* data, std::uint32_t length);
// Writes the 32-byte digest to out, then starts a new digest in the context.
void Final(Context& context, std::uint8_t* out);

}  // namespace Sha256Digest

// SHA-384 and SHA-512 share the context and the update; a context is finished with the final
// operation of the variant that it was started as.
namespace Sha512Digest {

// The block buffer, the chaining words and the count of bytes absorbed; wiped when destroyed.
struct Context {
    std::uint8_t m_buffer[128] = {};
    std::uint64_t m_state[8] = {};
    std::uint64_t m_count = 0;

    Context() = default;
    Context(const Context&) = default;
    Context& operator=(const Context&) = default;
    ~Context();
};

// Starts a SHA-384 digest.
void InitSha384(Context& context);
// Starts a SHA-512 digest.
void InitSha512(Context& context);
// Absorbs data[0 .. length) for either variant.
void Update(Context& context, const void* data, std::uint32_t length);
// Writes the 48-byte SHA-384 digest to out, then starts a new SHA-384 digest in the context.
void FinalSha384(Context& context, std::uint8_t* out);
// Writes the 64-byte SHA-512 digest to out, then starts a new SHA-512 digest in the context.
void FinalSha512(Context& context, std::uint8_t* out);

}  // namespace Sha512Digest

}  // namespace Crypto
}  // namespace qel
