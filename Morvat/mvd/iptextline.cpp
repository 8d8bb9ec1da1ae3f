/*
 * Keeps page text as chains of lines, each with an array of character pointers, and answers
 * questions about characters, paragraphs and leading from them. Paragraphs have no object of their
 * own: marker characters at line ends delimit them, and the style dictionary on the mark carries
 * their settings. Line breaks and pushes along a row work through an IPLineEdit, which caches
 * measured spans, their rows and form-field boxes; all moves for a break are planned from these
 * before the first line moves, so a refused break leaves the text in place. Moving other lines
 * clears the edit's measured flag, since the cache otherwise refreshes just the edited line. A
 * galley owns a contiguous stretch of a chain that may run on into other galleys, so many loops
 * compare the galley as they step.
 */
#include "Morvat/mvd/iptextline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/Private/iptextclips.h"
#include "Morvat/mvd/Private/iptextdrawn.h"
#include "Morvat/mvd/Private/iptextroom.h"
#include "Morvat/mvd/Private/iptextrows.h"
#include "Morvat/mvd/ipcolor.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipftext.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

constexpr float kEmptyLineSize = 12.0f;
// Render sizes closer than this count as one size when ipTLLeading looks for mixed sizes in a
// line.
constexpr float kSizeTolerance = 0.0005f;
constexpr std::uint32_t kTextUnicode = 1u << 9;
constexpr std::uint32_t kTextTab = 1u << 5;
constexpr std::uint32_t kTextSkipped = 1u << 11;
// A bit of the render byte above its low four bits; ipTLResetMarkers clears it on every character
// of a chain.
constexpr std::uint8_t kTypedMark = 0x10;

// Marker codes 1 to 31 count as blank along with the space. The value 0, a glyph with no known
// Unicode value, does not, so such a glyph still widens a line's box in ipTLLayout.
bool IsBlankUnicode(std::int32_t u) {
    return (u >= 1 && u <= 32) || u == kIPSyntheticSpace;
}

std::int32_t CharUnicode(const IPVisText* c) {
    return ipCharGlyphUnicode(c, 0);
}

// The first corner of the first glyph's box, or the matrix translation for a character without
// glyphs. A null character gives (0, 0), so callers need no check of their own.
MvtPoint StartPoint(const IPVisText* c) {
    if (!c || !c->glyphs || c->glyphs->count == 0) {
        return MvtPoint{c ? c->matrix.e : 0, c ? c->matrix.f : 0};
    }
    const IPGlyph& g = ipstringGlyphs(c->glyphs)[0];
    return MvtPoint{g.x0, g.y0};
}

// Both flags go together after a change: dirty makes ipTLKeepChars treat the chain as edited, and
// needsLayout asks for the line to be laid out again.
void Touch(IPTextLine* line) {
    line->dirty = 1;
    line->needsLayout = 1;
}

}  // namespace

// Marker status hangs on the font and not on the code: a glyph with code 13 in an ordinary font is
// plain text, while the same code in a synthetic font is a mark.
std::int32_t ipCharIsMarker(const IPVisText* c) {
    return c && c->font && c->font->synthetic ? 1 : 0;
}

std::int32_t ipCharIsMarkerCode(const IPVisText* c, std::uint16_t code) {
    return ipCharIsMarker(c) && ipCharGlyphCode(c, 0) == code ? 1 : 0;
}

// A tab is either the tab marker or an ordinary character whose attributes hold an integer
// "TabLeader", so a test for the marker code alone would miss the second kind.
std::int32_t ipCharIsTab(const IPVisText* c) {
    if (!c) {
        return 0;
    }
    return ipCharIsMarkerCode(c, kIPMarkTab) ||
                   ipPdfDictGetTyped(c->attributes, "TabLeader", IPF_INT)
               ? 1
               : 0;
}

std::int32_t ipCharIsTabStop(const IPVisText* c) {
    return ipCharIsTab(c) || (c && (c->textFlags & kTextTab) && c->tabCount > 0) ? 1 : 0;
}

std::int32_t ipCharIsUnicodeText(const IPVisText* c) {
    return c && (c->textFlags & kTextUnicode) && !ipCharIsMarker(c) ? 1 : 0;
}

std::int32_t ipCharIsSkipped(const IPVisText* c) {
    return c && (c->textFlags & kTextSkipped) ? 1 : 0;
}

std::int32_t ipCharGlyphCount(const IPVisText* c) {
    return c && c->glyphs ? static_cast<std::int32_t>(c->glyphs->count) : 0;
}

std::uint16_t ipCharGlyphCode(const IPVisText* c, std::int32_t i) {
    if (i < 0 || i >= ipCharGlyphCount(c)) {
        return 0;
    }
    return ipstringGlyphs(c->glyphs)[i].code;
}

// For Unicode text, markers and characters without a font the glyph code is itself the result.
// Otherwise the font translates it, and a failed or negative translation becomes 0. An index
// outside the glyphs also gives 0, which covers a null character, because its glyph count is 0.
std::int32_t ipCharGlyphUnicode(const IPVisText* c, std::int32_t i) {
    if (i < 0 || i >= ipCharGlyphCount(c)) {
        return 0;
    }
    const std::uint16_t code = ipstringGlyphs(c->glyphs)[i].code;
    if (ipCharIsUnicodeText(c) || ipCharIsMarker(c) || !c->font) {
        return code;
    }
    const std::int32_t u = ipFontCodeToUnicode(c->font, code);
    return u > 0 ? u : 0;
}

// A soft hyphen is recognised by an entry in the character's style and not by its code, so a plain
// hyphen glyph does not pass for one.
std::int32_t ipCharIsSoftHyphen(const IPVisText* c) {
    return c && ipStyleGetInt(c->vis.style, "SoftHyphen") != 0 ? 1 : 0;
}

std::int32_t ipCharRewriteBit(const IPVisText* c) {
    return c && (c->textFlags & 1u) ? 1 : 0;
}

PDF::MvtFont* ipCharGetFont(const IPVisText* c) {
    return c ? c->font : nullptr;
}

float ipCharGetRise(const IPVisText* c) {
    return c ? c->textRise : 0;
}

std::uint8_t ipCharGetRunBreak(const IPVisText* c) {
    return c ? c->runBreak : 0;
}

IPString* ipCharCopyGlyphs(const IPVisText* c, MvtChain* chain) {
    return c && c->glyphs ? ipstringDup(c->glyphs, chain) : nullptr;
}

IPString* ipCharUnicodeString(const IPVisText* c, MvtChain* chain) {
    IPString* copy = ipCharCopyGlyphs(c, chain);
    if (!copy || ipCharIsUnicodeText(c) || ipCharIsMarker(c) || !c->font) {
        return copy;
    }
    IPGlyph* cells = ipstringGlyphs(copy);
    for (std::uint32_t i = 0; i < copy->count; ++i) {
        const std::int32_t u = ipFontCodeToUnicode(c->font, cells[i].code);
        // Control values and codes the font cannot translate become spaces, so a translated string
        // holds no value below 32. Just the copy's codes change; the character keeps its own.
        cells[i].code = static_cast<std::uint16_t>(u < 32 ? 32 : u);
    }
    return copy;
}

std::int32_t ipCharIsBreakMarkerGlyph(const IPVisText* c, std::int32_t i) {
    if (i < 0 || i >= ipCharGlyphCount(c)) {
        return 0;
    }
    const IPGlyph& g = ipstringGlyphs(c->glyphs)[i];
    // Four impossible corners (x0 above x1, y0 above y1) stand for a break, so no extra field is
    // needed in the glyph. Exact comparison works because these small whole numbers have exact
    // float values. ipCharMarkBreakGlyph must write the same four.
    return g.x0 == 99 && g.y0 == 98 && g.x1 == 97 && g.y1 == 96 ? 1 : 0;
}

// Overwrites the glyph's box with the break sign, so its real corners are lost; the code stays.
// Code that measures glyph boxes must test for the sign first.
void ipCharMarkBreakGlyph(IPVisText* c, std::int32_t i) {
    if (i < 0 || i >= ipCharGlyphCount(c)) {
        return;
    }
    IPGlyph& g = ipstringGlyphs(c->glyphs)[i];
    g.x0 = 99;
    g.y0 = 98;
    g.x1 = 97;
    g.y1 = 96;
}

IPGlyphRun* ipCharGlyphRun(const IPVisText* c) {
    return c ? c->glyphRun : nullptr;
}

// Follows the list n records on and reports in *left the steps it could not take. With three
// records, n = 2 gives the third and 0 left, while n = 5 runs off the end and gives null with 2
// left. A negative n gives the first record.
IPGlyphRun* ipCharGlyphRunAt(const IPVisText* c, std::int32_t n, std::int32_t* left) {
    IPGlyphRun* record = ipCharGlyphRun(c);
    std::unordered_set<const IPGlyphRun*> visited;
    // The visited set ends the walk on a list that loops back on itself; the record reached then
    // is returned with nothing left over.
    while (record && n > 0 && visited.insert(record).second) {
        record = record->next;
        --n;
    }
    if (left) {
        *left = record ? 0 : n;
    }
    return record;
}

void ipGlyphRunPoint(const IPGlyphRun* record, float* x, float* y) {
    *x = record ? record->x : 0;
    *y = record ? record->y : 0;
}

void ipGlyphRunAdvance(const IPGlyphRun* record, float* dx, float* dy) {
    *dx = record ? record->dx : 0;
    *dy = record ? record->dy : 0;
}

void ipGlyphRunTotal(const IPGlyphRun* list, float* dx, float* dy) {
    *dx = 0;
    *dy = 0;
    // A record met a second time ends the sum, so a looped list is added up once instead of
    // forever.
    std::unordered_set<const IPGlyphRun*> visited;
    for (; list && visited.insert(list).second; list = list->next) {
        *dx += list->dx;
        *dy += list->dy;
    }
}

float ipCharGlyphRunY(const IPVisText* c) {
    return c && c->glyphRun ? c->glyphRun->y : 0;
}

IPString* ipCharGlyphsFromRun(const IPVisText* c, MvtChain* chain, std::uint8_t* flags) {
    // Applies just to a right-to-left character with exactly one run record: with several records
    // no single one could stand for the first glyph. Null tells the caller to use the character's
    // own glyphs, and *flags is then left untouched.
    if (!c || c->rightToLeft != 1 || !c->glyphRun || c->glyphRun->next ||
        ipCharGlyphCount(c) == 0) {
        return nullptr;
    }
    IPString* copy = ipCharCopyGlyphs(c, chain);
    if (copy) {
        IPGlyph& g = ipstringGlyphs(copy)[0];
        // Both code fields take the run's character id, so the copy does not carry one code from
        // the run and another from the original glyph.
        g.code = g.code2 = c->glyphRun->charId;
        g.glyphId = c->glyphRun->glyphId;
        if (flags) {
            *flags = c->glyphRun->flags;
        }
    }
    return copy;
}

