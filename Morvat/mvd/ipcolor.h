// The engine's colour record: text fill and stroke colours, colours read from annotation arrays,
// the default colours of the engine's state and the numbered highlight colours; its reset, its
// equality test and the release of a document's colour list.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtChainBuff.h"

namespace qel {
namespace SDF {
class Obj;
}

enum IPColourFamily : std::uint8_t {
    IP_COLOUR_GRAY = 1,
    IP_COLOUR_RGB = 2,
    IP_COLOUR_CMYK = 3,
    IP_COLOUR_NAMED = 9,
    IP_COLOUR_NAMED_ALT = 10,
    IP_COLOUR_PATTERN = 14,
};

constexpr std::int32_t kIPColourComponents = 13;

struct IPColour {
    std::uint8_t family;  // IPColourFamily
    std::uint8_t count;   // components in use
    float components[kIPColourComponents];
    std::uintptr_t namedIds[2];  // compared for the named families only
    std::uintptr_t editWord;     // kept for text editing; cleared by the full reset
    std::uint16_t editValue;
    const char* name;  // colourant or pattern name, compared for the named families only
    SDF::Obj* colourSpace;
    SDF::Obj* pattern;         // the pattern of the family IP_COLOUR_PATTERN
    std::int32_t deviceFlag;   // 1 when the colour came from a device space
    std::int32_t deviceSpace;  // 0 gray, 1 RGB, 2 CMYK
    double source[kIPColourComponents];
};

// One colour of a document's colour chains.
struct IPColourNode {
    IPColourNode* next;
    IPColour colour;
};

// An entry of a document's colour list: its chain of colour nodes and two words.
struct IPColourListEntry {
    IPColourNode* nodes;
    std::uintptr_t words[2];
};

// Black in gray: every field cleared except the editing words, family 1, one component 0.
void ipColourReset(IPColour* colour);
// The reset, with the editing words cleared too.
void ipColourFullReset(IPColour* colour);
// A reset colour from the chain; none when the allocation fails.
IPColour* ipColourMake(MvtChain* chain);
// 0 when the colours are equal (components within 0.0005), 1 when they differ.
std::int32_t ipColourDiffer(const IPColour* a, const IPColour* b);
// The n-th highlight colour, RGB in the 0 to 255 scale; the sequence repeats after 18.
void ipColourHighlight(IPColour* colour, std::int32_t n);
// Frees the node and its successors.
void ipColourNodesFree(IPColourNode* node);
// Frees every entry's chain of nodes, then the entries.
void ipColourListFree(IPColourListEntry* entries, std::int32_t count);

}  // namespace qel
