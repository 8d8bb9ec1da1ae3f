#include "Crypto/SHA2.h"

#include <string.h>

#include <cstddef>
#include <cstring>

#include "Crypto/Private/SHA256Blocks.h"

namespace qel {
namespace Crypto {

namespace Detail {

Sha256Blocks ActiveSha256Blocks() {
    static const Sha256Blocks active = Sha256BlocksOnInstructions() != nullptr
                                           ? Sha256BlocksOnInstructions()
                                           : Sha256BlocksPortable;
    return active;
}

}  // namespace Detail

namespace {

using Detail::kRoundConstants;
using Detail::kSha256Constants;

// The first 64 bits of the fractional parts of the square roots of the first eight primes
// (SHA-512; SHA-256 uses their top 32 bits) and of the ninth to sixteenth primes (SHA-384).
constexpr std::uint64_t kInitialSha512[8] = {
    0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b, 0xa54ff53a5f1d36f1,
    0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179};
constexpr std::uint64_t kInitialSha384[8] = {
    0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17, 0x152fecd8f70e5939,
    0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4};

template <typename Word>
inline Word RotateRight(Word w, int n) {
    return static_cast<Word>((w >> n) | (w << (8 * sizeof(Word) - n)));
}

template <typename Word>
inline Word LoadBigEndian(const std::uint8_t* p) {
    Word w = 0;
    for (std::size_t k = 0; k < sizeof(Word); ++k) {
        w = static_cast<Word>((w << 8) | p[k]);
    }
    return w;
}

template <typename Word>
inline void StoreBigEndian(Word w, std::uint8_t* p) {
    for (std::size_t k = 0; k < sizeof(Word); ++k) {
        p[k] = static_cast<std::uint8_t>(w >> (8 * (sizeof(Word) - 1 - k)));
    }
}

// One round of either family on the working variables: t1 goes into d (which becomes e) and
// into h (which becomes a). The caller names the variables anew for the next round instead of
// moving them, so that a round is eight additions and logic operations on registers.
template <typename Word, int kS0, int kS1, int kS2, int kE0, int kE1, int kE2>
inline void Round(Word a, Word b, Word c, Word& d, Word e, Word f, Word g, Word& h,
                  Word constant_and_message) {
    const Word sum1 = RotateRight(e, kE0) ^ RotateRight(e, kE1) ^ RotateRight(e, kE2);
    const Word choice = (e & f) ^ (~e & g);
    const Word t1 = h + sum1 + choice + constant_and_message;
    const Word sum0 = RotateRight(a, kS0) ^ RotateRight(a, kS1) ^ RotateRight(a, kS2);
    const Word majority = (a & b) ^ (a & c) ^ (b & c);
    d += t1;
    h = t1 + sum0 + majority;
}

// The rounds of a block over the message schedule w, eight at a time so that the variables
// come back to their names.
template <typename Word, int kRounds, typename RoundFunction>
inline void RunRounds(Word state[8], const Word* w, const Word* constants, RoundFunction round) {
    Word a = state[0];
    Word b = state[1];
    Word c = state[2];
    Word d = state[3];
    Word e = state[4];
    Word f = state[5];
    Word g = state[6];
    Word h = state[7];
    for (int t = 0; t < kRounds; t += 8) {
        round(a, b, c, d, e, f, g, h, constants[t] + w[t]);
        round(h, a, b, c, d, e, f, g, constants[t + 1] + w[t + 1]);
        round(g, h, a, b, c, d, e, f, constants[t + 2] + w[t + 2]);
        round(f, g, h, a, b, c, d, e, constants[t + 3] + w[t + 3]);
        round(e, f, g, h, a, b, c, d, constants[t + 4] + w[t + 4]);
        round(d, e, f, g, h, a, b, c, constants[t + 5] + w[t + 5]);
        round(c, d, e, f, g, h, a, b, constants[t + 6] + w[t + 6]);
        round(b, c, d, e, f, g, h, a, constants[t + 7] + w[t + 7]);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

// One 64-byte SHA-256 block, read straight from where it lies.
void Compress256Block(std::uint32_t state[8], const std::uint8_t* block) {
    std::uint32_t w[64];
    for (int t = 0; t < 16; ++t) {
        w[t] = LoadBigEndian<std::uint32_t>(block + 4 * t);
    }
    for (int t = 16; t < 64; ++t) {
        const std::uint32_t s0 =
            RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const std::uint32_t s1 =
            RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    RunRounds<std::uint32_t, 64>(state, w, kSha256Constants.k,
                                 Round<std::uint32_t, 2, 13, 22, 6, 11, 25>);
}

// One 128-byte SHA-384/512 block, read straight from where it lies.
void Compress512Block(std::uint64_t state[8], const std::uint8_t* block) {
    std::uint64_t w[80];
    for (int t = 0; t < 16; ++t) {
        w[t] = LoadBigEndian<std::uint64_t>(block + 8 * t);
    }
    for (int t = 16; t < 80; ++t) {
        const std::uint64_t s0 =
            RotateRight(w[t - 15], 1) ^ RotateRight(w[t - 15], 8) ^ (w[t - 15] >> 7);
        const std::uint64_t s1 =
            RotateRight(w[t - 2], 19) ^ RotateRight(w[t - 2], 61) ^ (w[t - 2] >> 6);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    RunRounds<std::uint64_t, 80>(state, w, kRoundConstants,
                                 Round<std::uint64_t, 28, 34, 39, 14, 18, 41>);
}

void Compress512(std::uint64_t state[8], const std::uint8_t* data, std::size_t blocks) {
    for (std::size_t b = 0; b < blocks; ++b) {
        Compress512Block(state, data + 128 * b);
    }
}

// Completes a partial block from the input, compresses whole blocks straight from the input and
// keeps the rest in the buffer.
template <typename Context, typename Compress>
void Absorb(Context& context, const void* data, std::uint32_t length, Compress compress) {
    constexpr std::uint32_t kBlockSize = sizeof(context.m_buffer);
    if (length == 0) {
        return;
    }
    const std::uint8_t* in = static_cast<const std::uint8_t*>(data);
    const std::uint32_t held = static_cast<std::uint32_t>(context.m_count % kBlockSize);
    context.m_count += length;
    if (held != 0) {
        const std::uint32_t take = length < kBlockSize - held ? length : kBlockSize - held;
        std::memcpy(context.m_buffer + held, in, take);
        in += take;
        length -= take;
        if (held + take < kBlockSize) {
            return;
        }
        compress(context.m_state, context.m_buffer, 1);
    }
    const std::uint32_t whole = length / kBlockSize;
    if (whole != 0) {
        compress(context.m_state, in, whole);
        in += whole * kBlockSize;
        length -= whole * kBlockSize;
    }
    if (length != 0) {
        std::memcpy(context.m_buffer, in, length);
    }
}

// Appends 0x80, zeros and the bit count as a big-endian number filling the block's last
// length_bytes bytes (8 or 16), and compresses the final block or blocks.
template <typename Context, typename Compress>
void Pad(Context& context, std::size_t length_bytes, Compress compress) {
    constexpr std::size_t kBlockSize = sizeof(context.m_buffer);
    std::size_t held = static_cast<std::size_t>(context.m_count % kBlockSize);
    context.m_buffer[held++] = 0x80;
    if (held > kBlockSize - length_bytes) {
        std::memset(context.m_buffer + held, 0, kBlockSize - held);
        compress(context.m_state, context.m_buffer, 1);
        held = 0;
    }
    std::memset(context.m_buffer + held, 0, kBlockSize - 8 - held);
    // The high half of a 128-bit bit count holds the top three bits of the 64-bit byte count.
    if (length_bytes == 16) {
        StoreBigEndian<std::uint64_t>(context.m_count >> 61, context.m_buffer + kBlockSize - 16);
    }
    StoreBigEndian<std::uint64_t>(context.m_count << 3, context.m_buffer + kBlockSize - 8);
    compress(context.m_state, context.m_buffer, 1);
}

void Start512(Sha512Digest::Context& context, const std::uint64_t initial[8]) {
    std::memcpy(context.m_state, initial, sizeof(context.m_state));
    std::memset(context.m_buffer, 0, sizeof(context.m_buffer));
    context.m_count = 0;
}

}  // namespace

namespace Detail {

void Sha256BlocksPortable(std::uint32_t state[8], const std::uint8_t* data, std::size_t blocks) {
    for (std::size_t b = 0; b < blocks; ++b) {
        Compress256Block(state, data + 64 * b);
    }
}

}  // namespace Detail

namespace Sha256Digest {

Context::~Context() {
    explicit_bzero(this, sizeof(*this));
}

void Init(Context& context) {
    for (int k = 0; k < 8; ++k) {
        context.m_state[k] = static_cast<std::uint32_t>(kInitialSha512[k] >> 32);
    }
    std::memset(context.m_buffer, 0, sizeof(context.m_buffer));
    context.m_count = 0;
}

void Update(Context& context, const void* data, std::uint32_t length) {
    Absorb(context, data, length, Detail::ActiveSha256Blocks());
}

void Final(Context& context, std::uint8_t* out) {
    Pad(context, 8, Detail::ActiveSha256Blocks());
    for (int k = 0; k < 8; ++k) {
        StoreBigEndian(context.m_state[k], out + 4 * k);
    }
    Init(context);
}

}  // namespace Sha256Digest

namespace Sha512Digest {

Context::~Context() {
    explicit_bzero(this, sizeof(*this));
}

void InitSha384(Context& context) {
    Start512(context, kInitialSha384);
}

void InitSha512(Context& context) {
    Start512(context, kInitialSha512);
}

void Update(Context& context, const void* data, std::uint32_t length) {
    Absorb(context, data, length, Compress512);
}

void FinalSha384(Context& context, std::uint8_t* out) {
    Pad(context, 16, Compress512);
    for (int k = 0; k < 6; ++k) {
        StoreBigEndian(context.m_state[k], out + 8 * k);
    }
    InitSha384(context);
}

void FinalSha512(Context& context, std::uint8_t* out) {
    Pad(context, 16, Compress512);
    for (int k = 0; k < 8; ++k) {
        StoreBigEndian(context.m_state[k], out + 8 * k);
    }
    InitSha512(context);
}

}  // namespace Sha512Digest

}  // namespace Crypto
}  // namespace qel
