// Text intake: the text object of a run of page content, made from the page's graphics state and
// the document's pending text attributes, with every glyph placed in page space, its outline,
// its effective font size and the synthetic spaces that wide spacing stands for.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "Morvat/mvd/ipmatrix.h"

namespace qel {

struct IPPage;
struct IPVisText;

// The glyph strings of a run grow to at most this many glyphs with synthetic spaces.
constexpr std::uint32_t kIPMaxRunGlyphs = 9357;
// The code of a synthetic space inserted for wide spacing.
constexpr std::uint16_t kIPSpacingGlyph = 0xFFFC;

// Makes the text object of the glyph string on the page being read and appends it. Gives 0, or
// an engine error code (28 "Parse Info lineBreakCount %u > 255") with the run dropped.
std::int32_t ipTextIntake(IPPage* page, IPString* glyphs, std::int32_t trim, std::int32_t wide);
// Places the object's glyphs again from its own matrix (break markers keep their place and take
// no room; a tab's first glyph spans its tab width) and sets its outline; the position after the
// last glyph goes into out's e and f.
void ipTextPlaceGlyphs(IPVisText* text, IPMatrix* out);
// Moves the object by (dx, dy) in page space: its matrix's translation, then its glyphs placed
// again from it.
void ipTextMoveBy(IPVisText* text, float dx, float dy);
void ipTextSetEndPosition(IPVisText* text, std::int32_t position);

}  // namespace qel
