// The SHA-256 block function on the processor's SHA extensions, compiled per function for that
// instruction set so that the rest of the program needs none of it, and offered only when the
// processor reports them. The state runs in two registers, ABEF and CDGH, as the instructions
// want it; each instruction does two rounds, and the message schedule grows four words at a time.
#include "Crypto/Private/SHA256Blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>

#define QEL_SHA_INSTRUCTIONS __attribute__((target("sha,sse4.1")))
#endif

namespace qel {
namespace Crypto {
namespace Detail {

#if defined(QEL_SHA_INSTRUCTIONS)

namespace {

QEL_SHA_INSTRUCTIONS void Sha256BlocksSha(std::uint32_t state[8], const std::uint8_t* data,
                                          std::size_t blocks) {
    // Big-endian message words into the lanes.
    const __m128i byte_order = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    const __m128i dcba =
        _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0xB1);  // CDAB
    const __m128i efgh = _mm_shuffle_epi32(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4)), 0x1B);  // EFGH
    __m128i abef = _mm_alignr_epi8(dcba, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, dcba, 0xF0);

    for (std::size_t b = 0; b < blocks; ++b, data += 64) {
        const __m128i abef_before = abef;
        const __m128i cdgh_before = cdgh;
        __m128i message[4];
        // Group g holds rounds 4g to 4g + 3; message[g % 4] holds their words.
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            __m128i& current = message[g % 4];
            if (g < 4) {
                current = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * g)), byte_order);
            }
            __m128i words = _mm_add_epi32(
                current,
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSha256Constants.k + 4 * g)));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
            if (g >= 3 && g < 15) {
                // Completes the words of group g + 1.
                __m128i& next = message[(g + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(current, message[(g + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, current);
            }
            words = _mm_shuffle_epi32(words, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
            if (g >= 1 && g < 13) {
                // Starts the words of group g + 3 from those of groups g - 1 and g.
                __m128i& previous = message[(g + 3) % 4];
                previous = _mm_sha256msg1_epu32(previous, current);
            }
        }
        abef = _mm_add_epi32(abef, abef_before);
        cdgh = _mm_add_epi32(cdgh, cdgh_before);
    }

    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_blend_epi16(feba, dchg, 0xF0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), _mm_alignr_epi8(dchg, feba, 8));
}

// Whether the processor has the SHA extensions and SSE4.1 (the blend of the state's words).
bool ProcessorHasShaInstructions() {
    unsigned int eax = 0;
    unsigned int ebx = 0;
    unsigned int ecx = 0;
    unsigned int edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_SSE4_1) == 0) {
        return false;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) {
        return false;
    }
    return (ebx & bit_SHA) != 0;
}

}  // namespace

Sha256Blocks Sha256BlocksOnInstructions() {
    static const bool available = ProcessorHasShaInstructions();
    return available ? Sha256BlocksSha : nullptr;
}

#else

Sha256Blocks Sha256BlocksOnInstructions() {
    return nullptr;
}

#endif

}  // namespace Detail
}  // namespace Crypto
}  // namespace qel
