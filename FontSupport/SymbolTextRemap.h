// Symbol-font text moved into private-use ranges before shaping.
#pragma once

#include <cstdint>

#include "Common/SmallString.h"
#include "Common/StringRef.h"

namespace qel {
namespace FT {
class FreeTypeFace;
}
namespace FontSupport {

// base + (code & 0xFF) for a code below 256 or in U+E001 to U+F8FF; any other code unchanged.
std::uint32_t MapCodeToSymbolBase(std::uint32_t code, std::uint32_t base);

// The code point at the front of at most `count` bytes and the bytes it takes (at least 1 for a
// count above 0): a malformed or cut-off sequence reads as U+FFFD and takes one byte, as
// HarfBuzz reads it.
std::uint32_t ReadCodePointLenient(const char* bytes, std::uint32_t count,
                                   std::uint32_t& code_point);

// Rewrites the UTF-8 text in place: code points 33 to 255 and U+E001 to U+F8FF become base +
// their low byte; the others (controls and the space among them) stay.
void RemapTextToSymbolRange(SmallString<16>& text, std::uint32_t base);
// Rewrites the UTF-8 text in place through the face's MapSymbolCode.
void RemapTextWithRanges(SmallString<16>& text, const FT::FreeTypeFace& face);

}  // namespace FontSupport
}  // namespace qel