const char* ipGlyphRunText(const IPGlyphRun* list) {
    // The text lives in one shared buffer that the next call overwrites, so a caller that keeps it
    // must copy it first.
    static char text[512];
    text[0] = 0;
    std::size_t used = 0;
    std::unordered_set<const IPGlyphRun*> visited;
    for (; list && visited.insert(list).second; list = list->next) {
        char item[160];
        const int n = std::snprintf(
            item, sizeof item, "[cid:%04x gid:%04x, x:%d y:%d dx:%d dy:%d] ", list->charId,
            list->glyphId, int(list->x), int(list->y), int(list->dx), int(list->dy));
        // Whole items go in or none: the list is cut before the first item that would not fit
        // along with its terminating zero, so the text never ends in half a record.
        if (n < 0 || used + std::size_t(n) >= sizeof text) {
            break;
        }
        std::memcpy(text + used, item, std::size_t(n) + 1);
        used += std::size_t(n);
    }
    return text;
}

// An index past the end gives the last character, so the position after the last one can be asked
// about too. A negative index or an empty line sets an error and gives null.
IPVisText* ipTLGetChar(const IPTextLine* line, std::int32_t index) {
    if (!line || line->count <= 0 || index < 0) {
        mvtSetError("iptextline", 121, MVT_ERR_RANGE, "ipTLGetChar");
        return nullptr;
    }
    return line->chars[index < line->count ? index : line->count - 1];
}

std::int32_t ipTLGetUnicode(const IPTextLine* line, std::int32_t index) {
    if (!line || index < 0 || index >= line->count) {
        return 0;
    }
    const std::int32_t u = CharUnicode(line->chars[index]);
    // A character without a Unicode value reads as the synthetic space, which leaves 0 to mean
    // that there is no character at the index.
    return u == 0 ? kIPSyntheticSpace : u;
}

std::int32_t ipTLIsSoftHyphen(const IPTextLine* line, std::int32_t index) {
    if (!line || line->count <= 0) {
        return 0;
    }
    if (index < 0) {
        index = 0;
    }
    return ipCharIsSoftHyphen(line->chars[index < line->count ? index : line->count - 1]);
}

IPTextLine* ipTLFirstLine(IPTextLine* line) {
    std::unordered_set<const IPTextLine*> visited;
    while (line && line->previous && visited.insert(line).second) {
        line = line->previous;
    }
    return line;
}

// Sets both directions of one link. A null on either side ends the chain there: (line, null)
// clears line->next and (null, line) clears line->previous. Former neighbours are not touched and
// keep their pointers to a and b, so the caller must relink them.
void ipTLLink(IPTextLine* a, IPTextLine* b) {
    if (a == b) {
        return;
    }
    if (a) {
        a->next = b;
    }
    if (b) {
        b->previous = a;
    }
}

// Gives the position one character earlier, passing over empty lines: index 0 after a line of four
// characters gives that line and index 3. At the start of the chain the line comes back null with
// index 0.
void ipTLStepBack(IPTextLine** outLine, std::int32_t* outIndex, IPTextLine* line,
                  std::int32_t index) {
    IPTextLine* l = line;
    std::int32_t i = index;
    // An index beyond the end is brought back to the end and not stepped. In a line of 5, index 9
    // becomes 5, or 4 when the last character is a paragraph end, a line break or a soft hyphen,
    // since a position after one of those belongs to the next line.
    if (l && l->count < i) {
        IPVisText* last = l->count > 0 ? l->chars[l->count - 1] : nullptr;
        const bool ends = ipCharIsMarkerCode(last, kIPMarkParagraphEnd) ||
                          ipCharIsMarkerCode(last, kIPMarkLineBreak) ||
                          ipTLIsSoftHyphen(l, l->count - 1);
        *outLine = l;
        *outIndex = ends ? l->count - 1 : l->count;
        return;
    }
    while (l && i < 1) {
        l = l->previous;
        i = l ? l->count : 0;
    }
    *outLine = l;
    *outIndex = l ? i - 1 : 0;
}

// From the last character, or from the position after it, this goes to the first character of the
// next line that has any. A null line means the chain has ended; otherwise the index names a real
// character.
void ipTLStepForward(IPTextLine** outLine, std::int32_t* outIndex, IPTextLine* line,
                     std::int32_t index) {
    if (line && index < line->count - 1) {
        *outLine = line;
        *outIndex = index + 1;
        return;
    }
    IPTextLine* l = line ? line->next : nullptr;
    while (l && l->count == 0) {
        l = l->next;
    }
    *outLine = l;
    *outIndex = 0;
}

void ipTLStepForwardVisible(IPTextLine** outLine, std::int32_t* outIndex, IPTextLine* line,
                            std::int32_t index) {
    ipTLStepForward(outLine, outIndex, line, index);
    // Reading the character without a range check is sound because ipTLStepForward gives either
    // null or a line and index that hold a character.
    while (*outLine && ipCharIsSkipped((*outLine)->chars[*outIndex])) {
        ipTLStepForward(outLine, outIndex, *outLine, *outIndex);
    }
}

// Relies on a galley's lines standing next to each other in the chain: the first line of another
// galley ends the walk.
IPTextLine* ipTLLastLineOfGalley(IPVisGroup* galley) {
    IPTextLine* line = galley ? galley->firstLine : nullptr;
    while (line && line->next && line->next->galley == galley) {
        line = line->next;
    }
    return line;
}

IPTextLine* ipTLLastFilledLineOfGalley(IPVisGroup* galley) {
    IPTextLine* found = nullptr;
    for (IPTextLine* line = galley ? galley->firstLine : nullptr; line && line->galley == galley;
         line = line->next) {
        if (line->count > 0) {
            found = line;
        }
    }
    return found;
}

std::int32_t ipTLEndsParagraph(const IPTextLine* line) {
    return line && line->count > 0 &&
                   ipCharIsMarkerCode(line->chars[line->count - 1], kIPMarkParagraphEnd)
               ? 1
               : 0;
}

namespace {

// The first line with characters from the line on, up to the end of the chain or the first
// line met again.
IPTextLine* FirstFilledFrom(IPTextLine* line, std::unordered_set<const IPTextLine*>& visited) {
    // The caller's visited set is carried on, so that on a looped chain ipTLNextParagraph does not
    // come back to a line it has already passed.
    for (; line && visited.insert(line).second; line = line->next) {
        if (line->count > 0) {
            return line;
        }
    }
    return nullptr;
}

}  // namespace

// Goes to the line that ends with the paragraph end, then to the first line with characters after
// it. Null when no paragraph end follows or when nothing but empty lines come after it.
IPTextLine* ipTLNextParagraph(IPTextLine* line) {
    std::unordered_set<const IPTextLine*> visited;
    while (line && !ipTLEndsParagraph(line) && visited.insert(line).second) {
        line = line->next;
    }
    return line ? FirstFilledFrom(line->next, visited) : nullptr;
}

IPTextLine* ipTLParagraphStart(IPTextLine* line) {
    std::unordered_set<const IPTextLine*> visited;
    IPTextLine* start = line;
    while (start && start->previous && !ipTLEndsParagraph(start->previous) &&
           visited.insert(start).second) {
        start = start->previous;
    }
    // The walk back has put these same lines into the set; without clearing it, the forward search
    // would stop at the first of them and find nothing.
    visited.clear();
    return FirstFilledFrom(start, visited);
}

// A paragraph's style sits on its mark, so the search runs forward to the first line that ends
// with one. The style is null when the mark's style is not a dictionary, yet *outChar is still
// set; ipTLSetParagraph needs that to tell a paragraph without a style from text without a mark.
SDF::Obj* ipTLGetParagraphStyle(IPTextLine* line, IPVisText** outChar) {
    if (outChar) {
        *outChar = nullptr;
    }
    auto isParagraphMark = [](const IPVisText* c) {
        return ipCharIsMarkerCode(c, kIPMarkParagraph) ||
               ipCharIsMarkerCode(c, kIPMarkParagraphEnd);
    };
    IPTextLine* l = line;
    while (l && !(l->count > 0 && isParagraphMark(l->chars[l->count - 1]))) {
        l = l->next;
    }
    if (!l) {
        return nullptr;
    }
    // Where several marks end the line, the first of them carries the style. With two letters and
    // then two marks, i goes from 3 to 2 and stops there, because character 1 is a letter.
    std::int32_t i = l->count - 1;
    while (i > 0 && isParagraphMark(l->chars[i - 1])) {
        --i;
    }
    IPVisText* mark = l->chars[i];
    if (outChar) {
        *outChar = mark;
    }
    return ipPdfKind(mark->vis.style) == IPF_DICT ? mark->vis.style : nullptr;
}

float ipTLGetParagraphNumber(IPTextLine* line, const char* key) {
    return ipStyleGetNumber(ipTLGetParagraphStyle(line, nullptr), key);
}

namespace {

// The paragraph's style made private for a change, and its mark.
SDF::Obj* WritableParagraphStyle(IPTextLine* line, const char* key, const SDF::Obj* value) {
    IPVisText* mark = nullptr;
    SDF::Obj* style = ipTLGetParagraphStyle(line, &mark);
    if (!style) {
        return nullptr;
    }
    // Null also means that the value is already there. The setters then write nothing, so setting
    // the same value again neither derives a style nor asks for a layout.
    if (ipPdfEqual(ipPdfGet(style, key), value)) {
        return nullptr;
    }
    // A style without a parent may serve other paragraphs too, so a derived one is hung on this
    // paragraph's mark and takes the change. A style that has a parent is changed in place.
    if (!ipStyleHasParent(style)) {
        IPDoc* document = line->page ? line->page->document : nullptr;
        SDF::Obj* derived = ipStyleDerive(document, style);
        if (!derived) {
            return nullptr;
        }
        mark->vis.style = derived;
        style = derived;
    }
    // Every key but the edit count can change how text is set, so the first line of this paragraph
    // and that of the next are marked for layout. ipTLMarkLayout accepts the null that comes when
    // there is no next paragraph.
    if (std::strcmp(key, "EditCount") != 0) {
        ipTLMarkLayout(ipTLParagraphStart(line));
        ipTLMarkLayout(ipTLNextParagraph(line));
    }
    return style;
}

}  // namespace

void ipTLSetParagraphNumber(IPTextLine* line, const char* key, float value) {
    if (!line || !key) {
        return;
    }
    // Keeps three decimals: 1.23456 becomes 1234.56, plus 0.5 gives 1235.06, cut to 1235 and
    // stored as 1.235. Rounding comes before the comparison in WritableParagraphStyle, so that the
    // value compared is the one that would be stored.
    const float rounded = std::trunc(value * 1000.0f + 0.5f) / 1000.0f;
    IPDoc* document = line->page ? line->page->document : nullptr;
    SDF::Obj* number = ipScratchReal(document, rounded);
    if (SDF::Obj* style = WritableParagraphStyle(line, key, number)) {
        ipPdfPutReal(style, key, rounded);
    }
}

