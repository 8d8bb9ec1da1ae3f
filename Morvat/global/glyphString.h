// The glyph string of the engine's PDF layer (a counted array of positioned glyphs behind a
// small header, in a chain buffer or on the heap) and the copies the string layer makes of it.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {

struct IPGlyph {
    std::uint16_t code;   // the glyph code in the font, or a Unicode value
    std::uint16_t code2;  // a second code
    std::uint16_t glyphId;
    std::uint16_t word;
    float x0;  // start point in page space
    float y0;
    float x1;  // end point: the start plus the advance
    float y1;
    std::uint32_t flags;
};

// The header; `count` glyphs follow it directly.
struct IPString {
    std::uint8_t inChain;  // 1 when the string lives in a chain buffer
    std::uint32_t count;
    std::uint32_t capacity;
};

inline IPGlyph* ipstringGlyphs(IPString* s) {
    return reinterpret_cast<IPGlyph*>(s + 1);
}
inline const IPGlyph* ipstringGlyphs(const IPString* s) {
    return reinterpret_cast<const IPGlyph*>(s + 1);
}

// A copy of the header and the glyphs (capacity = count) from the chain, or from the heap for
// no chain; none for none or a failed allocation.
IPString* ipstringDup(const IPString* g, MvtChain* chain);
// Moves the header and the glyphs of src over dest, which holds room for them.
void ipstringCopy(IPString* dest, const IPString* src);
// Copies n glyphs of src over the first n of dest.
void ipstringCopyCells(IPString* dest, const IPString* src, std::uint32_t n);
// The wide string of the glyphs' codes (a zero code becomes a space), from the chain or from the
// heap with the label; none after raising code 4 "istrdupcs".
ichar* istrdupcs(const IPString* g, MvtChain* chain, const char* label);

}  // namespace qel
