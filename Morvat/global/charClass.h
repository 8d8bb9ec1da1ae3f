// Character classes of the engine for single UTF-16 code units and whole texts: white space
// (the engine's private-use space markers U+E500 and U+E501 included), letters and digits, lower
// case, right-to-left ranges, the ASCII spelling of ligatures, fractions and similar characters,
// and the script test that tells Latin, Greek and Cyrillic text from text of other scripts.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

namespace qel {

// 1 for the spaces and controls the engine treats as white space and whatever ICU calls space.
std::int32_t istrIsSpace(ichar c);
std::int32_t istrIsAlpha(ichar c);
std::int32_t istrIsDigit(ichar c);
std::int32_t istrIsAlnum(ichar c);
ichar istrToLower(ichar c);
// 1 for the Hebrew, Arabic, Syriac and Thaana ranges, the Arabic presentation forms and
// U+FFF0 to U+FFFE.
std::int32_t isRightToLeftChar(ichar c);
// The ASCII text of a ligature, fraction, Roman numeral or similar character, or none.
const char* istrCharExpansion(ichar c);
// 0 for Latin, Greek and Cyrillic; 1 for other scripts and East-Asian punctuation; 2 for
// surrogates, values past U+10FFFF and characters of no particular script.
std::int32_t classifyScript(std::int32_t codePoint);
// 1 when no code point of the UTF-8 text classifies as 1 (none and empty texts give 1).
std::int32_t isWesternScriptText(const char* text);

}  // namespace qel