void ipTLSetParagraphName(IPTextLine* line, const char* key, const char* name) {
    if (!line || !key || !name) {
        return;
    }
    IPDoc* document = line->page ? line->page->document : nullptr;
    if (SDF::Obj* style = WritableParagraphStyle(line, key, ipScratchName(document, name))) {
        ipPdfPutName(style, key, name);
    }
}

void ipTLGetParagraphColours(IPTextLine* line, IPColour** fill, IPColour** stroke) {
    IPDoc* document = line && line->page ? line->page->document : nullptr;
    SDF::Obj* style = ipTLGetParagraphStyle(line, nullptr);
    if (fill) {
        *fill = ipStyleGetColour(document, style, "Fill");
        // The fill falls back to a new colour of the document, but a stroke the style does not
        // name stays null, so callers must check the stroke.
        if (!*fill) {
            *fill = ipDocNewColour(document);
        }
    }
    if (stroke) {
        *stroke = ipStyleGetColour(document, style, "Stroke");
    }
}

void ipTLLayout(IPTextLine* line) {
    if (!line) {
        return;
    }
    MvtQuad working{};
    // The bounds of the line before the page's rotation: the box is turned from them once.
    MvtRect upright{};
    std::int32_t lastShown = -1;
    if (line->count > 0) {
        working = line->chars[0]->vis.quad;
        // Blanks at the end of the line are left out of its quad and box, so trailing spaces do
        // not widen them; fullBox takes them in further down. With nothing but blanks lastShown
        // stays -1 and the first character alone gives the quad.
        for (std::int32_t i = line->count - 1; i >= 0; --i) {
            if (!IsBlankUnicode(CharUnicode(line->chars[i]))) {
                lastShown = i;
                break;
            }
        }
        for (std::int32_t i = 1; i <= lastShown; ++i) {
            quadUnion(&working, &working, &line->chars[i]->vis.quad);
        }
        const float angle = quadAngle(&working);
        const MvtPoint pivot = working.p[0];
        // Turning the quad upright about its first corner lets its lower edge be moved along y
        // alone, whatever the text's direction. The two lower corners go down by a tenth of the
        // height (10 units high: 1 unit), and the quad is then turned back about the same corner.
        quadRotate(&working, -angle, pivot.x, pivot.y);
        const float drop = (working.p[1].y - working.p[0].y) / 10.0f;
        working.p[0].y -= drop;
        working.p[3].y -= drop;
        quadRotate(&working, angle, pivot.x, pivot.y);
        quadBounds(&upright, &working);
    } else {
        // An empty line gets a box without width at emptyX. At the default size of 12 it runs from
        // 2.4 below the baseline to 12 above it, 14.4 in all. The size is stored in maxSize, so
        // later calls use the same one.
        if (line->maxSize == 0.0f) {
            line->maxSize = kEmptyLineSize;
        }
        const float s = line->maxSize;
        MvtRect r{};
        r.left = r.right = line->emptyX;
        r.bottom = line->baselineY - 0.2f * s;
        r.top = r.bottom + 1.2f * s;
        quadFromRect(&working, &r);
        upright = r;
        quadRotatePage(ipPageGeometry(line->page), &working);
    }
    line->quad = working;
    line->box = upright;
    rectToPage(ipPageGeometry(line->page), &line->box);
    // Goes on from the shown characters to the trailing blanks. When nothing is shown it starts at
    // 1, because character 0 is already in the quad.
    for (std::int32_t i = lastShown < 0 ? 1 : lastShown + 1; i < line->count; ++i) {
        quadUnion(&working, &working, &line->chars[i]->vis.quad);
    }
    quadBounds(&line->fullBox, &working);
    // The extent just grows: it joins the new box to all the earlier ones, so it still covers
    // places the line has left.
    rectUnionChecked(&line->extent, &line->extent, &line->fullBox);
    for (std::int32_t i = 0; i < line->count; ++i) {
        IPVisText* c = line->chars[i];
        c->vis.rewrite = 0;
        // The rewrite flag can end up on the last character alone: it is cleared for each one and
        // set when the last is no marker and its font reports status 0 for its first code.
        if (i == line->count - 1 && !ipCharIsMarker(c) && c->font &&
            ipFontGlyphStatus(c->font, ipCharGlyphCode(c, 0)) == 0) {
            c->vis.rewrite = 1;
        }
    }
}

// Looks for the largest size among visible characters, going back line by line while a line holds
// just markers and blanks. An empty line on the way gives 0 at once. If no visible character turns
// up, the first character of the earliest line examined gives the size.
float ipTLMaxFontSize(IPTextLine* line) {
    IPTextLine* examined = line;
    for (IPTextLine* l = line; l; l = l->previous) {
        if (l->count == 0) {
            return 0;
        }
        examined = l;
        float largest = 0;
        for (std::int32_t i = 0; i < l->count; ++i) {
            const IPVisText* c = l->chars[i];
            const std::int32_t u = CharUnicode(c);
            // A glyph without a Unicode value is passed over here, though ipTLLayout counts it as
            // shown.
            if (!ipCharIsMarker(c) && u != 32 && u != 0 && u != kIPSyntheticSpace &&
                c->renderSize > largest) {
                largest = c->renderSize;
            }
        }
        if (largest != 0) {
            return largest;
        }
    }
    return examined && examined->count > 0 ? examined->chars[0]->renderSize : 0;
}

// Sorts the characters into groups of one baseline and gives the index of the first member of the
// largest group. With eight characters at height 100 and two raised ones at 105, a character of
// the eight is chosen, so superscripts do not disturb the leading. The earlier group wins a tie.
std::int32_t ipTLDominantBaseline(IPVisText* const* chars, std::int32_t count, float angle) {
    if (!chars || count <= 0) {
        return 0;
    }
    std::vector<std::int32_t> references;
    std::vector<std::int32_t> members;
    for (std::int32_t i = 0; i < count; ++i) {
        const MvtPoint own = StartPoint(chars[i]);
        bool joined = false;
        for (std::size_t g = 0; g < references.size() && !joined; ++g) {
            MvtPoint ref = StartPoint(chars[references[g]]);
            // The reference is turned about the character's own start, which leaves that start
            // where it is; the difference in y is then the distance between baselines for slanted
            // lines too. Less than one point apart is one baseline.
            pointRotate(&ref, -angle, own.x, own.y);
            if (std::fabs(ref.y - own.y) < 1.0f) {
                ++members[g];
                joined = true;
            }
        }
        if (!joined) {
            references.push_back(i);
            members.push_back(1);
        }
    }
    std::size_t best = 0;
    for (std::size_t g = 1; g < members.size(); ++g) {
        if (members[g] > members[best]) {
            best = g;
        }
    }
    return references[best];
}

// The unit of the result depends on the mode: "Auto" gives a multiple of the size, "Exactly" a
// distance in points. An empty line on either side gives 0 with "Auto". Both lines get a fresh
// maxSize as a side effect.
float ipTLLeading(IPTextLine* first, IPTextLine* second, const char** mode) {
    if (mode) {
        *mode = "Auto";
    }
    if (!first || !second || first->count == 0 || second->count == 0) {
        return 0;
    }
    const float angle = quadAngle(&first->quad);
    const MvtPoint a =
        StartPoint(first->chars[ipTLDominantBaseline(first->chars, first->count, angle)]);
    MvtPoint b =
        StartPoint(second->chars[ipTLDominantBaseline(second->chars, second->count, angle)]);
    // Turning the second start about the first by the first line's angle makes the y difference
    // the distance across the lines; it is positive when the second line stands below.
    pointRotate(&b, -angle, a.x, a.y);
    const float d = a.y - b.y;
    first->maxSize = ipTLMaxFontSize(first);
    second->maxSize = ipTLMaxFontSize(second);
    // The distance relative to a normal leading of 1.2 sizes: 18 points at size 12 gives 1.25, and
    // the result is 1.2 times that, 1.5. A distance under 2 points (lines side by side or in
    // reverse order) or an unknown size counts as 1, which gives the plain 1.2.
    const float r = d < 2.0f || second->maxSize == 0.0f ? 1.0f : d / second->maxSize / 1.2f;
    for (const IPTextLine* l : {first, second}) {
        for (std::int32_t i = 0; i < l->count; ++i) {
            // Each character is compared with the first one of its own line, so two lines of
            // different but uniform sizes stay "Auto". One differing size inside a line makes the
            // result the plain distance.
            if (!ipCharIsMarker(l->chars[i]) &&
                std::fabs(l->chars[i]->renderSize - l->chars[0]->renderSize) >= kSizeTolerance) {
                if (mode) {
                    *mode = "Exactly";
                }
                return d;
            }
        }
    }
    return 1.2f * r;
}

// Zero after a paragraph end means no leading to take over, and ipTLSetParagraph stores nothing
// then. A galley with a copy-fit mode gets the plain 1.2 whatever its lines measure.
float ipTLParagraphLeading(IPTextLine* first, IPTextLine* second, const char** mode) {
    if (ipTLEndsParagraph(first)) {
        if (mode) {
            *mode = "Auto";
        }
        return 0;
    }
    IPDoc* document = first && first->page ? first->page->document : nullptr;
    if (first && ipGalleyCopyFitMode(document, first->galley) != 0) {
        if (mode) {
            *mode = "Auto";
        }
        return 1.2f;
    }
    return ipTLLeading(first, second, mode);
}

void ipTLSetRenderBits(IPTextLine* line, std::uint8_t clear, std::uint8_t set) {
    for (std::int32_t i = 0; line && i < line->count; ++i) {
        IPVisText* c = line->chars[i];
        // Clearing comes first, so a bit named in both masks ends up set. The line turns dirty
        // just when some byte differs, and repeating the call makes no new edit.
        const auto changed = static_cast<std::uint8_t>((c->render & ~clear) | set);
        if (changed != c->render) {
            c->render = changed;
            line->dirty = 1;
        }
    }
}

// Works on the whole chain from its first line, whichever line is given. Markers get 3 in the low
// four bits of the render byte and keep the upper bits that are left; other characters just lose
// the typed mark.
void ipTLResetMarkers(IPTextLine* line) {
    for (IPTextLine* l = ipTLFirstLine(line); l; l = l->next) {
        for (std::int32_t i = 0; i < l->count; ++i) {
            IPVisText* c = l->chars[i];
            c->render = static_cast<std::uint8_t>(c->render & ~kTypedMark);
            if (ipCharIsMarker(c)) {
                c->render = static_cast<std::uint8_t>((c->render & 0xF0) | 3);
            }
        }
    }
}

