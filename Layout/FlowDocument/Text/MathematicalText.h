// The mathematical form of the text of the mathematical text classes (3 to 8): Latin letters,
// digits, Greek letters and a few symbols replaced by the mathematical alphanumeric symbols of
// the class's alphabet, with the letterlike symbols where that block has holes.
#pragma once

#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class iTextStyle;

// The text with every code point replaced by its form in the alphabet of the style's text class
// and its bold and italic flags, in UTF-8; one code point out for each code point in. Reading
// stops at U+0000 (not copied); damaged UTF-8 reads as U+FFFD, byte by byte.
std::string ConvertToMathematicalText(StringRef text, const iTextStyle& style);

}  // namespace Layout
}  // namespace qel
