// The table of Unicode conversion routines that the library's start-up fills once and other
// code calls through, each slot by its fixed meaning (Le: little-endian, Be: big-endian).
#pragma once

#include <cstdint>

namespace qel {

using Utf32ToUtf16Routine = void (*)(const std::uint32_t* in, std::uint32_t in_count,
                                     std::uint16_t* out, std::uint32_t capacity,
                                     std::uint32_t* read, std::uint32_t* written);
using Utf16ToUtf32Routine = void (*)(const std::uint16_t* in, std::uint32_t in_count,
                                     std::uint32_t* out, std::uint32_t capacity,
                                     std::uint32_t* read, std::uint32_t* written);
using Utf32ToUtf8Routine = void (*)(const std::uint32_t* in, std::uint32_t in_count, char* out,
                                    std::uint32_t capacity, std::uint32_t* read,
                                    std::uint32_t* written);
using Utf16ToUtf8Routine = void (*)(const std::uint16_t* in, std::uint32_t in_count, char* out,
                                    std::uint32_t capacity, std::uint32_t* read,
                                    std::uint32_t* written);
using Utf8ToUtf32Routine = void (*)(const char* in, std::uint32_t in_count, std::uint32_t* out,
                                    std::uint32_t capacity, std::uint32_t* read,
                                    std::uint32_t* written);
using Utf8ToUtf16Routine = void (*)(const char* in, std::uint32_t in_count, std::uint16_t* out,
                                    std::uint32_t capacity, std::uint32_t* read,
                                    std::uint32_t* written);
using Utf16Decoder = std::uint32_t (*)(const std::uint16_t* in, std::uint32_t count,
                                       std::uint32_t* code_point, std::uint32_t* used);
using Utf16Encoder = std::uint32_t (*)(std::uint32_t code_point, std::uint16_t* out,
                                       std::uint32_t capacity, std::uint32_t* written);

// Slots 0 to 19 convert runs, 20 to 22 decode one code point, 23 to 25 encode one.
struct UnicodeConverterTable {
    Utf32ToUtf16Routine Utf32LeToUtf16Le;
    Utf32ToUtf16Routine Utf32LeToUtf16Be;
    Utf32ToUtf16Routine Utf32BeToUtf16Le;
    Utf32ToUtf16Routine Utf32BeToUtf16Be;
    Utf16ToUtf32Routine Utf16LeToUtf32Le;
    Utf16ToUtf32Routine Utf16LeToUtf32Be;
    Utf16ToUtf32Routine Utf16BeToUtf32Le;
    Utf16ToUtf32Routine Utf16BeToUtf32Be;
    Utf32ToUtf8Routine Utf32HostToUtf8;
    Utf16ToUtf8Routine Utf16HostToUtf8;
    Utf8ToUtf32Routine Utf8ToUtf32Host;
    Utf8ToUtf16Routine Utf8ToUtf16Host;
    Utf32ToUtf8Routine Utf32LeToUtf8;
    Utf32ToUtf8Routine Utf32BeToUtf8;
    Utf16ToUtf8Routine Utf16LeToUtf8;
    Utf16ToUtf8Routine Utf16BeToUtf8;
    Utf8ToUtf32Routine Utf8ToUtf32Le;
    Utf8ToUtf32Routine Utf8ToUtf32Be;
    Utf8ToUtf16Routine Utf8ToUtf16Le;
    Utf8ToUtf16Routine Utf8ToUtf16Be;
    Utf16Decoder DecodeUtf16Host;
    Utf16Decoder DecodeUtf16Le;
    Utf16Decoder DecodeUtf16Be;
    Utf16Encoder EncodeUtf16Host;
    Utf16Encoder EncodeUtf16Le;
    Utf16Encoder EncodeUtf16Be;
    // 1 for a little-endian host.
    std::uint32_t HostOrder;
};

// The table is constant data of the build (it depends only on the host byte order), so its
// slots are filled before any code runs, static initialisers included.
extern const UnicodeConverterTable UnicodeConverters;

// The start-up step of the table, called once by the library's initialisation. The table is
// already filled: there is nothing left to do.
void InitUnicodeConverters();

}  // namespace qel