// Covers the given line and those after it, but not the ones before. Spaces keep their word
// spacing, since it acts there; on other characters it is set to 0.
void ipTLClearWordSpacing(IPTextLine* line) {
    for (IPTextLine* l = line; l; l = l->next) {
        for (std::int32_t i = 0; i < l->count; ++i) {
            const std::int32_t u = CharUnicode(l->chars[i]);
            if (u != 32 && u != kIPSyntheticSpace) {
                l->chars[i]->wordSpacing = 0;
            }
        }
    }
}

void ipTLDetachGalleys(IPTextLine* line) {
    for (IPTextLine* l = ipTLFirstLine(line); l && l->next;) {
        // The next line is read before the link is cut, otherwise the walk would end at the first
        // boundary between galleys.
        IPTextLine* next = l->next;
        if (next->galley != l->galley) {
            l->next = nullptr;
            next->previous = nullptr;
        }
        l = next;
    }
}

// Makes the characters of the chain outlive the memory they were read into: each one that does not
// lie in its page's own memory chain is copied there, and the copy takes its place in the page's
// tree and in the line. If the page has changes or a line is dirty, the edit counts are then
// raised and markers and word spacing reset.
std::int32_t ipTLKeepChars(IPTextLine* line) {
    IPTextLine* first = ipTLFirstLine(line);
    bool dirty = false;
    for (IPTextLine* l = first; l; l = l->next) {
        IPPage* page = l->page;
        dirty = dirty || l->dirty;
        l->replaced = nullptr;  // it may lie in the page's chain that the caller drops
        for (std::int32_t i = 0; page && i < l->count; ++i) {
            IPVisText* c = l->chars[i];
            if (mvtChainIsLive(page->chain, c)) {
                continue;
            }
            auto* copy = static_cast<IPVisText*>(
                mvtChainAlloc(page->chain, sizeof(IPVisText), "iptextline", 760));
            if (!copy) {
                return MVT_ERR_MEMORY;
            }
            *copy = *c;
            // The struct copy still points to the old character's glyphs and decoration, which can
            // go with the old memory, so both are duplicated. The glyph run is dropped instead of
            // copied.
            copy->glyphs = ipstringDup(c->glyphs, page->chain);
            copy->decoration =
                c->decoration ? ipDecorationCopy(page->chain, c->decoration) : nullptr;
            copy->glyphRun = nullptr;
            // A null copy is an error just where the original had something to copy. Characters
            // replaced before the failure stay replaced, and the line's array names each of them
            // correctly.
            if ((c->glyphs && !copy->glyphs) || (c->decoration && !copy->decoration)) {
                return MVT_ERR_MEMORY;
            }
            IPVis* replacement = &copy->vis;
            // The copied links belong to the old character's place; they are cleared before
            // ipPageReplaceObject puts the copy there.
            copy->vis.next = nullptr;
            copy->vis.previous = nullptr;
            ipPageReplaceObject(page, &c->vis, &replacement, 1);
            l->chars[i] = copy;
        }
    }
    IPPage* page = first ? first->page : nullptr;
    if (!page || (page->modCount == 0 && !dirty)) {
        return 0;
    }
    // Dirty lines on a page without a recorded change make the page count as modified first; a
    // page that already has changes is not counted again.
    if (page->modCount == 0) {
        ipPageMarkModified(page);
    }
    for (IPTextLine* l = first; l; l = l->next) {
        if (l->galley) {
            // The count goes up once for each line and not once for each galley: a galley of three
            // lines gains 3. What matters to ipGalleySetEditCounter is whether the count is zero
            // or above it.
            ++l->galley->galleyEdits;
        }
        ipTLResetMarkers(l);
        ipTLClearWordSpacing(l);
    }
    return 0;
}

// Frees the pointer arrays but not the characters they name. The pointer into the buffer and the
// count are cleared with it, so that the line reads as empty and not as one with freed entries.
void ipTLReleaseChars(IPTextLine* line) {
    for (IPTextLine* l = ipTLFirstLine(line); l; l = l->next) {
        mvtBufferFree(l->charStore);
        l->charStore = nullptr;
        l->chars = nullptr;
        l->count = 0;
        l->replaced = nullptr;
    }
}

void ipTLMarkLayout(IPTextLine* line) {
    if (line) {
        line->needsLayout = 1;
    }
}

namespace {

// The unit vector up the line's glyphs (against the direction lines follow each other in).
MvtPoint LineUp(const IPTextLine* line) {
    // An empty line has no matrix to go by, so it borrows the direction of the line before it,
    // then of the one after, and takes straight up last. The second matrix column (0, 12) gives
    // (0, 1); (-12, 0), text turned a quarter, gives (-1, 0).
    for (const IPTextLine* l : {line, static_cast<const IPTextLine*>(line->previous),
                                static_cast<const IPTextLine*>(line->next)}) {
        if (l && l->count > 0) {
            const IPMatrix& m = l->chars[0]->matrix;
            const float length = std::hypot(m.c, m.d);
            if (length > 0) {
                return MvtPoint{m.c / length, m.d / length};
            }
        }
    }
    return MvtPoint{0, 1};
}

// How far p lies below q, against `up`.
float Below(const MvtPoint& p, const MvtPoint& q, const MvtPoint& up) {
    // The projection of q - p on the up vector: with p at height 88, q at 100 and up (0, 1) it is
    // 12. It is negative when p stands above q.
    return (q.x - p.x) * up.x + (q.y - p.y) * up.y;
}

// The size a new line beside the line takes: its largest size, else the default.
float SizeOf(IPTextLine* line) {
    const float size = line->count > 0 ? ipTLMaxFontSize(line) : line->maxSize;
    return size > 0 ? size : kEmptyLineSize;
}

// Lines of one paragraph: a left edge this close in sizes, sizes this close in parts, and a
// distance between baselines up to this many sizes.
constexpr float kParagraphEdge = 1.5f;
constexpr float kParagraphSize = 0.15f;
constexpr float kParagraphLines = 2.0f;
// White space up to this many sizes between lines of one left edge and size is a paragraph gap
// (three leadings of 1.2 sizes), which a move keeps.
constexpr float kParagraphGap = 3.6f;
// Baselines this close (in points) are one row of text.
constexpr float kSameRow = 0.5f;
// The largest gap, in sizes, that text growing into a run of its row keeps before it: about a
// word space.
constexpr float kPushedGap = 0.3f;
// Moves this small (in points) are none.
constexpr float kSamePlace = 0.05f;

// Whether two measures of a line found its span the same.
bool SameSpan(const IPLineSpan& a, const IPLineSpan& b) {
    // Exact comparison is meant: an unchanged line measures the same each time, and a tiny
    // difference costs no more than working out the rows again.
    return a.line == b.line && a.low == b.low && a.high == b.high && a.bottom == b.bottom &&
           a.top == b.top && a.baseline.x == b.baseline.x && a.baseline.y == b.baseline.y &&
           a.size == b.size && a.lineUp.x == b.lineUp.x && a.lineUp.y == b.lineUp.y &&
           a.upright == b.upright && a.label == b.label && a.bounds.top == b.bounds.top &&
           a.bounds.left == b.bounds.left && a.bounds.bottom == b.bounds.bottom &&
           a.bounds.right == b.bounds.right;
}

// The rows of the edit's spans as last measured.
const std::vector<std::int32_t>& RowsOf(IPLineEdit& edit) {
    // The rows run parallel to the spans, index for index, so they hold only as long as the spans
    // do. ipLineEditSpans clears rowsKnown whenever it changes, adds or drops a span.
    if (!edit.rowsKnown) {
        edit.rows = ipTextRows(edit.spans, edit.up);
        edit.rowsKnown = true;
    }
    return edit.rows;
}

// The line's span among the spans (its index in *index, the count when it has none), or one at
// its origin for a line without plain characters.
IPLineSpan OwnSpan(IPTextLine* line, const std::vector<IPLineSpan>& spans, const MvtPoint& up,
                   std::size_t* index) {
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].line == line) {
            *index = i;
            return spans[i];
        }
    }
    *index = spans.size();
    const MvtPoint across{up.y, -up.x};
    IPLineSpan own{};
    own.line = line;
    own.baseline = line->origin;
    own.low = own.high = ipAlong(line->origin, across);
    own.size = SizeOf(line);
    own.top = ipAlong(line->origin, up) + own.size;
    own.bottom = ipAlong(line->origin, up) - 0.2f * own.size;
    own.lineUp = up;
    own.upright = true;
    return own;
}

// The leading of the line's paragraph: the distance to the nearest line above or below it,
// of any galley, whose left edge is `edge` (that of the line's row) and whose size is the
// line's; else 1.2 times its size.
float ParagraphLeadingOf(IPTextLine* line, const std::vector<IPLineSpan>& spans, const MvtPoint& up,
                         float edge) {
    const float size = SizeOf(line);
    std::size_t index = 0;
    const IPLineSpan own = OwnSpan(line, spans, up, &index);
    if (index == spans.size()) {
        return 1.2f * size;
    }
    float best = 0;
    for (const IPLineSpan& other : spans) {
        if (other.line == line) {
            continue;
        }
        // The distance is taken without its sign, so a line above serves as well as one below. At
        // size 10, neighbours at 12 and 14 points give 12; one more than 20 points off, or with a
        // left edge more than 15 points away, is not of the paragraph.
        const float d = std::fabs(Below(other.baseline, own.baseline, up));
        const float otherSize = ipTLMaxFontSize(other.line);
        if (d > kSameRow && d <= kParagraphLines * size &&
            std::fabs(other.low - edge) <= kParagraphEdge * size &&
            std::fabs(otherSize - size) <= kParagraphSize * size && (best == 0 || d < best)) {
            best = d;
        }
    }
    return best > 0 ? best : 1.2f * size;
}

// A row of text below the broken line, and how far down it moves.
struct RowMove {
    std::vector<const IPLineSpan*> members;
    float low;
    float high;
    float depth;  // of its main baseline (its largest upright piece's) below the broken line's
    float size;
    float by;
};

// Two stretches count as lying across each other when they share more than half a point, so pieces
// that just touch do not push one another.
bool Across(float lowA, float highA, float lowB, float highB) {
    return std::min(highA, highB) - std::max(lowA, lowB) > kSameRow;
}

// How far a row `gap` below another that moves down by `by` must move. White space up to a
// paragraph gap between rows of one left edge and size, else up to two sizes, keeps its height;
// of larger white space (a form's next label, a footer) the move takes what lies beyond that, so
// that the push is a continuous function of the gap.
float PushedBy(float by, float gap, float upperLow, float upperSize, float lowerLow,
               float lowerSize) {
    const float size = std::max(upperSize, lowerSize);
    const bool paragraph = std::fabs(upperLow - lowerLow) <= kParagraphEdge * size &&
                           std::fabs(upperSize - lowerSize) <= kParagraphSize * size;
    const float keep = (paragraph ? kParagraphGap : kParagraphLines) * size;
    // At size 10 with one left edge and size, 36 points are kept: a push of 12 passes whole
    // through a gap of 30, shrinks to 8 through a gap of 40 and to -12 through 60. Zero or less
    // means no move; PlanRoom takes the larger of this and what the row already has.
    return by - std::max(0.0f, gap - keep);
}

