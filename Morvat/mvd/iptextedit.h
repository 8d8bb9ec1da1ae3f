// Text-line editing: new characters made from a template character or from nothing, placed on a
// line and linked into the page's tree; lines ended or broken with marker characters; and text
// objects read from content split into pieces at break markers.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {
class MvtFont;
}

struct IPColour;
struct IPDoc;
struct IPPage;
struct IPTextLine;
struct IPTextRange;
struct IPVisText;

// Splits the text object at glyph k (0 < k < the glyph count): a copy that follows it in the
// tree takes glyphs k on (k + 1 on when glyph k is a break marker, which is dropped), and the
// object keeps the glyphs before k; their outlines and positions follow their glyphs. Nothing
// for another k. Gives 0 or the allocator's error code.
std::int32_t ipTextSplit(IPPage* page, IPVisText* text, std::int32_t k);
// Splits every text object of the page at its break markers, in document order; a marker that
// starts or ends an object is spent instead. Gives 0 or the first failed split's code.
std::int32_t ipTextSplitAtMarkers(IPPage* page);
// The document's placeholder font, the font of marker characters, made on first use; none when
// memory runs out.
PDF::MvtFont* ipDocPlaceholderFont(IPDoc* document);
// A fresh character of the code (a Unicode value from 32 up, else a marker of the placeholder
// font) at (x, y) in the size, coloured gray black; none when memory runs out.
IPVisText* ipPageNewChar(IPPage* page, std::int32_t code, SDF::Obj* style, PDF::MvtFont* font,
                         float size, float x, float y);
// Puts the character into the line at the index and into the page's tree after its neighbours,
// places it at the pen position, lays the line out and announces the insertion to the
// document's undo store. A line break or paragraph end with text after it moves that text to a
// new line (ipTLAddLineAfter); when the page has no room for it nothing changes and the result
// is error 19. Gives 0 or an engine error code.
std::int32_t ipTLInsertObject(IPTextLine* line, std::int32_t index, IPVisText* c);
// Takes `count` characters from the index on (as many as the line has) out of the line and out
// of the page's tree, their content positions noted as removed and their galleys marked changed,
// each removal announced to the document's undo store as an insertion is; then lays the line
// out. With the document's reflowOnInsert set, the characters after the range are placed again
// from where its first character started; else they keep their places. Nothing for an index
// outside the line or a count below 1. Gives 0 or the undo store's error code.
std::int32_t ipTLDeleteRange(IPTextLine* line, std::int32_t index, std::int32_t count);
// Inserts the character (a Unicode value, or -1 for the template's glyph) at the index: the
// template is the reference character there, the font the given one (else the template's), a
// font that lacks the glyph gives way to the document's fallback, and without one a space
// becomes a synthetic space and a character with a replacement text goes in letter by letter.
// A size above 0.0005 rescales the character. Gives 0 or an engine error code.
std::int32_t ipTLInsertChar(IPTextLine* line, std::int32_t index, std::int32_t ch,
                            PDF::MvtFont* font, float size, const IPColour* fill,
                            const IPColour* stroke);
// The font for a character typed at the position: the font itself when its dictionary has
// "OffDisc" or it shows the character; else the font of a neighbouring character (stepping
// back, then forward) that is the character in the same font (the same font object, or the same
// base name with the same embedded program); else another font of the page of the same face (a
// subset of the same name whose descriptor gives the same weight, slant, pitch and serifs) that
// shows it; else the font.
PDF::MvtFont* ipTLFindFontForChar(IPTextLine* line, std::int32_t index, PDF::MvtFont* font,
                                  std::int32_t ch);
// The font and size in force at the position: those of the nearest earlier plain character of
// the paragraph, or of a paragraph mark's style; else of the line's paragraph style. With a
// range the position is the one after the range's end (and the line and index are not read).
PDF::MvtFont* ipTLFontAt(IPTextLine* line, std::int32_t index, IPTextRange* range, float* size);
// The template character of an insertion at the position, with the first plain character from
// the position on in *first; none when there is none.
IPVisText* ipTLReferenceChar(IPTextLine* line, std::int32_t index, IPVisText** first);
// The new character of ch (a Unicode value, 0xE501, a marker code up to 31, or -1 for the
// template's glyph) in the font, not yet placed: copied from the template, or fresh without one.
// A font that is missing or the placeholder font gives way to the paragraph style's font. None
// when the font has no code for ch (error 19, "Char not available in font") or memory runs out.
IPVisText* ipTLMakeChar(IPTextLine* line, IPVisText* templateChar, std::int32_t ch,
                        PDF::MvtFont* font, const IPColour* fill, const IPColour* stroke);
// The new character copied from the template with one glyph of the code, not yet placed; none
// when memory runs out.
IPVisText* ipTLCloneChar(IPTextLine* line, IPVisText* templateChar, std::int32_t requested,
                         PDF::MvtFont* font, const IPColour* fill, const IPColour* stroke,
                         std::uint16_t code, std::int32_t unicode);
// Sets or clears the character's Unicode-text flag and its "TextIsUnicode" attribute, on a copy
// of its attributes.
void ipDocSetTextUnicode(IPDoc* document, IPVisText* c, std::int32_t flag);
// Ends or breaks the line with the marker code (1, 10 or 13). Gives 0 or an error code.
std::int32_t ipTLInsertBreak(IPTextLine* line, std::uint16_t code);

}  // namespace qel
