// Character classifiers: the legacy font character set that a text needs, and the mirrored
// counterpart of a character. The writing-direction tests are UString::BeginsRightToLeft and
// UString::BeginsLeftToRight.
#pragma once

#include <cstdint>

#include "Common/UString.h"

namespace qel {

// The character-set code of a UTF-16 text, numbered as the font character sets of the Windows
// platform: 0 nothing recognised (also: empty text, or private-use or specials characters
// present), 1 default (Latin), 128 Japanese, 129 Korean, 136 Traditional Chinese, 161 Greek,
// 162 Turkish, 163 Vietnamese, 177 Hebrew, 178 Arabic, 186 Baltic, 204 Cyrillic, 222 Thai,
// 238 Central European. A count of 0 or less is the empty text.
std::int32_t GuessCharacterSet(const Unicode* units, std::int32_t count);

// The same for UTF-32 values, read as UString(const wchar_t*, Int32) reads them: a value above
// U+10FFFF raises Uni::UnicodeException. A count of 0 or less is the empty text.
std::int32_t GuessCharacterSetUtf32(const wchar_t* values, std::int32_t count);

// The mirrored code point (U+0028 gives U+0029 and back), or 0 when there is none.
std::uint32_t GetMirroredCodePoint(std::uint32_t code_point);

}  // namespace qel
