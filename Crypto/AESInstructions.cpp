// The AES rounds on the processor's AES instructions (AES-NI), compiled per function for that
// instruction set so that the rest of the program needs none of it, and offered only when the
// processor reports them. Encryption chains one block at a time; decryption, which does not
// chain, works on four blocks at once.
#include <string.h>

#include "Crypto/Private/AESCipher.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

#define QEL_AES_INSTRUCTIONS __attribute__((target("aes,ssse3")))
#endif

namespace qel {
namespace Crypto {
namespace AES {
namespace Detail {

#if defined(QEL_AES_INSTRUCTIONS)

namespace {

constexpr int kMaxRounds = 14;

// The round keys in the instructions' byte order: a schedule word holds its column with row 0
// in the top byte, the instructions want row 0 first in memory. Wiped after each call, as the
// schedules are when they go.
struct RoundKeys {
    __m128i k[kMaxRounds + 1];
};

QEL_AES_INSTRUCTIONS inline void LoadRoundKeys(const std::uint32_t* words, int rounds,
                                               RoundKeys& keys) {
    const __m128i swap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    for (int r = 0; r <= rounds; ++r) {
        keys.k[r] = _mm_shuffle_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * r)), swap);
    }
}

QEL_AES_INSTRUCTIONS inline __m128i Load(const std::uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

QEL_AES_INSTRUCTIONS inline void Store(std::uint8_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <int Rounds>
QEL_AES_INSTRUCTIONS void EncryptCbcRounds(const std::uint8_t* in, std::uint8_t* out,
                                           std::size_t blocks, std::uint8_t* iv,
                                           const RoundKeys& keys) {
    __m128i chain = Load(iv);
    for (std::size_t b = 0; b < blocks; ++b, in += 16, out += 16) {
        chain = _mm_xor_si128(_mm_xor_si128(chain, Load(in)), keys.k[0]);
        for (int r = 1; r < Rounds; ++r) {
            chain = _mm_aesenc_si128(chain, keys.k[r]);
        }
        chain = _mm_aesenclast_si128(chain, keys.k[Rounds]);
        Store(out, chain);
    }
    Store(iv, chain);
}

template <int Rounds>
QEL_AES_INSTRUCTIONS void DecryptCbcRounds(const std::uint8_t* in, std::uint8_t* out,
                                           std::size_t blocks, std::uint8_t* iv,
                                           const RoundKeys& keys) {
    __m128i chain = Load(iv);
    std::size_t b = 0;
    // The ciphertext blocks are read before any output is written, so in may equal out.
    for (; b + 4 <= blocks; b += 4, in += 64, out += 64) {
        const __m128i c0 = Load(in);
        const __m128i c1 = Load(in + 16);
        const __m128i c2 = Load(in + 32);
        const __m128i c3 = Load(in + 48);
        __m128i p0 = _mm_xor_si128(c0, keys.k[0]);
        __m128i p1 = _mm_xor_si128(c1, keys.k[0]);
        __m128i p2 = _mm_xor_si128(c2, keys.k[0]);
        __m128i p3 = _mm_xor_si128(c3, keys.k[0]);
        for (int r = 1; r < Rounds; ++r) {
            p0 = _mm_aesdec_si128(p0, keys.k[r]);
            p1 = _mm_aesdec_si128(p1, keys.k[r]);
            p2 = _mm_aesdec_si128(p2, keys.k[r]);
            p3 = _mm_aesdec_si128(p3, keys.k[r]);
        }
        Store(out, _mm_xor_si128(_mm_aesdeclast_si128(p0, keys.k[Rounds]), chain));
        Store(out + 16, _mm_xor_si128(_mm_aesdeclast_si128(p1, keys.k[Rounds]), c0));
        Store(out + 32, _mm_xor_si128(_mm_aesdeclast_si128(p2, keys.k[Rounds]), c1));
        Store(out + 48, _mm_xor_si128(_mm_aesdeclast_si128(p3, keys.k[Rounds]), c2));
        chain = c3;
    }
    for (; b < blocks; ++b, in += 16, out += 16) {
        const __m128i cipher = Load(in);
        __m128i plain = _mm_xor_si128(cipher, keys.k[0]);
        for (int r = 1; r < Rounds; ++r) {
            plain = _mm_aesdec_si128(plain, keys.k[r]);
        }
        Store(out, _mm_xor_si128(_mm_aesdeclast_si128(plain, keys.k[Rounds]), chain));
        chain = cipher;
    }
    Store(iv, chain);
}

QEL_AES_INSTRUCTIONS void EncryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                     std::uint8_t* iv, const std::uint32_t* round_keys,
                                     int rounds) {
    RoundKeys keys;
    LoadRoundKeys(round_keys, rounds, keys);
    switch (rounds) {
        case 10:
            EncryptCbcRounds<10>(in, out, blocks, iv, keys);
            break;
        case 12:
            EncryptCbcRounds<12>(in, out, blocks, iv, keys);
            break;
        default:
            EncryptCbcRounds<14>(in, out, blocks, iv, keys);
            break;
    }
    explicit_bzero(&keys, sizeof(keys));
}

QEL_AES_INSTRUCTIONS void DecryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                                     std::uint8_t* iv, const std::uint32_t* round_keys,
                                     int rounds) {
    RoundKeys keys;
    LoadRoundKeys(round_keys, rounds, keys);
    switch (rounds) {
        case 10:
            DecryptCbcRounds<10>(in, out, blocks, iv, keys);
            break;
        case 12:
            DecryptCbcRounds<12>(in, out, blocks, iv, keys);
            break;
        default:
            DecryptCbcRounds<14>(in, out, blocks, iv, keys);
            break;
    }
    explicit_bzero(&keys, sizeof(keys));
}

// Whether the processor has the AES instructions and SSSE3 (the byte shuffle of the key
// loading); SSE2 comes with both.
bool ProcessorHasAesInstructions() {
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    return (ecx & bit_AES) != 0 && (ecx & bit_SSSE3) != 0 && (edx & bit_SSE2) != 0;
}

constexpr Cipher kInstructions = {EncryptCbc, DecryptCbc};

}  // namespace

const Cipher* InstructionCipher() {
    static const bool available = ProcessorHasAesInstructions();
    return available ? &kInstructions : nullptr;
}

#else

const Cipher* InstructionCipher() {
    return nullptr;
}

#endif

}  // namespace Detail
}  // namespace AES
}  // namespace Crypto
}  // namespace qel
