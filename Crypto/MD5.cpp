/*
 * Computes the MD5 digest of a buffer in a single call. Whole 64-byte blocks are compressed
 * directly from the input; the remaining bytes are copied to a local buffer, padded and compressed
 * as one or two final blocks. The four state words carry the result from block to block and are
 * written out low byte first. The working context is wiped before returning.
 */
#include "Crypto/MD5.h"

#include <string.h>

#include <cstring>

namespace qel {
namespace Crypto {
namespace Md5Digest {

namespace {

// The sine-derived additive constants, one per step.
constexpr std::uint32_t kStepConstants[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The left rotations of each round's four steps.
constexpr int kRotations[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr std::uint32_t kBlockSize = 64;

struct Context {
    std::uint32_t state[4];
    std::uint64_t bit_count;
    std::uint8_t buffer[kBlockSize];
};

// n must be from 1 to 31, since a shift by 32 is undefined; the rotation table holds 4 to 23.
inline std::uint32_t RotateLeft(std::uint32_t w, int n) {
    return (w << n) | (w >> (32 - n));
}

inline std::uint32_t LoadLittleEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}

inline void StoreLittleEndian(std::uint32_t w, std::uint8_t* p) {
    for (int k = 0; k < 4; ++k) {
        p[k] = static_cast<std::uint8_t>(w >> (8 * k));
    }
}

// One 64-byte block, read straight from where it lies.
void Compress(std::uint32_t state[4], const std::uint8_t* block) {
    std::uint32_t m[16];
    for (int k = 0; k < 16; ++k) {
        m[k] = LoadLittleEndian(block + 4 * k);
    }
    std::uint32_t a = state[0];
    std::uint32_t b = state[1];
    std::uint32_t c = state[2];
    std::uint32_t d = state[3];
    // Four rounds of 16 steps, each with its own mixing function and order of message words.
    const auto steps = [&](int round, auto mix, auto word_of_step) {
        for (int i = 0; i < 16; ++i) {
            const int step = 16 * round + i;
            // Must be computed before the shuffle below, while a to d still hold the values of the
            // previous step.
            const std::uint32_t f = mix(b, c, d) + a + kStepConstants[step] + m[word_of_step(i)];
            a = d;
            d = c;
            c = b;
            // b still has its old value here, the same one just copied to c, so the new b is the
            // old b plus the rotated sum.
            b += RotateLeft(f, kRotations[round][i % 4]);
        }
    };
    // The lambda captures a to d by reference, so each round continues from the last. Round 0
    // takes the message words in order.
    steps(
        0, [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); },
        [](int i) { return i; });
    // Takes words 1, 6, 11, 0 and so on; a step of 5 visits all 16 once.
    steps(
        1, [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (z & x) | (~z & y); },
        [](int i) { return (5 * i + 1) % 16; });
    // Takes words 5, 8, 11, 14, 1 and so on.
    steps(
        2, [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; },
        [](int i) { return (3 * i + 5) % 16; });
    // Takes words 0, 7, 14, 5 and so on.
    steps(
        3, [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); },
        [](int i) { return (7 * i) % 16; });
    // Adds the block's result to the state it started from; unsigned overflow wraps, as MD5
    // requires.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

int Digest(const void* data, std::uint32_t length, std::uint8_t* out) {
    Context context;
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    // Widened before multiplying, because a length of 0x20000000 or more would overflow 32 bits.
    context.bit_count = std::uint64_t{length} * 8;

    const std::uint8_t* in = static_cast<const std::uint8_t*>(data);
    // A length of 100 gives 64 here and a tail of 36.
    const std::uint32_t whole = length - length % kBlockSize;
    for (std::uint32_t offset = 0; offset < whole; offset += kBlockSize) {
        Compress(context.state, in + offset);
    }

    // The tail, 0x80, zeros and the bit count (low-order byte first) fill one or two blocks.
    const std::uint32_t tail = length - whole;
    // Skips memcpy for an empty tail, so a null data pointer with length 0 is never passed to it.
    if (tail != 0) {
        std::memcpy(context.buffer, in + whole, tail);
    }
    // There is always room, as the tail is at most 63 bytes. An input of exactly 64 bytes still
    // gets a block of pure padding.
    context.buffer[tail] = 0x80;
    std::memset(context.buffer + tail + 1, 0, kBlockSize - tail - 1);
    // The count needs the last 8 bytes. A tail of 55 just fits in one block; a tail of 56 sends
    // this block off and puts the count in a second, zeroed one.
    if (tail + 1 > kBlockSize - 8) {
        Compress(context.state, context.buffer);
        std::memset(context.buffer, 0, kBlockSize);
    }
    for (int k = 0; k < 8; ++k) {
        context.buffer[kBlockSize - 8 + k] =
            static_cast<std::uint8_t>(context.bit_count >> (8 * k));
    }
    Compress(context.state, context.buffer);

    for (int k = 0; k < 4; ++k) {
        StoreLittleEndian(context.state[k], out + 4 * k);
    }
    // The buffer still holds the end of the input; explicit_bzero is not optimized away as a dead
    // store.
    explicit_bzero(&context, sizeof(context));
    return 0;
}

}  // namespace Md5Digest
}  // namespace Crypto
}  // namespace qel
