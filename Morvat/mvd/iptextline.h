// Text lines and galleys: a text galley holds a chain of text lines, and a line an ordered array
// of character objects, one text object per character. Positions are (line, index); index count
// of a line is valid for insertion. The layer steps through characters across lines, lays a
// line out, finds its largest size and the leading between two lines, and links and detaches
// the lines of galleys.
#pragma once

#include <cstdint>
#include <vector>

#include "Morvat/global/geometry.h"
#include "Morvat/global/glyphString.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {

namespace SDF {
class Obj;
}
namespace PDF {
class MvtFont;
}

struct IPColour;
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

// A positioned glyph record of a character's glyph run.
struct IPGlyphRun {
    IPGlyphRun* next;
    float x;
    float y;
    float dx;
    float dy;
    std::uint8_t flags;
    std::uint16_t glyphId;
    std::uint16_t charId;
};

// A range of text between two characters, with the number of characters it held.
struct IPTextRange {
    IPVisGroup* galley;
    IPVisText* start;
    IPVisText* end;
    std::int32_t length;
};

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
    // The first plain character that the line's last deletion took out, and the index where it
    // stood: what is typed there takes it as its template and starts where it started. None once
    // the line is edited elsewhere.
    IPVisText* replaced;
    std::int32_t replacedIndex;   // where the next character typed in its stead goes
    std::int32_t replacedTyped;   // the characters typed in its stead so far
    std::uint8_t replacedGoesOn;  // the text after the deletion went on from it
    MvtPoint replacedEnd;         // where the deleted text ended
    // Where the line's text ended before the deletions that typing fills (the furthest of
    // them), along its row, and how far it may reach again: that end with the kerns that
    // tightened the deleted text, which typed letters lack.
    float replacedLineEnd;
    float replacedReach;
    // One past the characters at the line's start that a break moved here, with what was typed
    // among them since: an edit among them moves all that follow it there as one.
    std::int32_t movedEnd;
    // Made by a break (ipTLAddLineAfter) after the line before it: what is typed right after
    // that break goes at its start.
    std::uint8_t openedByBreak;
    // Where the text typed on a line opened by a break goes into the content: before the clip
    // of the line before it that would cut it (a content position), else (0) where the rest of
    // the galley's text goes.
    std::int32_t unclippedAt;
};

// Character accessors.
// Whether the character is a marker of the placeholder font.
std::int32_t ipCharIsMarker(const IPVisText* c);
// Whether the character is the marker of the code.
std::int32_t ipCharIsMarkerCode(const IPVisText* c, std::uint16_t code);
// A marker 9, or a character whose attributes hold an integer "TabLeader".
std::int32_t ipCharIsTab(const IPVisText* c);
// ipCharIsTab, or the tab flag (bit 5) with a positive tab count.
std::int32_t ipCharIsTabStop(const IPVisText* c);
// The glyph codes are Unicode values (bit 9) in a real font.
std::int32_t ipCharIsUnicodeText(const IPVisText* c);
// Navigation steps over the character (bit 11).
std::int32_t ipCharIsSkipped(const IPVisText* c);
std::int32_t ipCharGlyphCount(const IPVisText* c);
// The code of glyph i; 0 outside the string.
std::uint16_t ipCharGlyphCode(const IPVisText* c, std::int32_t i);
// The Unicode value of glyph i: the code of Unicode text, else through the font; 0 outside the
// string or when the font maps it to nothing.
std::int32_t ipCharGlyphUnicode(const IPVisText* c, std::int32_t i);
// Whether the style of the character holds a non-zero "SoftHyphen" (inherited).
std::int32_t ipCharIsSoftHyphen(const IPVisText* c);
std::int32_t ipCharRewriteBit(const IPVisText* c);
PDF::MvtFont* ipCharGetFont(const IPVisText* c);
float ipCharGetRise(const IPVisText* c);
std::uint8_t ipCharGetRunBreak(const IPVisText* c);
// A copy of the glyphs in the page's chain with Unicode values: as stored for Unicode text and
// the placeholder font, else mapped through the font with values below 32 raised to 32. None
// when memory runs out.
IPString* ipCharUnicodeString(const IPVisText* c, MvtChain* chain);
IPString* ipCharCopyGlyphs(const IPVisText* c, MvtChain* chain);
// Whether glyph i carries the positions 99, 98, 97 and 96 of a break marker; the setter gives
// them.
std::int32_t ipCharIsBreakMarkerGlyph(const IPVisText* c, std::int32_t i);
void ipCharMarkBreakGlyph(IPVisText* c, std::int32_t i);
IPGlyphRun* ipCharGlyphRun(const IPVisText* c);
// The n-th record of the glyph run; when the list is shorter, none with the steps left in *left.
IPGlyphRun* ipCharGlyphRunAt(const IPVisText* c, std::int32_t n, std::int32_t* left);
void ipGlyphRunPoint(const IPGlyphRun* record, float* x, float* y);
void ipGlyphRunAdvance(const IPGlyphRun* record, float* dx, float* dy);
// The sums of dx and dy over the list (a list that loops is summed once).
void ipGlyphRunTotal(const IPGlyphRun* list, float* dx, float* dy);
// The y of the first record; 0 without one.
float ipCharGlyphRunY(const IPVisText* c);
// For a right-to-left character with one glyph-run record, a copy of the glyphs whose first
// takes the record's character ID as both codes and its glyph ID, with its flag byte in *flags;
// none otherwise.
IPString* ipCharGlyphsFromRun(const IPVisText* c, MvtChain* chain, std::uint8_t* flags);
// The debug text of a glyph-run list in a static 512-byte buffer (empty for none).
const char* ipGlyphRunText(const IPGlyphRun* list);

