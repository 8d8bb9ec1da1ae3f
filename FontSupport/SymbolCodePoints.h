// The Unicode characters behind the private-use code points at which symbol-font characters are
// placed.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {

// The character that a symbol font draws at a private-use code point of its remap block; other
// code points are given back unchanged. Bits 8 to 11 choose the font: 0x1 Wingdings3, 0x2
// Webdings, 0xD Symbol, 0xE Wingdings1, 0xF Wingdings2 (any other value: unchanged). A code
// point above 0xFF outside U+E001 to U+F8FF is unchanged too; otherwise the low byte is looked
// up in the font's table, and a code without a character gives 0xF000. Safe from any thread.
std::uint32_t UnmapSymbolCodePoint(std::uint32_t code_point);

// The high part of the private-use block into which a symbol font's 8-bit codes move (code c at
// base + c), by family name in any letter case: "Wingdings" 0xEE00, "Wingdings 2" 0xEF00,
// "Wingdings 3" 0xE100, "Symbol" 0xED00, "Webdings" 0xE200; 0 for any other name.
std::uint32_t GetSymbolFontRemapBase(StringRef name);

}  // namespace FontSupport
}  // namespace qel