// The rows below the broken line, nearest first: every row of the spans but the broken one's,
// whose main baseline lies below its baseline.
std::vector<RowMove> RowsBelow(const std::vector<IPLineSpan>& spans,
                               const std::vector<std::int32_t>& rows, std::int32_t ownRow,
                               const IPLineSpan& own, const MvtPoint& up) {
    // Row numbers index this vector directly, which holds because there can be no more rows than
    // spans. Slots no span falls into stay empty and are passed over.
    std::vector<RowMove> all(spans.size(), RowMove{{}, 0, 0, 0, 0, 0});
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (rows[i] != ownRow) {
            all[std::size_t(rows[i])].members.push_back(&spans[i]);
        }
    }
    std::vector<RowMove> below;
    for (RowMove& row : all) {
        if (row.members.empty()) {
            continue;
        }
        const IPLineSpan* main = nullptr;
        float nearest = 0;
        row.low = row.members[0]->low;
        row.high = row.members[0]->high;
        for (const IPLineSpan* m : row.members) {
            row.low = std::min(row.low, m->low);
            row.high = std::max(row.high, m->high);
            row.size = std::max(row.size, m->size);
            // The row's height is read from its largest upright piece, the wider one on a tie, so
            // a small raised piece does not make the row seem nearer than its text is.
            if (m->upright &&
                (!main || m->size > main->size ||
                 (m->size == main->size && m->high - m->low > main->high - main->low))) {
                main = m;
            }
            // A turned piece stands as though its baseline were a size below its top.
            const float depth = ipAlong(own.baseline, up) - m->top + m->size;
            nearest = m == row.members[0] ? depth : std::min(nearest, depth);
        }
        row.depth = main ? Below(main->baseline, own.baseline, up) : nearest;
        if (row.depth > kSameRow) {
            below.push_back(std::move(row));
        }
    }
    // Nearest first matters to PlanRoom: a row's move is worked out from the finished moves of the
    // rows above it.
    std::sort(below.begin(), below.end(),
              [](const RowMove& a, const RowMove& b) { return a.depth < b.depth; });
    return below;
}

// The spans of the broken line's row after the break point, the start of its character at
// `from` (the line's end when `from` is its count), that other lines hold, nearest first.
std::vector<const IPLineSpan*> CarriedSpans(IPTextLine* line, std::int32_t from,
                                            const std::vector<IPLineSpan>& spans,
                                            const std::vector<std::int32_t>& rows,
                                            std::size_t ownIndex, const IPLineSpan& own,
                                            const MvtPoint& up) {
    const MvtPoint across{up.y, -up.x};
    const float breakAt =
        from < line->count ? ipAlong(StartPoint(line->chars[from]), across) : own.high;
    std::vector<const IPLineSpan*> carried;
    // A line without a span of its own has no row to compare with, so nothing is carried. The half
    // point of slack takes in a run that starts right at the break.
    for (std::size_t i = 0; ownIndex < spans.size() && i < spans.size(); ++i) {
        if (rows[i] == rows[ownIndex] && i != ownIndex && spans[i].upright &&
            spans[i].low >= breakAt - kSameRow) {
            carried.push_back(&spans[i]);
        }
    }
    std::sort(carried.begin(), carried.end(),
              [](const IPLineSpan* a, const IPLineSpan* b) { return a->low < b->low; });
    return carried;
}

// The room a break makes: the lines that move down and how far, and the runs of the broken
// line's row after the break point held by other lines, which go to the new line with the text
// the break moves.
struct RoomPlan {
    std::vector<std::pair<IPTextLine*, float>> moves;
    std::vector<IPTextLine*> carried;
    MvtPoint carry;            // what the carried runs move by
    MvtPoint origin;           // of the new line: the row's left edge, a leading below the line
    IPClipMoves clips;         // the clips that move with the text
    std::int32_t unclippedAt;  // where the new line's typed text goes (IPTextLine)
};

bool Overlap(const IPExtent& a, const IPExtent& b) {
    return std::min(a.high, b.high) - std::max(a.low, b.low) > kSameRow &&
           std::min(a.top, b.top) - std::max(a.bottom, b.bottom) > kSameRow;
}

// The boxes of the page's form fields and free-text annotations, which text does not go under:
// a line that a break opens or moves there would be hidden by the field or cover its text.
std::vector<IPExtent> Obstacles(const IPPage* page, const MvtPoint& up) {
    const MvtPoint across{up.y, -up.x};
    std::vector<IPExtent> boxes;
    const SDF::Obj* annotations = page ? ipPdfGet(page->dictionary, "Annots") : nullptr;
    const std::uint32_t n = ipPdfSize(annotations);
    for (std::uint32_t i = 0; i < n; ++i) {
        const SDF::Obj* annotation = ipPdfArrayGet(annotations, i);
        const SDF::Obj* subtype = ipPdfGet(annotation, "Subtype");
        const SDF::Obj* rect = ipPdfGet(annotation, "Rect");
        if (!(ipPdfIsName(subtype, "Widget") || ipPdfIsName(subtype, "FreeText")) ||
            ipPdfSize(rect) != 4) {
            continue;
        }
        const float x1 = ipPdfArrayGetReal(rect, 0);
        const float y1 = ipPdfArrayGetReal(rect, 1);
        const float x2 = ipPdfArrayGetReal(rect, 2);
        const float y2 = ipPdfArrayGetReal(rect, 3);
        IPExtent box{0, 0, 0, 0};
        // All four corners are projected, so it does not matter which two opposite corners the
        // rectangle names, and a text direction other than upright still gets the full extent.
        const MvtPoint corners[] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
        for (std::size_t k = 0; k < 4; ++k) {
            const float a = ipAlong(corners[k], across);
            const float b = ipAlong(corners[k], up);
            box = k == 0 ? IPExtent{a, a, b, b}
                         : IPExtent{std::min(box.low, a), std::max(box.high, a),
                                    std::min(box.bottom, b), std::max(box.top, b)};
        }
        boxes.push_back(box);
    }
    return boxes;
}

// The box on the page of an extent along the page's lines and up them.
MvtRect PageBox(const IPExtent& e, const MvtPoint& up) {
    const MvtPoint across{up.y, -up.x};
    MvtRect box{};
    const float alongs[] = {e.low, e.high};
    const float ups[] = {e.bottom, e.top};
    bool first = true;
    for (const float a : alongs) {
        for (const float b : ups) {
            // Rebuilds a page point from its two projections, which works because the two
            // directions are unit vectors at right angles.
            const MvtPoint p{across.x * a + up.x * b, across.y * a + up.y * b};
            // The first corner starts the box; growing from a zeroed box would pull the page's
            // origin into it.
            if (first) {
                box = MvtRect{p.y, p.x, p.y, p.x};
                first = false;
            } else {
                rectAddPoint(&p, &box);
            }
        }
    }
    return box;
}

