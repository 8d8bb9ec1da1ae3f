// The text galleys of a page read by content input: its text split into one-glyph characters,
// grouped into galleys (one per text object, or per column of one), each a chain of lines by
// baseline that ends with its paragraph mark.
#pragma once

#include <cstdint>

namespace qel {

struct IPPage;
struct IPVisGroup;

// The most characters of a page that go into its galleys. The text objects past it stay as
// content input read them, and the write-back keeps their content as it was.
constexpr std::int32_t kIPMaxGalleyChars = 65536;

// The page's first galley (the others follow through nextGalley), made on the first call from
// the text content input reads (the page is loaded when it is not yet). The characters of one
// text object of the content go into one galley, in content order; a line whose baseline lies
// above the line before it by more than that line's size starts a new galley (a column), and
// characters that do not follow each other as siblings (a text clip in between) go into
// galleys of their own. A character whose first glyph starts within a unit of a line's
// baseline joins that line, another starts the next; each galley's lines form a chain of their
// own, and its last line ends with a paragraph end carrying a paragraph style of the galley's
// first font and size. Marker characters and text without glyphs stay out. None when the page
// has no text to edit, or after an engine error (its code in *status, 0 otherwise); a second
// call gives the galleys made by the first.
IPVisGroup* ipPageMakeGalleys(IPPage* page, std::int32_t* status);

}  // namespace qel
