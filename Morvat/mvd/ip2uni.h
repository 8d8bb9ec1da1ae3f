// The PDFDocEncoding character table of the engine's state: for each byte code whose
// PDFDocEncoding character differs from the Unicode value of the code, the character's text. It
// turns glyph strings of PDF text strings into Unicode.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"

namespace qel {

// Clears the 256 slots and fills the 40 codes that need a character of their own. Gives 0
// (clearing the error record), or the pending error code when memory ran out or the engine has
// not started.
std::int32_t ipBuildDocEncodingTable();
// A new heap glyph string in which each glyph whose code has a table entry is replaced by one
// glyph per character of the entry; none when an allocation fails.
IPString* ipStringToUnicode(const IPString* glyphs);
// The lowest byte code whose entry begins with u, or -1.
std::int32_t ipUnicodeToPdfDoc(ichar u);
// Frees the 256 entries and empties the slots.
void ipFreeDocEncodingTable();

}  // namespace qel
