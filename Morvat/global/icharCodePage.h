// The engine's one code-page converter: byte text of a named code page decoded into wide
// strings through ICU, and wide text written as narrow text with escapes for the characters that
// do not fit. One code page is active at a time in the process; a caller that switches it for
// one conversion closes it again (istrCloseEncoding).
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

struct UConverter;

namespace qel {

enum MvtCodePageFlags : std::uint32_t {
    MVT_CODEPAGE_DECIMAL = 8,  // escapes in decimal, else four lower-case hexadecimal digits
    MVT_CODEPAGE_UTF8 = 16,    // text written as UTF-8, no converter
};

struct MvtCodePageState {
    std::uint32_t flags;
    char escapePrefix[20];
    std::uint32_t word1;
    char escapeSuffix[20];
    std::uint32_t word2;
    UConverter* converter;  // none while no code page is set
    ichar* buffer;          // 65,536 units, made with the first converter
};

// The process-wide state, zero at start.
MvtCodePageState& istrCodePageState();
// Sets the escape text around the number of a character that a code page cannot hold, and the
// decimal flag; texts are cut to 19 bytes.
void istrSetEscapeFormat(const char* prefix, const char* suffix, bool decimal);
// Opens the code page of that name (after closing the current one; an empty name leaves none).
// Gives 0; 3 for a name ICU does not know or opens with a warning (except "UTF8", which switches
// to UTF-8 output); 4 or 32 when the buffer or the escape callback cannot be set.
std::int32_t istrSetEncoding(const char* name);
// Closes the converter and frees the conversion buffer.
void istrCloseEncoding();
// The bytes (NUL-terminated for a length of -1) decoded with the current converter, in the
// conversion buffer until the next conversion; none when nothing was decoded.
const ichar* istrFromCodePage(const char* bytes, std::int32_t length);
// Narrow text of at most size - 1 bytes: units up to 0xFF as bytes, larger ones as the escape.
// Gives 0, or 1 after raising code 1 "istrtoc" when an escape does not fit.
std::int32_t istrtoc(char* d, std::int32_t size, const ichar* s);

}  // namespace qel