// The character at the index clamped to count - 1; none after raising 19 "ipTLGetChar" for an
// empty line or a negative index.
IPVisText* ipTLGetChar(const IPTextLine* line, std::int32_t index);
// The Unicode value of the character (0xE501 for 0); 0 outside the line.
std::int32_t ipTLGetUnicode(const IPTextLine* line, std::int32_t index);
std::int32_t ipTLIsSoftHyphen(const IPTextLine* line, std::int32_t index);
// The first line of the line's chain; a chain that loops ends at the first line met again.
IPTextLine* ipTLFirstLine(IPTextLine* line);
// a's next := b and b's previous := a; nothing when a is b.
void ipTLLink(IPTextLine* a, IPTextLine* b);
// The position before (line, index): stepping back from index 0 lands on the last character of
// the nearest earlier line with characters; none at the start.
void ipTLStepBack(IPTextLine** outLine, std::int32_t* outIndex, IPTextLine* line,
                  std::int32_t index);
// The position after (line, index): index 0 of the next line with characters at a line's end.
void ipTLStepForward(IPTextLine** outLine, std::int32_t* outIndex, IPTextLine* line,
                     std::int32_t index);
// ipTLStepForward, repeated over skipped characters.
void ipTLStepForwardVisible(IPTextLine** outLine, std::int32_t* outIndex, IPTextLine* line,
                            std::int32_t index);