// Plans the room a new line one leading of its paragraph below the line needs, at the left edge
// of the text of the line's row, the break moving the line's characters from `from` on: every row
// below that lies across the new line, or across a row that moves, moves down by what it needs, all
// of its pieces by the same amount. False when the new line, a carried run or a moved line would
// leave the page's visible box with its descent, and when the new line or a moved line would go
// under a form field or a free-text annotation, or when a clip that the moved text was drawn in
// would cut it and bounds what stays.
bool PlanRoom(IPLineEdit& edit, std::int32_t from, RoomPlan* plan) {
    IPTextLine* const line = edit.line;
    const std::vector<IPLineSpan>& spans = ipLineEditSpans(edit);
    const std::vector<std::int32_t>& rows = RowsOf(edit);
    const MvtPoint& up = edit.up;
    const MvtPoint across{up.y, -up.x};
    std::size_t ownIndex = 0;
    const IPLineSpan own = OwnSpan(line, spans, up, &ownIndex);
    // A row of -1 matches no span, so for a line without plain characters every row that lies
    // below counts as one to push.
    const std::int32_t ownRow = ownIndex < spans.size() ? rows[ownIndex] : -1;
    const float size = SizeOf(line);
    // The row's left edge: where its first piece of text starts; a list's number or bullet
    // before it is left out, so that the new line starts under the item's text.
    float edge = own.low;
    for (std::size_t i = 0; ownRow >= 0 && i < spans.size(); ++i) {
        if (rows[i] == ownRow && spans[i].upright && !spans[i].label) {
            edge = std::min(edge, spans[i].low);
        }
    }
    const float leading = ParagraphLeadingOf(line, spans, up, edge);
    // A line placed by a damaged matrix has no place to make room below.
    if (!std::isfinite(own.baseline.x) || !std::isfinite(own.baseline.y) ||
        !std::isfinite(leading)) {
        return false;
    }
    // The new origin can shift to the left but not to the right: with the line's origin at 200 and
    // the row's text starting at 72, the indent is -128 and the new line starts at 72. An edge
    // right of the origin leaves the origin's own start.
    const float indent = std::min(0.0f, edge - ipAlong(line->origin, across));
    plan->origin = MvtPoint{line->origin.x - up.x * leading + across.x * indent,
                            line->origin.y - up.y * leading + across.y * indent};
    const MvtPoint origin = plan->origin;
    bool moves = false;
    // Markers after the break point do not count as text to move, so a break before nothing but a
    // paragraph end moves no text.
    for (std::int32_t k = std::max(0, from); k < line->count && !moves; ++k) {
        moves = !ipCharIsMarker(line->chars[k]);
    }
    const std::vector<const IPLineSpan*> carried =
        CarriedSpans(line, from, spans, rows, ownIndex, own, up);
    // The point that lands on the new origin: the first character taken along, else the nearest
    // carried run, else the origin itself, which makes the move zero. A character at (300, 700)
    // going to an origin at (72, 686) gives a move of (-228, -14) for all that goes with it.
    const MvtPoint start = moves
                               ? MvtPoint{line->chars[from]->matrix.e, line->chars[from]->matrix.f}
                           : carried.empty() ? origin
                                             : carried[0]->baseline;
    plan->carry = MvtPoint{origin.x - start.x, origin.y - start.y};
    const float shift = ipAlong(plan->carry, across);
    // The stretch that has to be free below: the broken line from the row's left edge on, widened
    // by the carried runs where they will stand.
    float low = std::min(own.low, edge);
    float high = own.high;
    for (const IPLineSpan* c : carried) {
        low = std::min(low, c->low + shift);
        high = std::max(high, c->high + shift);
        plan->carried.push_back(c->line);
    }
    std::vector<RowMove> below = RowsBelow(spans, rows, ownRow, own, up);
    for (std::size_t i = 0; i < below.size(); ++i) {
        RowMove& m = below[i];
        // The new line stands where the broken line would stand after a move by the leading.
        if (Across(low, high, m.low, m.high)) {
            m.by = std::max(m.by, PushedBy(leading, m.depth, edge, size, m.low, m.size));
        }
        // Moves pass on downwards. With a leading of 14 at size 12, rows 14 and 28 points down
        // each move by 14. One 200 points down lies 172 below the last of them, far more than the
        // 43.2 points kept, and so stays.
        for (std::size_t k = 0; k < i; ++k) {
            const RowMove& upper = below[k];
            if (upper.by > 0 && upper.depth + kSameRow < m.depth &&
                Across(upper.low, upper.high, m.low, m.high)) {
                m.by = std::max(m.by, PushedBy(upper.by, m.depth - upper.depth, upper.low,
                                               upper.size, m.low, m.size));
            }
        }
    }
    const MvtRect& box = line->page->visibleBox;
    // A visible box without width or height sets no limits, so the room is then checked against
    // form fields and clips alone.
    const bool bounded = box.right > box.left && box.top > box.bottom;
    const auto inside = [&](const MvtPoint& p, float down) {
        const MvtPoint q{p.x - up.x * down, p.y - up.y * down};
        return !bounded ||
               (q.x >= box.left && q.x <= box.right && q.y >= box.bottom && q.y <= box.top);
    };
    // The descent of a piece: how far its boxes reach below its baseline, at least the 0.2
    // sizes of an empty line's box (a font without a box gives none).
    const auto descent = [&](const IPLineSpan& s) {
        return std::max(0.2f * s.size, ipAlong(s.baseline, up) - s.bottom);
    };
    if (!inside(own.baseline, leading + descent(own))) {
        return false;
    }
    // The new line, from the row's left edge as wide as what goes to it (a size at least), and
    // every moved line stay clear of the page's form fields.
    if (!edit.obstaclesKnown) {
        // Annotations are read once for each measuring of the page: ipLineEditSpans resets this
        // flag with the rest of the edit when it measures afresh.
        edit.obstacles = Obstacles(line->page, up);
        edit.obstaclesKnown = true;
    }
    const std::vector<IPExtent>& obstacles = edit.obstacles;
    const auto hits = [&](const IPExtent& e) {
        return std::any_of(obstacles.begin(), obstacles.end(),
                           [&](const IPExtent& o) { return Overlap(e, o); });
    };
    float reach =
        edge +
        std::max(size, moves ? own.high - ipAlong(StartPoint(line->chars[from]), across) : 0.0f);
    for (const IPLineSpan* c : carried) {
        reach = std::max(reach, c->high + shift);
    }
    const float baseline = ipAlong(own.baseline, up) - leading;
    // The space the new line will cover, from its descent to 0.7 sizes above its baseline and at
    // least one size wide, so even an empty new line needs a clear place.
    const IPExtent added{edge, reach, baseline - descent(own), baseline + 0.7f * size};
    if (!obstacles.empty() && hits(added)) {
        return false;
    }
    for (const IPLineSpan* c : carried) {
        const MvtPoint moved{c->baseline.x + plan->carry.x, c->baseline.y + plan->carry.y};
        if (!inside(moved, descent(*c))) {
            return false;
        }
    }
    for (const RowMove& m : below) {
        if (m.by <= 0) {
            continue;
        }
        for (const IPLineSpan* s : m.members) {
            if (!inside(s->baseline, m.by + descent(*s))) {
                return false;
            }
            const IPExtent was{s->low, s->high, s->bottom, s->top};
            // A line that already overlaps a field may move and still overlap one; just a line
            // that was clear before must stay clear.
            if (!obstacles.empty() && !hits(was) &&
                hits(IPExtent{s->low, s->high, s->bottom - m.by, s->top - m.by})) {
                return false;
            }
            plan->moves.emplace_back(s->line, m.by);
        }
    }
    // The clips the moved text was drawn in move with it, and the new line's typed text goes
    // into the content before the broken line's clips that would cut it.
    std::vector<IPTextMove> texts{IPTextMove{line, from, plan->carry}};
    for (const auto& [moved, by] : plan->moves) {
        texts.push_back(IPTextMove{moved, 0, MvtPoint{-up.x * by, -up.y * by}});
    }
    for (IPTextLine* c : plan->carried) {
        texts.push_back(IPTextMove{c, 0, plan->carry});
    }
    // On this and the other refusals the plan is partly filled, so a caller must drop it and start
    // the next attempt with a new one.
    if (!ipPlanClipMoves(texts, &plan->clips)) {
        return false;
    }
    plan->unclippedAt = ipUnclippedPosition(line, PageBox(added, up), plan->clips);
    return plan->unclippedAt >= 0;
}

// Moves the line and its characters by (dx, dy); a deletion's place is then no longer where
// it was.
void MoveLine(IPTextLine* line, float dx, float dy) {
    line->replaced = nullptr;
    line->origin.x += dx;
    line->origin.y += dy;
    line->baselineY += dy;
    line->emptyX += dx;
    for (std::int32_t i = 0; i < line->count; ++i) {
        ipTextMoveBy(line->chars[i], dx, dy);
    }
    // The box and quad are derived from the characters' quads, so the layout has to follow their
    // move.
    ipTLLayout(line);
    Touch(line);
    ipVisMarkGalleysChanged(line->count > 0 ? &line->chars[0]->vis : nullptr);
}

}  // namespace

// Lists lines in the order of the page's galleys and, within each, of the chain. Galleys and lines
// share one set of visited addresses, which ends loops in either list and keeps each line to one
// entry.
std::vector<IPTextLine*> ipTLPageLines(IPPage* page) {
    std::vector<IPTextLine*> lines;
    std::unordered_set<const void*> seen;
    for (IPVisGroup* g = page ? page->galleys : nullptr; g && seen.insert(g).second;
         g = g->nextGalley) {
        for (IPTextLine* l = g->firstLine; l && l->galley == g && seen.insert(l).second;
             l = l->next) {
            lines.push_back(l);
        }
    }
    return lines;
}

// The result is a coordinate along the line's own direction, which equals the page's x for upright
// text only. A line without a measurable span ends at its origin.
float ipTLTextEnd(IPTextLine* line) {
    if (!line) {
        return 0;
    }
    const MvtPoint up = LineUp(line);
    IPLineSpan span{};
    return ipLineSpanOf(line, up, &span) ? span.high : ipAlong(line->origin, MvtPoint{up.y, -up.x});
}

// Measures the whole page the first time, or when the line's direction has changed, and afterwards
// refreshes the edited line's span alone. That keeps typing cheap, but it holds only while the
// other lines stay put: whoever moves one must clear `measured`, as ipTLPushRowAfter and
// ipTLAddLineAfter do.
const std::vector<IPLineSpan>& ipLineEditSpans(IPLineEdit& edit) {
    IPTextLine* const line = edit.line;
    const MvtPoint up = LineUp(line);
    if (!edit.measured || up.x != edit.up.x || up.y != edit.up.y) {
        edit = IPLineEdit(line);
        edit.measured = true;
        edit.up = up;
        for (IPTextLine* l : ipTLPageLines(line->page)) {
            if (l == line) {
                edit.listed = true;
                // Notes where the line's span stands, or would stand if it had one, so that a line
                // that is empty now can be put in its proper place when it gains text.
                edit.at = edit.spans.size();
            }
            IPLineSpan span{};
            // Text outside the page neither pushes nor gets pushed, but the edited line itself
            // stays in wherever it stands.
            if (ipLineSpanOf(l, up, &span) && (l == line || !ipSpanOutsidePage(span, l->page))) {
                edit.spans.push_back(span);
                edit.holdsLine = edit.holdsLine || l == line;
            }
        }
        return edit.spans;
    }
    // A line that no galley of the page lists has no place among the spans, so they stay as first
    // measured.
    if (!edit.listed) {
        return edit.spans;
    }
    // Only the edited line has changed since it was measured.
    IPLineSpan span{};
    const bool holds = ipLineSpanOf(line, up, &span);
    const auto at = edit.spans.begin() + std::ptrdiff_t(edit.at);
    // The line may have kept, gained or lost its span since the last call, and the list follows by
    // replacing, inserting or erasing the one entry. The rows are dropped only when something
    // really differs.
    if (holds && edit.holdsLine) {
        if (!SameSpan(span, *at)) {
            *at = span;
            edit.rowsKnown = false;
        }
    } else if (holds) {
        edit.spans.insert(at, span);
        edit.rowsKnown = false;
    } else if (edit.holdsLine) {
        edit.spans.erase(at);
        edit.rowsKnown = false;
    }
    edit.holdsLine = holds;
    return edit.spans;
}

// The start of the nearest piece on the same baseline that lies more than the row gap beyond
// `end`, measured with the larger of the two sizes. FLT_MAX means there is none, so the result can
// serve directly as an upper limit.
float ipTLApartAfter(IPLineEdit& edit, float end) {
    float nearest = FLT_MAX;
    IPTextLine* const line = edit.line;
    if (!line || !line->page) {
        return nearest;
    }
    const std::vector<IPLineSpan>& spans = ipLineEditSpans(edit);
    const MvtPoint& up = edit.up;
    std::size_t ownIndex = 0;
    const IPLineSpan own = OwnSpan(line, spans, up, &ownIndex);
    const float size = SizeOf(line);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i != ownIndex && spans[i].upright &&
            std::fabs(Below(spans[i].baseline, own.baseline, up)) <= kSameRow &&
            spans[i].low - end > kIPRowGap * std::max(size, spans[i].size)) {
            nearest = std::min(nearest, spans[i].low);
        }
    }
    return nearest;
}

