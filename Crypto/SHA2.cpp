#include "Crypto/SHA2.h"

#include <string.h>

#include <cstddef>
#include <cstring>

namespace qel {
namespace Crypto {

namespace {

// The first 64 bits of the fractional parts of the cube roots of the first 80 primes. SHA-256
// uses the top 32 bits of the first 64.
constexpr std::uint64_t kRoundConstants[80] = {
    0x428a2f98d728ae22, 0x7137449123ef65cd, 0xb5c0fbcfec4d3b2f, 0xe9b5dba58189dbbc,
    0x3956c25bf348b538, 0x59f111f1b605d019, 0x923f82a4af194f9b, 0xab1c5ed5da6d8118,
    0xd807aa98a3030242, 0x12835b0145706fbe, 0x243185be4ee4b28c, 0x550c7dc3d5ffb4e2,
    0x72be5d74f27b896f, 0x80deb1fe3b1696b1, 0x9bdc06a725c71235, 0xc19bf174cf692694,
    0xe49b69c19ef14ad2, 0xefbe4786384f25e3, 0x0fc19dc68b8cd5b5, 0x240ca1cc77ac9c65,
    0x2de92c6f592b0275, 0x4a7484aa6ea6e483, 0x5cb0a9dcbd41fbd4, 0x76f988da831153b5,
    0x983e5152ee66dfab, 0xa831c66d2db43210, 0xb00327c898fb213f, 0xbf597fc7beef0ee4,
    0xc6e00bf33da88fc2, 0xd5a79147930aa725, 0x06ca6351e003826f, 0x142929670a0e6e70,
    0x27b70a8546d22ffc, 0x2e1b21385c26c926, 0x4d2c6dfc5ac42aed, 0x53380d139d95b3df,
    0x650a73548baf63de, 0x766a0abb3c77b2a8, 0x81c2c92e47edaee6, 0x92722c851482353b,
    0xa2bfe8a14cf10364, 0xa81a664bbc423001, 0xc24b8b70d0f89791, 0xc76c51a30654be30,
    0xd192e819d6ef5218, 0xd69906245565a910, 0xf40e35855771202a, 0x106aa07032bbd1b8,
    0x19a4c116b8d2d0c8, 0x1e376c085141ab53, 0x2748774cdf8eeb99, 0x34b0bcb5e19b48a8,
    0x391c0cb3c5c95a63, 0x4ed8aa4ae3418acb, 0x5b9cca4f7763e373, 0x682e6ff3d6b2b8a3,
    0x748f82ee5defb2fc, 0x78a5636f43172f60, 0x84c87814a1f0ab72, 0x8cc702081a6439ec,
    0x90befffa23631e28, 0xa4506cebde82bde9, 0xbef9a3f7b2c67915, 0xc67178f2e372532b,
    0xca273eceea26619c, 0xd186b8c721c0c207, 0xeada7dd6cde0eb1e, 0xf57d4f7fee6ed178,
    0x06f067aa72176fba, 0x0a637dc5a2c898a6, 0x113f9804bef90dae, 0x1b710b35131c471b,
    0x28db77f523047d84, 0x32caab7b40c72493, 0x3c9ebe0a15c9bebc, 0x431d67c49c100d4c,
    0x4cc5d4becb3e42b6, 0x597f299cfc657e2a, 0x5fcb6fab3ad6faec, 0x6c44198c4a475817};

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

// SHA-256 uses the top 32 bits of the first 64 round constants.
struct Sha256Constants {
    std::uint32_t k[64];
};

constexpr Sha256Constants MakeSha256Constants() {
    Sha256Constants constants{};
    for (int t = 0; t < 64; ++t) {
        constants.k[t] = static_cast<std::uint32_t>(kRoundConstants[t] >> 32);
    }
    return constants;
}

constexpr Sha256Constants kSha256Constants = MakeSha256Constants();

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
void Compress256(std::uint32_t state[8], const std::uint8_t* block) {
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
void Compress512(std::uint64_t state[8], const std::uint8_t* block) {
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
        compress(context.m_state, context.m_buffer);
    }
    for (; length >= kBlockSize; in += kBlockSize, length -= kBlockSize) {
        compress(context.m_state, in);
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
        compress(context.m_state, context.m_buffer);
        held = 0;
    }
    std::memset(context.m_buffer + held, 0, kBlockSize - 8 - held);
    // The high half of a 128-bit bit count holds the top three bits of the 64-bit byte count.
    if (length_bytes == 16) {
        StoreBigEndian<std::uint64_t>(context.m_count >> 61, context.m_buffer + kBlockSize - 16);
    }
    StoreBigEndian<std::uint64_t>(context.m_count << 3, context.m_buffer + kBlockSize - 8);
    compress(context.m_state, context.m_buffer);
}

void Start512(Sha512Digest::Context& context, const std::uint64_t initial[8]) {
    std::memcpy(context.m_state, initial, sizeof(context.m_state));
    std::memset(context.m_buffer, 0, sizeof(context.m_buffer));
    context.m_count = 0;
}

}  // namespace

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
    Absorb(context, data, length, Compress256);
}

void Final(Context& context, std::uint8_t* out) {
    Pad(context, 8, Compress256);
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
