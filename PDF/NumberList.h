// Reading a list of numbers from text into a PDF array.
#pragma once

#include "Common/StringRef.h"

namespace qel {

namespace SDF {
class Obj;
}

// Appends to `array` each number of `text` read as a formatted input stream reads doubles
// (white space before it skipped; optional sign, digits, decimal point, exponent). One comma
// right after a number is passed over. Reading stops at the end of the text or at the first
// text that is not a number; bad text never fails.
void ParseNumberList(StringRef text, SDF::Obj& array);

}  // namespace qel
