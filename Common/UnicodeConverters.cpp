#include "Common/UnicodeConverters.h"

#include "Common/UnicodeUtils.h"

namespace qel {

// Host order is little-endian (UnicodeUtils builds only for such hosts).
const UnicodeConverterTable UnicodeConverters = {
    UTF32Nat_to_UTF16Nat,     // Utf32LeToUtf16Le
    UTF32Nat_to_UTF16Swp,     // Utf32LeToUtf16Be
    UTF32Swp_to_UTF16Nat,     // Utf32BeToUtf16Le
    UTF32Swp_to_UTF16Swp,     // Utf32BeToUtf16Be
    UTF16Nat_to_UTF32Nat,     // Utf16LeToUtf32Le
    UTF16Nat_to_UTF32Swp,     // Utf16LeToUtf32Be
    UTF16Swp_to_UTF32Nat,     // Utf16BeToUtf32Le
    UTF16Swp_to_UTF32Swp,     // Utf16BeToUtf32Be
    UTF32Nat_to_UTF8,         // Utf32HostToUtf8
    UTF16Nat_to_UTF8,         // Utf16HostToUtf8
    UTF8_to_UTF32Nat,         // Utf8ToUtf32Host
    UTF8_to_UTF16Nat,         // Utf8ToUtf16Host
    UTF32Nat_to_UTF8,         // Utf32LeToUtf8
    UTF32Swp_to_UTF8,         // Utf32BeToUtf8
    UTF16Nat_to_UTF8,         // Utf16LeToUtf8
    UTF16Swp_to_UTF8,         // Utf16BeToUtf8
    UTF8_to_UTF32Nat,         // Utf8ToUtf32Le
    UTF8_to_UTF32Swp,         // Utf8ToUtf32Be
    UTF8_to_UTF16Nat,         // Utf8ToUtf16Le
    UTF8_to_UTF16Swp,         // Utf8ToUtf16Be
    CodePoint_from_UTF16Nat,  // DecodeUtf16Host
    CodePoint_from_UTF16Nat,  // DecodeUtf16Le
    CodePoint_from_UTF16Swp,  // DecodeUtf16Be
    CodePoint_to_UTF16Nat,    // EncodeUtf16Host
    CodePoint_to_UTF16Nat,    // EncodeUtf16Le
    CodePoint_to_UTF16Swp,    // EncodeUtf16Be
    1,                        // HostOrder
};

void InitUnicodeConverters() {}

}  // namespace qel
