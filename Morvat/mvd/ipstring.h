// The small value records of the engine's PDF layer: glyph strings (the record is the global
// layer's IPString), counted byte strings for PDF string values, and the index of Unicode values
// in the font layer's glyph-name list. Each record lives in a chain buffer (never freed on its
// own) or on the heap.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {
namespace SDF {
class Obj;
}

// A byte string: `length` bytes (and three spare zero bytes) follow the header.
struct IPByteString {
    std::uint32_t flag;  // the owner's
    std::uint32_t length;
};

// A glyph string of copies of the count records (count and capacity both `count`), from the
// chain or the heap; none when the allocation fails.
IPString* ipStringCreate(MvtChain* chain, const IPGlyph* glyphs, std::uint32_t count);
// A zero-filled glyph string of `count` glyphs (count and capacity both `count`), from the chain
// or from the heap with the label; none when the allocation fails.
IPString* ipStringNew(MvtChain* chain, std::uint32_t count, const char* label);
// A new heap string of a's glyphs followed by b's; none when either is none or the allocation
// fails.
IPString* ipStringConcat(const IPString* a, const IPString* b);
// Frees a heap string; a string in a chain buffer is left alone.
void ipStringFree(IPString* s);

// A byte string of flag 0 holding a copy of the bytes, from the chain or the heap ("IPSTRING");
// none when the allocation fails.
IPByteString* ipByteStringCreate(MvtChain* chain, const void* bytes, std::uint32_t length);
void ipByteStringSetFlag(IPByteString* s, std::uint32_t flag);
// 0 for none.
std::uint32_t ipByteStringLength(const IPByteString* s);
// The bytes; none for none.
std::uint8_t* ipByteStringData(IPByteString* s);

// The PDF text of a library string object as single-byte text (units above 255 written as
// "\U" and four hexadecimal digits), in a new block the caller frees, with its length in bytes;
// none for no object or a failed allocation. The object's errors pass.
char* ipStringFromLibraryText(const SDF::Obj* object, std::uint32_t* length);
// The index in the font layer's glyph-name list of the first name that stands for the low 16
// bits of u; -1 when none does.
std::int32_t ipGlyphNameIndex(std::uint32_t u);

}  // namespace qel