// Moves the runs after the line along its row when its text has grown into them. `endBefore` is
// where the text ended before the edit. Text that has become shorter pulls nothing back, as the
// distance needed is then not positive.
void ipTLPushRowAfter(IPLineEdit& edit, float endBefore) {
    IPTextLine* const line = edit.line;
    if (!line || !line->page) {
        return;
    }
    const std::vector<IPLineSpan>& all = ipLineEditSpans(edit);
    const MvtPoint up = edit.up;
    const MvtPoint across{up.y, -up.x};
    std::size_t ownIndex = 0;
    IPLineSpan own = OwnSpan(line, all, up, &ownIndex);
    if (ownIndex == all.size()) {
        return;
    }
    // Only the pieces near its baseline can be of its row: the rows are worked out among them,
    // which keeps a keystroke's work small on a full page.
    const float band = 2.0f * own.size;
    std::vector<IPLineSpan> spans;
    std::copy_if(all.begin(), all.end(), std::back_inserter(spans), [&](const IPLineSpan& s) {
        return std::fabs(Below(s.baseline, own.baseline, up)) <= band;
    });
    // Looked up again, because the index found before belongs to the full list and not to the
    // shorter one.
    own = OwnSpan(line, spans, up, &ownIndex);
    const std::vector<std::int32_t> rows = ipTextRows(spans, up);
    std::vector<const IPLineSpan*> after;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (i != ownIndex && rows[i] == rows[ownIndex] && spans[i].upright &&
            std::fabs(Below(spans[i].baseline, own.baseline, up)) <= kSameRow &&
            spans[i].low >= endBefore - kSameRow) {
            after.push_back(&spans[i]);
        }
    }
    std::sort(after.begin(), after.end(),
              [](const IPLineSpan* a, const IPLineSpan* b) { return a->low < b->low; });
    float ended = endBefore;   // where the text before the run ended before the edit
    float reached = own.high;  // and where it ends now
    for (const IPLineSpan* run : after) {
        // With the text growing from 100 to 108 and a run of size 10 from 103 to 150, 3 points are
        // kept and the run moves by 108 + 3 - 103 = 8, to end at 158. A next run at 170 would need
        // 158 + 3 - 170 = -9 and stays.
        const float kept = std::min(std::max(0.0f, run->low - ended), kPushedGap * run->size);
        const float needed = reached + kept - run->low;
        if (needed <= kSamePlace) {
            // The runs are sorted by their start, so once one has enough room those after it are
            // not reached either.
            break;
        }
        MoveLine(run->line, across.x * needed, across.y * needed);
        // Other lines have moved, so the cached spans no longer hold. The loop itself goes on with
        // its own copies, which keep the places from before the moves, as the distances need.
        edit.measured = false;
        ended = run->high;
        reached = run->high + needed;
    }
}

std::int32_t ipTLRowGoesOn(IPLineEdit& edit, std::int32_t from) {
    IPTextLine* const line = edit.line;
    if (!line || !line->page) {
        return 0;
    }
    const std::vector<IPLineSpan>& spans = ipLineEditSpans(edit);
    const std::vector<std::int32_t>& rows = RowsOf(edit);
    std::size_t ownIndex = 0;
    const IPLineSpan own = OwnSpan(line, spans, edit.up, &ownIndex);
    // Asks whether a break at `from` would have to take along text of the same row that other
    // lines hold.
    return CarriedSpans(line, from, spans, rows, ownIndex, own, edit.up).empty() ? 0 : 1;
}

std::int32_t ipTLRoomForLineAfter(IPLineEdit& edit, std::int32_t from) {
    IPTextLine* const line = edit.line;
    if (!line || !line->page || !line->page->galleyChain) {
        return 0;
    }
    // A trial run with the same planning as ipTLAddLineAfter, whose plan is thrown away. The
    // answer holds as long as nothing on the page moves before the break is made.
    RoomPlan plan{};
    return PlanRoom(edit, from, &plan) ? 1 : 0;
}

IPTextLine* ipTLAddLineAfter(IPTextLine* line, std::int32_t from) {
    // A cache for this one call; callers that make several queries for one edit do better to pass
    // their own IPLineEdit.
    IPLineEdit edit(line);
    return ipTLAddLineAfter(edit, from);
}

// The new line comes back empty: the characters from `from` on stay in the old line, and it is for
// the caller to move them. Runs carried from other lines do move here, as whole lines.
IPTextLine* ipTLAddLineAfter(IPLineEdit& edit, std::int32_t from) {
    IPTextLine* const line = edit.line;
    if (!line || !line->page || !line->page->galleyChain) {
        return nullptr;
    }
    RoomPlan plan{};
    if (!PlanRoom(edit, from, &plan)) {
        mvtSetError("iptextline", 830, MVT_ERR_RANGE, "No room for a new line on the page");
        return nullptr;
    }
    const MvtPoint up = edit.up;
    // The lines that make room move.
    edit.measured = false;
    // Allocation comes before the first move, so running out of memory leaves every line where it
    // was.
    auto* added = static_cast<IPTextLine*>(
        mvtChainAlloc(line->page->galleyChain, sizeof(IPTextLine), "iptextline", 1));
    if (!added) {
        return nullptr;
    }
    std::memset(added, 0, sizeof(IPTextLine));
    added->page = line->page;
    added->galley = line->galley;
    added->origin = plan.origin;
    added->baselineY = added->origin.y;
    added->emptyX = added->origin.x;
    // The new line takes its size from the broken one, as it has no characters of its own; the
    // layout below sizes its box from it.
    added->maxSize = line->count > 0 ? ipTLMaxFontSize(line) : line->maxSize;
    added->openedByBreak = 1;
    // What is drawn with the text that moves (an underline, a strike) moves with it.
    std::vector<IPSpanMove> drawn;
    const auto spanOf = [&](IPTextLine* l, const MvtPoint& by) {
        IPLineSpan span{};
        // Spans are measured while the lines still stand in their old places, because drawn
        // strokes are matched to the text there. For this reason ipMoveDrawnWith also runs before
        // the first MoveLine.
        if (ipLineSpanOf(l, up, &span)) {
            drawn.push_back(IPSpanMove{span, by});
        }
    };
    for (const auto& [moved, by] : plan.moves) {
        spanOf(moved, MvtPoint{-up.x * by, -up.y * by});
    }
    for (IPTextLine* carried : plan.carried) {
        spanOf(carried, plan.carry);
    }
    ipMoveDrawnWith(line->page, drawn, up);
    for (const auto& [moved, by] : plan.moves) {
        MoveLine(moved, -up.x * by, -up.y * by);
    }
    for (IPTextLine* carried : plan.carried) {
        MoveLine(carried, plan.carry.x, plan.carry.y);
    }
    ipMoveClips(plan.clips);
    added->unclippedAt = plan.unclippedAt;
    IPTextLine* after = line->next;
    // The added line goes between the line and its old successor. When there was none, the null
    // simply makes the added line the end of the chain.
    ipTLLink(added, after);
    ipTLLink(line, added);
    ipTLLayout(added);
    Touch(added);
    return added;
}

// Changes the line's array alone; the page's tree is the caller's business, as
// ipTLEnsureParagraphEnd shows. An index outside the line appends.
std::int32_t ipTLArrayInsert(IPTextLine* line, std::int32_t index, IPVisText* c) {
    if (!line || !c) {
        return 0;
    }
    if (index < 0 || index > line->count) {
        index = line->count;
    }
    if (!line->charStore) {
        line->charStore = mvtBufferCreateX("iptextline", 549);
    }
    // The null pointer added just makes room for one more slot. Growing may move the buffer, so
    // line->chars is read from it again before use.
    if (!line->charStore || mvtBufferAddPtr(line->charStore, nullptr) != 0) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    line->chars = reinterpret_cast<IPVisText**>(line->charStore->data);
    // Shifts the tail up by one slot: with 3 characters and index 1, the pointers in slots 1 and 2
    // go to 2 and 3. The count still has its old value here and must not be raised earlier.
    std::memmove(line->chars + index + 1, line->chars + index,
                 sizeof(IPVisText*) * std::size_t(line->count - index));
    line->chars[index] = c;
    ++line->count;
    // movedEnd counts characters from the line's start. One put in among them raises the count, so
    // it still covers the same characters: with 4, an insertion at 2 makes it 5, while one at 4
    // lies behind them and leaves it.
    if (index < line->movedEnd) {
        ++line->movedEnd;
    }
    Touch(line);
    return 0;
}

// Shortens the line to n characters; an n that would not shorten it does nothing. The buffer's
// length is in bytes and has to shrink with the count, or the next insertion would add its slot
// behind the dropped ones. The dropped characters are not freed.
void ipTLArrayTruncate(IPTextLine* line, std::int32_t n) {
    if (!line || n < 0 || n >= line->count) {
        return;
    }
    line->charStore->length -= (line->count - n) * std::int32_t(sizeof(IPVisText*));
    line->count = n;
    line->movedEnd = std::min(line->movedEnd, n);
    Touch(line);
}

std::int32_t ipGalleyEditCounter(const IPVisGroup* galley) {
    return galley ? galley->galleyEdits : 0;
}

void ipGalleySetEditCounter(IPVisGroup* galley, IPPage* page, std::int32_t value) {
    if (!galley) {
        return;
    }
    const std::int32_t old = galley->galleyEdits;
    // The value -1 asks for one more edit, and a count at its largest value stays there instead of
    // wrapping round to a negative one.
    const std::int32_t updated = value == -1 ? (old < INT32_MAX ? old + 1 : old) : value;
    galley->galleyEdits = updated;
    // Only the step between unedited and edited matters to the page: 0 to 1 or 3 to 0 raises its
    // change count, 1 to 2 does not. A read-only document keeps its change count.
    if ((old == 0 && updated > 0) || (old > 0 && updated == 0)) {
        if (page && page->document && !page->document->readOnly) {
            ++page->modCount;
        }
        // A write-back prepared for the page must now take the galley's text too, or no longer.
        if (page && page->injector) {
            ipPagePrepareInjection(page);
        }
    }
}

// The galley that holds the first line of the chain. Galleys linked by one text share this owner,
// and one without lines, or whose first line names no galley, is its own.
IPVisGroup* ipGalleyChainOwner(IPVisGroup* galley) {
    if (!galley || !galley->firstLine) {
        return galley;
    }
    IPTextLine* first = ipTLFirstLine(galley->firstLine);
    return first->galley ? first->galley : galley;
}

// Searches the given galley first and then every other galley of the document's pages, because
// text may have moved to another one. The search compares addresses, so a copy of the character is
// not found. Null comes with index 0.
IPTextLine* ipTLFindChar(IPVisGroup* galley, const IPVisText* c, std::int32_t* index) {
    if (index) {
        *index = 0;
    }
    if (!c) {
        return nullptr;
    }
    auto search = [&](IPVisGroup* g) -> IPTextLine* {
        for (IPTextLine* l = g ? g->firstLine : nullptr; l && l->galley == g; l = l->next) {
            for (std::int32_t i = 0; i < l->count; ++i) {
                if (l->chars[i] == c) {
                    IPTextLine* found = l;
                    std::int32_t at = i;
                    ipTLNormalisePosition(&found, &at);
                    if (index) {
                        *index = at;
                    }
                    return found;
                }
            }
        }
        return nullptr;
    };
    if (IPTextLine* found = search(galley)) {
        return found;
    }
    // The document is reached through the galley's first line; for a galley without lines the
    // search ends here with null.
    IPDoc* document = galley && galley->firstLine && galley->firstLine->page
                          ? galley->firstLine->page->document
                          : nullptr;
    for (std::int32_t p = 0; document && p < document->pageCount; ++p) {
        IPPage* page = document->pages[p];
        for (IPVisGroup* g = page ? page->galleys : nullptr; g; g = g->nextGalley) {
            if (IPTextLine* found = g != galley ? search(g) : nullptr) {
                return found;
            }
        }
    }
    return nullptr;
}

