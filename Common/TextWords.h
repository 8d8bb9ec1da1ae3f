// Word tokens and the writing direction of text, as the field appearances lay text out.
#pragma once

#include <vector>

#include "Common/UString.h"

namespace qel {

// True at the first Hebrew or Arabic code point (U+0590 to U+06FF, U+0750 to U+077F, U+FB50 to
// U+FDFF, U+FE70 to U+FEFF), false at the first Latin letter (A to Z, a to z, U+FB00 to
// U+FB06); false when neither occurs.
bool IsRightToLeftText(const UString& text);
// The mirror test: true at the first Latin letter, false at the first Hebrew or Arabic one.
bool IsLeftToRightText(const UString& text);

// The tokens of the text in order: each word with the separators that follow it, and each line
// break (CR LF, LF CR, CR or LF) as a token of its own holding one LF. Separators: units 1 to
// 32, 160, 1548, U+2000 to U+200F, U+2028 to U+202F, U+206A to U+206F, comma, U+FF0C, U+FF0E,
// and a full stop followed by a separator.
std::vector<UString> SplitWords(const UString& text);

}  // namespace qel