IPTextLine* ipTLLastLineOfGalley(IPVisGroup* galley);
IPTextLine* ipTLLastFilledLineOfGalley(IPVisGroup* galley);
// Whether the line's last character is a paragraph end.
std::int32_t ipTLEndsParagraph(const IPTextLine* line);
// The first line with characters of the paragraph after the line's one; none at the chain's end.
IPTextLine* ipTLNextParagraph(IPTextLine* line);
// The first line with characters of the line's paragraph.
IPTextLine* ipTLParagraphStart(IPTextLine* line);
// The style of the line's paragraph: the first marker 1 or 10 of the run that ends the first
// line from this one on that ends in one; the marker goes into *outChar. None when it is not a
// dictionary.
SDF::Obj* ipTLGetParagraphStyle(IPTextLine* line, IPVisText** outChar);
// A number of the paragraph style by inheritance (an integer as a float; 0 for anything else).
float ipTLGetParagraphNumber(IPTextLine* line, const char* key);
// Writes the number (to three decimals) into the paragraph style, deriving a private style from
// a shared one first.
void ipTLSetParagraphNumber(IPTextLine* line, const char* key, float value);
void ipTLSetParagraphName(IPTextLine* line, const char* key, const char* name);
// The paragraph style's "Fill" (gray black without one) and "Stroke" (none without one).
void ipTLGetParagraphColours(IPTextLine* line, IPColour** fill, IPColour** stroke);
// Recomputes the line's quad, box, full box and extent and the rewrite flags of its characters.
void ipTLLayout(IPTextLine* line);
// The largest size on the line, else on the lines before it.
float ipTLMaxFontSize(IPTextLine* line);
// Every line of the page's galleys, each once, galley by galley.
std::vector<IPTextLine*> ipTLPageLines(IPPage* page);
// The index of the character that starts the largest group of characters sharing a baseline.
std::int32_t ipTLDominantBaseline(IPVisText* const* chars, std::int32_t count, float angle);
// The leading between two lines, with "Auto" or "Exactly" in *mode.
float ipTLLeading(IPTextLine* first, IPTextLine* second, const char** mode);
// 0 after a paragraph end; "Auto" 1.2 in a galley that copy-fits; else ipTLLeading.
float ipTLParagraphLeading(IPTextLine* first, IPTextLine* second, const char** mode);
// Every character's render byte becomes (byte & ~clear) | set; the line is dirty when one
// changed.
void ipTLSetRenderBits(IPTextLine* line, std::uint8_t clear, std::uint8_t set);
// Every marker of the chain gets render mode 3, and every character loses its typed mark.
void ipTLResetMarkers(IPTextLine* line);
// Word spacing 0 on every character but spaces, on this line and the following ones.
void ipTLClearWordSpacing(IPTextLine* line);
// Cuts the chain wherever two neighbouring lines belong to different galleys.
void ipTLDetachGalleys(IPTextLine* line);
// Copies every character of the chain's lines that lies outside its page's chain into that
// chain, the copy taking the character's place in the tree and the line; a changed page then has
// its galleys marked changed and its lines' markers and word spacing reset. Gives 0 or 4.
std::int32_t ipTLKeepChars(IPTextLine* line);
// Frees the character arrays of every line of the chain.
void ipTLReleaseChars(IPTextLine* line);
void ipTLMarkLayout(IPTextLine* line);
// A new empty line of the line's galley after the line, one leading of its paragraph below it
// at the left edge of its row (the distance to the nearest line of any galley above or below it
// with that left edge and its size, else 1.2 times its largest size), for a break that moves the
// line's characters from `from` on (its count when none). Room is made for it on the page: every
// row of text below that lies across the line's width, or across a row that moves, moves down, all
// the pieces of a row (its objects, a superscript beside its base, turned glyph lines) by the
// same amount: rows of one block or paragraph by the whole leading, a row further off only by
// what the white space before it does not take. The runs of the line's row after the break
// point that other lines hold go to the new line with the text the break moves, keeping their
// gaps. Text wholly outside the page's visible box is not counted. None, with error 19 and
// nothing changed, when the new line (its descent too) or a moved line would leave the page's
// visible box, and when memory runs out.
IPTextLine* ipTLAddLineAfter(IPTextLine* line, std::int32_t from);
// Where the line's plain characters end along its row (its origin for a line without any).
float ipTLTextEnd(IPTextLine* line);
// Puts the character at the index of the line's array, growing it by one pointer. Gives 0 or
// the engine's error code.
std::int32_t ipTLArrayInsert(IPTextLine* line, std::int32_t index, IPVisText* c);
// Keeps the first n characters of the line's array (its storage stays for later insertions);
// nothing for an n outside 0 to the line's count.
void ipTLArrayTruncate(IPTextLine* line, std::int32_t n);
// The line and index of the character, searched in the galley's lines, then in every galley of
// the document's pages; the position is normalised. None when it is not found.
IPTextLine* ipTLFindChar(IPVisGroup* galley, const IPVisText* c, std::int32_t* index);
// Moves the position onto a line with characters: an index past the end steps back; an empty
// line gives index 0 of the next line with characters, else the end of the nearest earlier one.
// When no line of the chain has characters, the line is closed with each paragraph style of the
// document's "Para" array in turn and gets a paragraph end, and the index becomes 0.
void ipTLNormalisePosition(IPTextLine** line, std::int32_t* index);
// Closes the line's paragraph with the style, appending a paragraph mark when it has none, and
// writes the leading it has to the previous line of its galley when its style has none.
std::int32_t ipTLSetParagraph(IPTextLine* line, SDF::Obj* style);
// Gives an empty line of a galley that has a character store its paragraph end in "Times New
// Roman" 12 when the document has that font. Gives 0 or an error code.
std::int32_t ipTLEnsureParagraphEnd(IPTextLine* line);
// The characters from the range's start to its end, both counted, a soft hyphen that ends a line
// left out; 0 when an end is not found or the chain ends before the end's line.
std::int32_t ipTLCountBetween(const IPTextRange* range);
// The position after the range's end; when the end character is gone, after the character the
// stored length reaches from the start, which becomes the range's end. Nothing found: none.
void ipTLResolveRange(IPTextRange* range, IPTextLine** line, std::int32_t* index);
// Takes the galley's lines out of the chain of lines; gives the first line of the chain left,
// or none.
IPTextLine* ipTLUnlinkGalley(IPVisGroup* galley);
std::int32_t ipGalleyEditCounter(const IPVisGroup* galley);
// Sets the counter (-1 adds one); passing from 0 to positive or back counts as a change of the
// page.
void ipGalleySetEditCounter(IPVisGroup* galley, IPPage* page, std::int32_t value);
// The galley that holds the first line of the galley's chain of lines; the galley itself when
// it has no line.
IPVisGroup* ipGalleyChainOwner(IPVisGroup* galley);

}  // namespace qel
