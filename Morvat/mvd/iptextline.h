// Text lines and galleys: a text galley holds a chain of text lines, and a line an ordered array
// of character objects, one text object per character. Positions are (line, index); index count
// of a line is valid for insertion. The layer steps through characters across lines, lays a
// line out, finds its largest size and the leading between two lines, and links and detaches
// the lines of galleys.
#pragma once

#include <cstdint>

#include "Morvat/global/geometry.h"
#include "Morvat/global/mvtBuffer.h"

namespace qel {

struct IPPage;
struct IPVisGroup;
struct IPVisText;

// The marker characters of the placeholder font, by glyph code.
constexpr std::uint16_t kIPMarkParagraph = 1;  // carries the paragraph's style while it is open
constexpr std::uint16_t kIPMarkTab = 9;
constexpr std::uint16_t kIPMarkParagraphEnd = 10;
constexpr std::uint16_t kIPMarkLineBreak = 13;
// Special glyph codes in any font (the synthetic space is ipfont's kIPSyntheticSpace).
constexpr std::uint16_t kIPSpentBreak = 0xE502;
constexpr std::uint16_t kIPBreakMarker = 0xFFFC;

struct IPTextLine {
    IPPage* page;          // its allocator holds the line's characters
    MvtBuffer* charStore;  // holds chars
    IPVisText** chars;
    std::int32_t count;
    MvtQuad quad;
    MvtRect box;      // the bounds of quad
    MvtRect extent;   // the union of every box the line has had
    float emptyX;     // where an empty line is placed
    MvtRect fullBox;  // the box with the trailing blank characters
    MvtPoint origin;
    float baselineY;
    float maxSize;  // 12 when no size has been found
    std::uint8_t dirty;
    std::uint8_t needsLayout;
    IPVisGroup* galley;
    IPTextLine* previous;  // the chain may run across galleys until they are detached
    IPTextLine* next;
};

// The first line of the line's chain; a chain that loops ends at the first line met again.
IPTextLine* ipTLFirstLine(IPTextLine* line);
// The galley that holds the first line of the galley's chain of lines; the galley itself when
// it has no line.
IPVisGroup* ipGalleyChainOwner(IPVisGroup* galley);

}  // namespace qel
