// Text pieces of ToUnicode CMaps: a code and a Unicode text as a hexadecimal string of UTF-16
// units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qel {

class UString;

namespace Filters {
class FilterWriter;
}

namespace PDF {

// Writes "<code>": for `length` 1 to 3 the code is its low `length` bytes in upper-case
// hexadecimal, most significant first (0xFF, 2: "<00FF>"). For 4 the code is a code point written
// as its UTF-16 units, each high byte first: a pair gives 8 digits (U+1F600: D83DDE00); a code
// point below U+10000, one unit, is written after four zeros (U+0041: 00000041). Surrogate code
// points and values above U+10FFFF raise the Unicode exception; other lengths are taken as 4 when
// above it and write no digits at 0.
void WriteCMapCode(Filters::FilterWriter& writer, std::uint32_t code, std::uint32_t length);
// Writes one code-range line, "<first> <last>" and a line feed, each code as WriteCMapCode writes
// it (0x20, 0x7E, 1: "<20> <7E>"; U+10000, U+10FFFF, 4: "<D800DC00> <DBFFDFFF>").
void WriteCMapCodeRange(Filters::FilterWriter& writer, std::uint32_t first, std::uint32_t last,
                        std::uint32_t length);
// Writes "<", four upper-case hexadecimal digits per UTF-16 unit of the text, and ">"; no
// byte-order mark, no line breaks ("<>" for the empty text).
void WriteUTF16HexString(Filters::FilterWriter& writer, const UString& text);
// The most entries (or ranges) one section of a CMap may hold.
constexpr std::size_t kCMapSectionSize = 100;

// The lines, each ending in a line feed, in sections of at most kCMapSectionSize: each begun by its
// count and `begin` (" beginbfchar\n") and closed by `end`; no lines give one empty section.
std::string SectionsText(const std::vector<std::string>& lines, const char* begin, const char* end);

}  // namespace PDF
}  // namespace qel
