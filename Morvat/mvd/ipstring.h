// Making and freeing the glyph strings of the engine's PDF layer (the record is the global
// layer's IPString).
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {

// A zero-filled glyph string of `count` glyphs (count and capacity both `count`), from the chain
// or from the heap with the label; none when the allocation fails.
IPString* ipStringNew(MvtChain* chain, std::uint32_t count, const char* label);
// Frees a heap string; a string in a chain buffer is left alone.
void ipStringFree(IPString* s);

}  // namespace qel