// Turns a position into one on a line with characters. On a filled line just an index beyond the
// count changes; the count itself, the place after the last character, stands. An empty line gives
// way to the start of the next filled line, else to the last character of the nearest filled one
// before it.
void ipTLNormalisePosition(IPTextLine** line, std::int32_t* index) {
    IPTextLine* l = line ? *line : nullptr;
    if (!l || !index) {
        return;
    }
    if (l->count > 0) {
        if (*index > l->count) {
            ipTLStepBack(line, index, l, *index);
        }
        return;
    }
    for (IPTextLine* next = l->next; next; next = next->next) {
        if (next->count > 0) {
            *line = next;
            *index = 0;
            return;
        }
    }
    for (IPTextLine* previous = l->previous; previous; previous = previous->previous) {
        if (previous->count > 0) {
            *line = previous;
            *index = previous->count - 1;
            return;
        }
    }
    // No line of the chain has characters: the line gets a paragraph of the document's
    // paragraph styles, and its end.
    IPDoc* document = l->page ? l->page->document : nullptr;
    SDF::Obj* styles = document ? ipDocGetStyleArray(document, "Para") : nullptr;
    const std::uint32_t n = ipPdfSize(styles);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (ipTLSetParagraph(l, ipPdfArrayGet(styles, i)) != 0) {
            return;
        }
    }
    ipTLInsertBreak(l, kIPMarkParagraphEnd);
    *index = 0;
}

namespace {

// The characters from (start, si) to (end, ei), both counted, a soft hyphen that ends a line left
// out; 0 when the chain ends before the end's line.
std::int32_t CountPositions(IPTextLine* start, std::int32_t si, const IPTextLine* end,
                            std::int32_t ei) {
    std::int32_t counted = 0;
    for (IPTextLine* l = start; l; l = l->next) {
        const std::int32_t from = l == start ? si : 0;
        const std::int32_t to = l == end ? ei : l->count - 1;
        for (std::int32_t i = from; i <= to && i < l->count; ++i) {
            // A soft hyphen is left out just where it ends its line. From index 1 of a
            // five-character line that ends with one, to index 2 of the next line, the count is 3
            // + 3 = 6.
            if (!(i == l->count - 1 && ipCharIsSoftHyphen(l->chars[i]))) {
                ++counted;
            }
        }
        if (l == end) {
            return counted;
        }
    }
    return 0;
}

}  // namespace

std::int32_t ipTLCountBetween(const IPTextRange* range) {
    if (!range) {
        return 0;
    }
    std::int32_t si = 0;
    std::int32_t ei = 0;
    IPTextLine* start = ipTLFindChar(range->galley, range->start, &si);
    IPTextLine* end = ipTLFindChar(range->galley, range->end, &ei);
    if (!start || !end) {
        return 0;
    }
    return CountPositions(start, si, end, ei);
}

// Gives the position after the range's last character. When the end character can no longer be
// found, it is worked out again from the start and the stored length, and range->end is set to the
// character arrived at. Without the start either, the line is null.
void ipTLResolveRange(IPTextRange* range, IPTextLine** line, std::int32_t* index) {
    *line = nullptr;
    *index = 0;
    if (!range) {
        return;
    }
    std::int32_t at = 0;
    if (IPTextLine* end = ipTLFindChar(range->galley, range->end, &at)) {
        *line = end;
        *index = at + 1;
        return;
    }
    std::int32_t si = 0;
    IPTextLine* start = ipTLFindChar(range->galley, range->start, &si);
    if (!start) {
        return;
    }
    // Forward from the start by the stored length, then back while the count from the start,
    // which leaves out a soft hyphen that ends a line, exceeds it.
    IPTextLine* l = start;
    at = si;
    range->end = l->chars[at];
    for (std::int32_t n = 0; n < range->length; ++n) {
        IPTextLine* next = nullptr;
        std::int32_t k = 0;
        ipTLStepForward(&next, &k, l, at);
        if (!next) {
            break;
        }
        l = next;
        at = k;
        range->end = l->chars[at];
    }
    // The way forward lands one character too far in plain text: length 3 from index 0 reaches
    // index 3, where the count is 4, so one step back gives index 2 and the result 3. If the way
    // crossed a hyphen at a line's end, the count is already 3 and nothing is taken back. It does
    // not go back past the start.
    while (!(l == start && at == si) && CountPositions(start, si, l, at) > range->length) {
        IPTextLine* previous = nullptr;
        std::int32_t k = 0;
        ipTLStepBack(&previous, &k, l, at);
        if (!previous || k < 0 || k >= previous->count) {
            break;
        }
        l = previous;
        at = k;
        range->end = l->chars[at];
    }
    *line = l;
    *index = at + 1;
}

std::int32_t ipTLSetParagraph(IPTextLine* line, SDF::Obj* style) {
    if (!line) {
        return 0;
    }
    IPVisText* mark = nullptr;
    ipTLGetParagraphStyle(line, &mark);
    // With no mark from this line on, one is inserted and then looked up again. A mark without a
    // style dictionary still counts as a mark and is simply given the style.
    if (!mark) {
        if (const std::int32_t status = ipTLInsertBreak(line, kIPMarkParagraph)) {
            return status;
        }
        IPTextLine* lastFilled = nullptr;
        for (IPTextLine* l = ipTLFirstLine(line); l; l = l->next) {
            if (l->count > 0) {
                lastFilled = l;
            }
        }
        // The chain's last mark ends the paragraph; a letter there keeps its code, which as a
        // paragraph end would show another glyph of its font.
        IPVisText* last = lastFilled ? lastFilled->chars[lastFilled->count - 1] : nullptr;
        if (ipCharIsMarker(last) && ipCharGlyphCount(last) > 0) {
            IPGlyph& g = ipstringGlyphs(last->glyphs)[0];
            g.code = g.code2 = kIPMarkParagraphEnd;
        }
        ipTLGetParagraphStyle(line, &mark);
        if (!mark) {
            return 0;
        }
    }
    mark->vis.style = style;
    // The last line of the chain with characters is the one marked as changed, even when the
    // paragraph lies further up; a chain with none falls back to its first line.
    IPTextLine* touched = nullptr;
    for (IPTextLine* l = ipTLFirstLine(line); l; l = l->next) {
        if (l->count > 0) {
            touched = l;
        }
    }
    if (!touched) {
        touched = ipTLFirstLine(line);
    }
    Touch(touched);
    IPTextLine* previous = touched->previous;
    // Leading is taken over from the layout on the page when the style gives none and the line
    // above belongs to the same galley. The mode is stored next to the number, since it decides
    // whether that is a multiple or points.
    if (previous && previous->galley == touched->galley &&
        ipTLGetParagraphNumber(touched, "Leading") == 0.0f) {
        const char* mode = nullptr;
        const float leading = ipTLParagraphLeading(previous, touched, &mode);
        if (leading > 0) {
            ipTLSetParagraphName(touched, "LeadingMode", mode);
            ipTLSetParagraphNumber(touched, "Leading", leading);
        }
    }
    return 0;
}

// Gives an empty line a paragraph end to carry a style. It acts only on a line that has a
// character buffer and in a document that holds the one font looked for by name; in other cases it
// changes nothing and still returns 0.
std::int32_t ipTLEnsureParagraphEnd(IPTextLine* line) {
    if (!line || line->count > 0 || !line->charStore || !line->page) {
        return 0;
    }
    IPPage* page = line->page;
    PDF::MvtFont* times = nullptr;
    char name[128];
    for (PDF::MvtFont* f = page->document ? page->document->fonts : nullptr; f && !times;
         f = f->next) {
        if (ipFontGetName(f, name, sizeof name) && std::strcmp(name, "Times New Roman") == 0) {
            times = f;
        }
    }
    if (!times) {
        return 0;
    }
    SDF::Obj* style = ipDocFindOrMakeParaStyle(page->document, nullptr, times, 12);
    IPVisText* end =
        ipPageNewChar(page, kIPMarkParagraphEnd, style, times, 12, line->origin.x, line->origin.y);
    if (!end) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    if (const std::int32_t status = ipTLArrayInsert(line, 0, end)) {
        return status;
    }
    // The array holds the character already; the tree needs it as well, since the page's objects
    // are kept there. A line without a galley has no group to put it into.
    if (line->galley) {
        ipGroupInsertFirstChild(line->galley, &end->vis);
    }
    // Comes after the insertion so that the search finds the new paragraph end as the mark; on a
    // line still without one it would insert a break of its own.
    ipTLSetParagraph(line, style);
    ipTLLayout(line);
    Touch(line);
    return 0;
}

// Takes the galley's lines out of their chain and joins the rest. The result is the first line of
// what remains, or null when the galley was already unlinked, has no lines or stood alone in its
// chain.
IPTextLine* ipTLUnlinkGalley(IPVisGroup* galley) {
    if (!galley || galley->unlinked || !galley->firstLine) {
        return nullptr;
    }
    IPTextLine* first = galley->firstLine;
    // The chain's start and the neighbours on both sides are read before any link is cut;
    // afterwards they could not be reached from the galley.
    IPTextLine* chainStart = ipTLFirstLine(first);
    IPTextLine* last = ipTLLastLineOfGalley(galley);
    IPTextLine* after = last->next;
    IPTextLine* before = first->previous;
    if (first->count == 0) {
        ipTLEnsureParagraphEnd(first);
    }
    IPTextLine* result = nullptr;
    if (before) {
        // The text before the galley gets a paragraph end if it has none; otherwise its last
        // paragraph would run on into the text that now follows it.
        if (before->count > 0 && !ipTLEndsParagraph(before)) {
            ipTLInsertBreak(before, kIPMarkParagraphEnd);
        }
        ipTLLink(before, after);
        if (!after) {
            before->next = nullptr;
        }
        first->previous = nullptr;
        last->next = nullptr;
        result = chainStart;
    } else if (!after || !after->galley) {
        first->previous = nullptr;
        last->next = nullptr;
        ipTLResetMarkers(first);
        galley->unlinked = 1;
        return nullptr;
    } else {
        // The galley heads the chain, so here its own last paragraph has to be closed: the mark
        // that ended it may lie in the part that is cut off.
        if (last->count > 0 && !ipTLEndsParagraph(last)) {
            ipTLInsertBreak(last, kIPMarkParagraphEnd);
        }
        after->previous = nullptr;
        first->previous = nullptr;
        last->next = nullptr;
        result = after;
    }
    // Runs after the cuts, because ipTLResetMarkers goes through the whole chain it is given; now
    // that is just the galley's own lines.
    ipTLResetMarkers(first);
    galley->unlinked = 1;
    return result;
}

}  // namespace qel
