// The colours and decorations of text characters and their rescaling: colour references to the
// document's interned colours with a private copy made on first change, the document's colour
// table, the decoration record and its comparison, and a character's change of size.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipcolor.h"

namespace qel {

struct IPDoc;
struct IPVisText;

// The colour in force is own when there is one, else shared.
struct IPColourRef {
    IPColour* shared;  // the document's interned record
    IPColour* own;     // the character's private copy, from the document's colour chain
    IPDoc* document;
};

struct IPDecorationLine {
    std::uint8_t enabled;
    std::uint8_t autoA;
    std::uint8_t autoB;
    std::uint8_t autoColour;
    float valueA;
    float valueB;
    IPColour colour;
};

// Copied whole whenever its character is copied.
struct IPDecoration {
    IPDecorationLine lines[2];
};

// Points the reference at the document's record equal to the colour, adding a heap copy to the
// table when there is none, and drops the private copy. Gives 0 or 4.
std::int32_t ipDocInternColour(IPColourRef* ref, IPDoc* document, const IPColour* colour);
// The colour in force; none for a reference to nothing.
IPColour* ipColourRefGet(const IPColourRef* ref);
// The private copy, made from the colour in force on first use; none when the document's chain
// has no room or there is no document.
IPColour* ipColourRefEdit(IPColourRef* ref);
// A reset colour from the document's colour chain; none when there is no room.
IPColour* ipDocNewColour(IPDoc* document);
// Frees the colour table and its records, and the colour chain.
void ipDocFreeColours(IPDoc* document);
// Copies the character's colours in force (black gray for none); with raw 0 and the outline
// switch on, both are black gray.
void ipCharGetColours(const IPVisText* text, IPColour* fill, IPColour* stroke, std::int32_t raw);
// A copy in the chain; none when it has no room or for none.
IPDecoration* ipDecorationCopy(MvtChain* chain, const IPDecoration* decoration);
// Whether the decorations are equal: both none or one record, or every line alike.
std::int32_t ipDecorationEqual(const IPDecoration* a, const IPDecoration* b);
// Rescales the character to the size in points (a superscript to 0.625 of it): the measures
// that scale with the size, the spacings, the sizes (to two decimals) and the matrix's linear
// part; its position stays.
void ipCharScaleTo(IPVisText* text, float size);
// Sets the render mode (the low four bits) and keeps the typed-character mark.
void ipCharSetRenderMode(IPVisText* text, std::uint8_t mode);

}  // namespace qel
