#include "Morvat/mvd/iptextedit.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

#include "Morvat/global/charClass.h"
#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/Private/iptextroom.h"
#include "Morvat/mvd/Private/iptextrows.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipftext.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipundo.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

IPString* NewGlyphs(MvtChain* chain, std::uint32_t n) {
    const std::size_t size = sizeof(IPString) + sizeof(IPGlyph) * (n ? n : 1);
    auto* glyphs = static_cast<IPString*>(mvtChainAlloc(chain, size, "iptextedit", 38));
    if (glyphs) {
        std::memset(glyphs, 0, size);
        glyphs->inChain = 1;
        glyphs->count = n;
        glyphs->capacity = n ? n : 1;
    }
    return glyphs;
}

// A private colour of the copy, so that an edit of one object leaves the other.
std::int32_t SeparateOwn(IPColourRef* ref) {
    if (!ref->own) {
        return 0;
    }
    IPColour* own = ipDocNewColour(ref->document);
    if (!own) {
        return MVT_ERR_MEMORY;
    }
    *own = *ref->own;
    ref->own = own;
    return 0;
}

// A copy of the text record from the page's chain, unlinked, with its own decoration and
// private colours.
IPVisText* CopyText(IPPage* page, const IPVisText* text) {
    auto* copy =
        reinterpret_cast<IPVisText*>(ipVisNew(page->chain, IPVIS_TEXT, text->vis.ocMembership));
    if (!copy) {
        return nullptr;
    }
    *copy = *text;
    copy->vis.next = nullptr;
    copy->vis.previous = nullptr;
    copy->vis.parent = nullptr;
    copy->vis.objectId = ipGlobalNextObjectId();
    copy->glyphRun = nullptr;
    if (text->decoration) {
        copy->decoration = ipDecorationCopy(page->chain, text->decoration);
        if (!copy->decoration) {
            return nullptr;
        }
    }
    if (SeparateOwn(&copy->fill) != 0 || SeparateOwn(&copy->stroke) != 0) {
        return nullptr;
    }
    return copy;
}

void MoveCorner(MvtPoint* p, float dx, float dy) {
    p->x += dx;
    p->y += dy;
}

void PlaceFromGlyphs(IPVisText* text) {
    if (text->glyphs && text->glyphs->count > 0) {
        const IPGlyph& first = ipstringGlyphs(text->glyphs)[0];
        text->matrix.e = first.x0;
        text->matrix.f = first.y0;
    }
    quadBounds(&text->vis.bounds, &text->vis.quad);
}

IPVisText* AsText(IPVis* o) {
    return o && o->kind == IPVIS_TEXT ? reinterpret_cast<IPVisText*>(o) : nullptr;
}

IPVisText* LastChar(const IPTextLine* line) {
    return line && line->count > 0 ? line->chars[line->count - 1] : nullptr;
}

// Announces a change of the line at the character to the document's undo store, which records
// it while recording is on. Gives 0 or the store's error code.
std::int32_t AnnounceChange(IPTextLine* line, IPVisText* c, std::int32_t kind, std::int32_t index) {
    IPPage* page = line->page;
    IPDoc* document = page ? page->document : nullptr;
    if (!document) {
        return 0;
    }
    const IPUndoTextLineChange change{kind, line, index};
    return ipTLUndoSave(document->undo, &c->vis, &change, std::int32_t(sizeof change),
                        kIPUndoTextLine, page->pageIndex);
}

// The matrix of a fresh character of the size at (x, y), upright on the page as it is shown:
// turned by the page's rotation.
IPMatrix TurnedByPage(const IPPage* page, float size, float x, float y) {
    switch (page->geometry.rotation) {
        case 1:
            return IPMatrix{0, size, -size, 0, x, y};
        case 2:
            return IPMatrix{-size, 0, 0, -size, x, y};
        case 3:
            return IPMatrix{0, -size, size, 0, x, y};
        default:
            return IPMatrix{size, 0, 0, size, x, y};
    }
}

bool IsEndMarker(const IPVisText* c) {
    return ipCharIsMarkerCode(c, kIPMarkParagraph) || ipCharIsMarkerCode(c, kIPMarkParagraphEnd) ||
           ipCharIsMarkerCode(c, kIPMarkLineBreak);
}

// A marker after which the text goes on on the next line: a line break or a paragraph end.
bool EndsLineHere(const IPVisText* c) {
    return ipCharIsMarkerCode(c, kIPMarkParagraphEnd) || ipCharIsMarkerCode(c, kIPMarkLineBreak);
}

// Two pen positions this close are one: glyphs placed by a content's operators and by the
// engine's advances differ by rounding only.
constexpr float kSamePlace = 0.05f;

MvtPoint StartOf(const IPVisText* c) {
    return MvtPoint{c->matrix.e, c->matrix.f};
}

// Where a character that follows c without a gap starts.
MvtPoint PenAfter(IPVisText* c) {
    IPMatrix pen = c->matrix;
    ipTextPlaceGlyphs(c, &pen);
    return MvtPoint{pen.e, pen.f};
}

bool SamePlace(const MvtPoint& a, const MvtPoint& b) {
    return std::fabs(a.x - b.x) < kSamePlace && std::fabs(a.y - b.y) < kSamePlace;
}

// Whether c goes on from `before`, which ended at `end`: shown by the same operator of the
// content (its offsets in a TJ array, its word spacing, are its own), or starting where `before`
// ended. A run placed apart on the baseline by its own text move does not.
bool GoesOn(const IPVisText* before, const MvtPoint& end, const IPVisText* c) {
    return c->vis.sourceStream == before->vis.sourceStream || SamePlace(StartOf(c), end);
}

// The largest gap, in sizes of the run, that an edit keeps before a run placed apart that it
// pushes along: about a word space.
constexpr float kPushedGap = 0.3f;

// Moves the characters of the line from `from` on that the edit moves, so that the line does
// not overprint itself. `end` is where the text before them ended before the edit and `target`
// where it ends now; `goesOn` says whether the first of them went on from the edit. The text
// that goes on from the edit (shown by the same operator, starting where the text before it
// ended, or moved to the line's start by a break with it) moves by the change of advance, so
// that every gap (TJ offsets, justification) stays as it was. A run placed apart stays where it
// is while the text before it ends short of it; text that would reach it pushes it along by
// what is needed to keep its gap, or a word space when its gap was wider, and what goes on
// from it moves with it. Text typed in the place of deleted text that ended at `filled` falls
// short of it by a gap that the run apart did not have: it is not counted.
void ShiftRunAfter(IPTextLine* line, std::int32_t from, bool goesOn, MvtPoint end,
                   const MvtPoint& target, const MvtPoint* filled) {
    if (from >= line->count) {
        return;
    }
    const IPMatrix& m = line->chars[from]->matrix;
    const float length = std::hypot(m.a, m.b);
    const MvtPoint along = length > 0 ? MvtPoint{m.a / length, m.b / length} : MvtPoint{1, 0};
    const auto alongOf = [&](const MvtPoint& p, const MvtPoint& q) {
        return (p.x - q.x) * along.x + (p.y - q.y) * along.y;
    };
    MvtPoint reached = target;  // where the text before the character ends now
    float shortfall = filled ? std::max(0.0f, alongOf(*filled, end)) : 0.0f;
    float dx = 0;
    float dy = 0;
    const IPVisText* before = nullptr;
    for (std::int32_t k = from; k < line->count; ++k) {
        IPVisText* c = line->chars[k];
        const MvtPoint start = StartOf(c);
        const bool continues = k < line->movedEnd || (before ? GoesOn(before, end, c) : goesOn);
        if (continues && !before) {
            const MvtPoint gap =
                SamePlace(start, end) ? MvtPoint{0, 0} : MvtPoint{start.x - end.x, start.y - end.y};
            dx = target.x + gap.x - start.x;
            dy = target.y + gap.y - start.y;
        } else if (!continues) {
            const float gap = alongOf(start, end) - shortfall;
            const float kept = std::min(gap, kPushedGap * c->renderSize);
            const float needed = alongOf(reached, start) + kept;
            if (needed <= kSamePlace) {
                break;
            }
            shortfall = 0;
            dx = along.x * needed;
            dy = along.y * needed;
        }
        end = PenAfter(c);  // where it ends before it moves
        ipTextMoveBy(c, dx, dy);
        reached = PenAfter(c);
        before = c;
    }
}

// How much the kerns inside the characters of the line from `index` tightened them: the
// lengths by which each started before the one before it ended, which typed letters lack.
float KernsWithin(IPTextLine* line, std::int32_t index, std::int32_t count) {
    float kerns = 0;
    for (std::int32_t k = index + 1; k < index + count; ++k) {
        IPVisText* before = line->chars[k - 1];
        const IPVisText* c = line->chars[k];
        if (ipCharIsMarker(before) || ipCharIsMarker(c)) {
            continue;
        }
        const MvtPoint end = PenAfter(before);
        const float length = std::hypot(before->matrix.a, before->matrix.b);
        if (length > 0) {
            const MvtPoint start = StartOf(c);
            const float over =
                ((end.x - start.x) * before->matrix.a + (end.y - start.y) * before->matrix.b) /
                length;
            kerns += std::max(0.0f, over);
        }
    }
    return kerns;
}

// Whether the line holds only markers from the index on.
bool OnlyMarkersFrom(const IPTextLine* line, std::int32_t index) {
    for (std::int32_t k = index; k < line->count; ++k) {
        if (!ipCharIsMarker(line->chars[k])) {
            return false;
        }
    }
    return true;
}

// After a line break or a paragraph end at the index, what follows it on the line goes to a new
// line of the galley after it, at that line's left edge with its own gaps kept: the characters
// after it, and with `always` also the markers alone that close the line. Gives 0 or an engine
// error code.
std::int32_t BreakAfter(IPLineEdit& edit, std::int32_t index, bool always) {
    IPTextLine* const line = edit.line;
    if (index + 1 > line->count ||
        (!always && OnlyMarkersFrom(line, index + 1) && !ipTLRowGoesOn(edit, index + 1))) {
        return 0;
    }
    IPTextLine* next = ipTLAddLineAfter(edit, index + 1);
    if (!next) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    // The characters join the new line before they leave this one: a failed insertion leaves
    // every one of them on this line only, where it was, and the new line empty.
    for (std::int32_t k = index + 1; k < line->count; ++k) {
        if (const std::int32_t status = ipTLArrayInsert(next, next->count, line->chars[k])) {
            ipTLArrayTruncate(next, 0);
            return status;
        }
    }
    next->movedEnd = next->count;
    const MvtPoint from = next->count > 0 ? StartOf(next->chars[0]) : next->origin;
    const float dx = next->origin.x - from.x;
    const float dy = next->origin.y - from.y;
    for (std::int32_t k = 0; k < next->count; ++k) {
        ipTextMoveBy(next->chars[k], dx, dy);
    }
    ipTLArrayTruncate(line, index + 1);
    line->replaced = nullptr;
    ipTLLayout(line);
    ipTLLayout(next);
    next->dirty = 1;
    next->needsLayout = 1;
    return 0;
}

}  // namespace

PDF::MvtFont* ipDocPlaceholderFont(IPDoc* document) {
    for (PDF::MvtFont* font = document ? document->fonts : nullptr; font; font = font->next) {
        if (font->synthetic) {
            return font;
        }
    }
    PDF::MvtFont* font = ipMvtFontNew(document, nullptr);
    if (font) {
        ipDocAddFont(document, font);
    }
    return font;
}

std::int32_t ipTextSplit(IPPage* page, IPVisText* text, std::int32_t k) {
    const std::int32_t count = ipCharGlyphCount(text);
    if (!page || !text || k <= 0 || k >= count) {
        mvtTrace("iptextedit", 109, "ipTextSplit", "*** Bogus split text?\n");
        return 0;
    }
    IPGlyph* cells = ipstringGlyphs(text->glyphs);
    const std::int32_t from = cells[k].code == kIPBreakMarker ? k + 1 : k;
    if (from >= count) {
        // A marker that ends the object leaves nothing to split off.
        cells[k].code = kIPSpentBreak;
        return 0;
    }
    IPVisText* copy = CopyText(page, text);
    IPString* tail = copy ? NewGlyphs(page->chain, std::uint32_t(count - from)) : nullptr;
    if (!tail) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    std::memcpy(ipstringGlyphs(tail), cells + from, sizeof(IPGlyph) * std::size_t(count - from));
    copy->glyphs = tail;
    const IPGlyph& last = cells[count - 1];
    const float backX = last.x1 - cells[k].x0;
    const float backY = last.y1 - cells[k].y0;
    MoveCorner(&text->vis.quad.p[2], -backX, -backY);
    MoveCorner(&text->vis.quad.p[3], -backX, -backY);
    const IPGlyph& copyFirst = ipstringGlyphs(tail)[0];
    const float forwardX = copyFirst.x0 - cells[0].x0;
    const float forwardY = copyFirst.y0 - cells[0].y0;
    MoveCorner(&copy->vis.quad.p[0], forwardX, forwardY);
    MoveCorner(&copy->vis.quad.p[1], forwardX, forwardY);
    text->glyphs->count = std::uint32_t(k);
    PlaceFromGlyphs(text);
    PlaceFromGlyphs(copy);
    IPVis* after = text->vis.next;
    ipVisInsertBetween(&text->vis, &copy->vis, after);
    if (page->tail == &text->vis) {
        page->tail = &copy->vis;
    }
    return 0;
}

std::int32_t ipTextSplitAtMarkers(IPPage* page) {
    for (IPVis* o = page ? page->root.firstChild : nullptr; o; o = ipVisNextInOrder(o)) {
        IPVisText* text = AsText(o);
        const std::int32_t count = ipCharGlyphCount(text);
        if (count == 0) {
            continue;
        }
        IPGlyph* cells = ipstringGlyphs(text->glyphs);
        if (cells[0].code == kIPBreakMarker) {
            cells[0].code = kIPSpentBreak;
            continue;
        }
        for (std::int32_t k = 1; k < count; ++k) {
            if (cells[k].code != kIPBreakMarker) {
                continue;
            }
            if (k == count - 1) {
                cells[k].code = kIPSpentBreak;
            } else if (const std::int32_t status = ipTextSplit(page, text, k)) {
                return status;
            }
            break;
        }
    }
    return 0;
}

IPVisText* ipPageNewChar(IPPage* page, std::int32_t code, SDF::Obj* style, PDF::MvtFont* font,
                         float size, float x, float y) {
    if (!page) {
        return nullptr;
    }
    IPDoc* document = page->document;
    if (code >= 32 && font && !font->synthetic && ipMvtFontDict(font)) {
        const std::int32_t mapped = ipFontUnicodeToCode(font, std::uint32_t(code), 0);
        if (mapped != -1) {
            code = mapped;
        }
    }
    auto* c = reinterpret_cast<IPVisText*>(
        ipVisNew(page->chain, IPVIS_TEXT, ipParserCurrentOC(page->parser)));
    IPString* glyphs = c ? NewGlyphs(page->chain, 1) : nullptr;
    if (!glyphs) {
        return nullptr;
    }
    c->vis.objectId = ipGlobalNextObjectId();
    c->horizontalScaling = 100;
    c->fontSize = size;
    c->renderSize = size;
    c->baseSize = size;
    c->font = font;
    c->matrix = TurnedByPage(page, size, x, y);
    IPColour fill;
    ipColourReset(&fill);
    if (code >= 32) {
        c->vis.style = nullptr;
        if (font && font->synthetic && code != kIPSyntheticSpace) {
            if (IPColour* styled = ipStyleGetColour(document, style, "Fill")) {
                fill = *styled;
            }
        }
    } else {
        c->font = ipDocPlaceholderFont(document);
        if (code == kIPMarkParagraph || code == kIPMarkParagraphEnd) {
            c->vis.style = ipStylePrivateCopy(document, style);
        }
    }
    if (ipDocInternColour(&c->fill, document, &fill) != 0 ||
        ipDocInternColour(&c->stroke, document, &fill) != 0) {
        return nullptr;
    }
    IPGlyph& g = ipstringGlyphs(glyphs)[0];
    g.code = g.code2 = static_cast<std::uint16_t>(code);
    c->glyphs = glyphs;
    ipTextPlaceGlyphs(c, nullptr);
    return c;
}

std::int32_t ipTLInsertObject(IPTextLine* line, std::int32_t index, IPVisText* c) {
    if (!line || !c) {
        return 0;
    }
    if (index < 0 || index > line->count) {
        index = line->count;
    }
    // What the steps of the insertion work out about the page, once for all of them.
    IPLineEdit edit(line);
    // A break that moves text to a new line fails, changing nothing, when the page has no room
    // for that line.
    if (EndsLineHere(c) && (!OnlyMarkersFrom(line, index) || ipTLRowGoesOn(edit, index)) &&
        !ipTLRoomForLineAfter(edit, index)) {
        mvtSetError("iptextedit", 372, MVT_ERR_RANGE, "No room for a new line on the page");
        return MVT_ERR_RANGE;
    }
    const bool wasEmpty = line->count == 0;
    IPVisText* oldFirst = wasEmpty ? nullptr : line->chars[0];
    // The first character typed in the place of deleted ones starts where they started, so that
    // the gap before them stays; the rest follow it.
    const bool replacing = line->replaced && index == line->replacedIndex;
    const bool reflow = line->page && line->page->document && line->page->document->reflowOnInsert;
    // Where the text ended before the edit, and how far it may reach without coming nearer a
    // run placed apart than it was: before the deletion whose place it fills, too, with the
    // kerns of the deleted text, which typed letters lack.
    const float endNow = reflow ? ipTLTextEnd(line) : 0.0f;
    const bool filling = reflow && line->replaced;
    const float endBefore = filling ? std::max(endNow, line->replacedLineEnd) : endNow;
    const float reachBefore = filling ? std::max(endNow, line->replacedReach) : endNow;
    const float apart = reflow ? ipTLApartAfter(edit, reachBefore) : FLT_MAX;
    // Where the characters after the index start, to take the insertion back.
    std::vector<MvtPoint> starts;
    for (std::int32_t k = index; apart < FLT_MAX && k < line->count; ++k) {
        starts.push_back(StartOf(line->chars[k]));
    }
    const std::int32_t movedEnd = line->movedEnd;
    if (const std::int32_t status = ipTLArrayInsert(line, index, c)) {
        return status;
    }
    MvtPoint pen = StartOf(c);
    if (replacing && line->replacedTyped == 0) {
        pen = StartOf(line->replaced);
    } else if (index > 0) {
        pen = PenAfter(line->chars[index - 1]);
    }
    c->matrix.e = pen.x;
    c->matrix.f = pen.y;
    const MvtPoint end = PenAfter(c);
    if (line->page && line->page->document && line->page->document->reflowOnInsert &&
        index + 1 < line->count) {
        // The characters after it that went on from the pen move by its advance: in the place
        // of deleted text, those that went on from it; else those that went on from the
        // character before, or that the same operator shows.
        IPVisText* after = line->chars[index + 1];
        bool goesOn = after->vis.sourceStream == c->vis.sourceStream;
        if (replacing) {
            goesOn = line->replacedGoesOn != 0;
        } else if (index > 0) {
            goesOn = goesOn || GoesOn(line->chars[index - 1], pen, after);
        } else {
            goesOn = goesOn || SamePlace(StartOf(after), pen);
        }
        ShiftRunAfter(line, index + 1, goesOn, pen, end, replacing ? &line->replacedEnd : nullptr);
    }
    // Text that would run into a table's next cell or the next column is refused, never
    // overprinted: the characters after it go back and it leaves the line. Text that reaches no
    // further than it did before the edit is never refused.
    const float endAfter = apart < FLT_MAX ? ipTLTextEnd(line) : 0.0f;
    if (apart < FLT_MAX && endAfter > reachBefore + kSamePlace &&
        endAfter > apart - kIPRowGap * c->renderSize) {
        for (std::size_t k = 0; k < starts.size(); ++k) {
            IPVisText* moved = line->chars[index + 1 + std::int32_t(k)];
            ipTextMoveBy(moved, starts[k].x - moved->matrix.e, starts[k].y - moved->matrix.f);
        }
        std::memmove(line->chars + index, line->chars + index + 1,
                     sizeof(IPVisText*) * std::size_t(line->count - index - 1));
        ipTLArrayTruncate(line, line->count - 1);
        line->movedEnd = movedEnd;
        ipTLLayout(line);
        mvtSetError("iptextedit", 373, MVT_ERR_RANGE,
                    "No room for the text before the next column");
        return MVT_ERR_RANGE;
    }
    if (reflow && !EndsLineHere(c)) {
        ipTLPushRowAfter(edit, endBefore);
    }
    if (replacing) {
        ++line->replacedIndex;
        ++line->replacedTyped;
    } else {
        line->replaced = nullptr;
    }
    IPPage* page = line->page;
    if (index > 0) {
        IPVisText* previous = line->chars[index - 1];
        ipVisInsertBetween(&previous->vis, &c->vis, previous->vis.next);
    } else if (!wasEmpty) {
        ipVisInsert(page, nullptr, &c->vis, &oldFirst->vis);
    } else if (line->next && line->next->count > 0 && line->next->page == page) {
        ipVisInsert(page, nullptr, &c->vis, &line->next->chars[0]->vis);
    } else if (line->previous && LastChar(line->previous) && line->previous->page == page) {
        IPVisText* anchor = LastChar(line->previous);
        ipVisInsertBetween(&anchor->vis, &c->vis, anchor->vis.next);
    } else if (line->galley) {
        ipGroupInsertFirstChild(line->galley, &c->vis);
    } else {
        ipPageAppendObject(page, &c->vis);
    }
    ipTLLayout(line);
    line->dirty = 1;
    line->needsLayout = 1;
    ipVisMarkGalleysChanged(&c->vis);
    std::int32_t status = AnnounceChange(line, c, kIPUndoInsertion, index);
    if (status == 0 && EndsLineHere(c)) {
        status = BreakAfter(edit, index, false);
    }
    return status;
}

std::int32_t ipTLInsertBreak(IPTextLine* line, std::uint16_t code) {
    if (!line) {
        return 0;
    }
    IPVisText* last = LastChar(line);
    IPDoc* document = line->page ? line->page->document : nullptr;
    if ((code == kIPMarkParagraph || code == kIPMarkParagraphEnd) && IsEndMarker(last)) {
        ipstringGlyphs(last->glyphs)[0].code = code;
        if (code == kIPMarkParagraphEnd) {
            SDF::Obj* style = ipTLGetParagraphStyle(line, nullptr);
            if (style) {
                last->vis.style = ipStylePrivateCopy(document, style);
            }
        }
        line->dirty = 1;
        line->needsLayout = 1;
        return 0;
    }
    const MvtPoint at = line->count > 0 ? MvtPoint{last->matrix.e, last->matrix.f} : line->origin;
    const float size = line->count > 0 ? last->renderSize : (line->maxSize ? line->maxSize : 12);
    SDF::Obj* style = ipTLGetParagraphStyle(line, nullptr);
    IPVisText* marker = ipPageNewChar(line->page, code, style, nullptr, size, at.x, at.y);
    if (!marker) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    const std::int32_t index = IsEndMarker(last) ? line->count - 1 : line->count;
    return ipTLInsertObject(line, index, marker);
}

std::int32_t ipTLDeleteRange(IPTextLine* line, std::int32_t index, std::int32_t count) {
    if (!line || index < 0 || index >= line->count || count <= 0) {
        return 0;
    }
    count = std::min(count, line->count - index);
    // The characters after the range close up from where its first character started.
    const MvtPoint start = StartOf(line->chars[index]);
    IPVisText* last = line->chars[index + count - 1];
    const MvtPoint end = PenAfter(last);
    // How far the text reached before, which typing in the deletion's place may reach again
    // without coming nearer a run placed apart after the line than it was.
    const float lineEnd = ipTLTextEnd(line);
    const float reach = lineEnd + KernsWithin(line, index, count);
    line->replacedLineEnd = line->replaced ? std::max(line->replacedLineEnd, lineEnd) : lineEnd;
    line->replacedReach = line->replaced ? std::max(line->replacedReach, reach) : reach;
    IPVisText* replaced = nullptr;
    std::int32_t status = 0;
    for (std::int32_t i = index; i < index + count; ++i) {
        IPVisText* c = line->chars[i];
        if (!replaced && !ipCharIsMarker(c)) {
            replaced = c;
        }
        ipVisMarkGalleysChanged(&c->vis);
        ipVisUnlink(line->page, &c->vis, 1);
        const std::int32_t announced = AnnounceChange(line, c, kIPUndoDeletion, i);
        status = status ? status : announced;
    }
    std::memmove(line->chars + index, line->chars + index + count,
                 sizeof(IPVisText*) * std::size_t(line->count - index - count));
    line->movedEnd -= std::max(0, std::min(line->movedEnd, index + count) - index);
    ipTLArrayTruncate(line, line->count - count);
    line->replacedGoesOn = index < line->count && GoesOn(last, end, line->chars[index]);
    if (ipDocReflowOnInsert(line->page ? line->page->document : nullptr)) {
        ShiftRunAfter(line, index, line->replacedGoesOn, end, start, nullptr);
    }
    line->replacedEnd = end;
    line->replaced = replaced;
    line->replacedIndex = index;
    line->replacedTyped = 0;
    ipTLLayout(line);
    line->dirty = 1;
    line->needsLayout = 1;
    return status;
}

namespace {

constexpr std::uint32_t kUnicodeFlag = 1u << 9;
constexpr std::uint32_t kSkippedFlag = 1u << 11;
constexpr std::int32_t kLeftToRightMark = 8206;
constexpr std::int32_t kRightToLeftMark = 8207;
constexpr std::size_t kMaxFallbackName = 128;
constexpr std::int32_t kMaxExpansionDepth = 4;

std::int32_t StatusOf(PDF::MvtFont* font, std::uint16_t code) {
    return font ? ipFontGlyphStatus(font, code) : 2;
}

std::int32_t SmartQuote(IPTextLine* line, std::int32_t index, std::int32_t ch,
                        const IPVisText* templateChar) {
    if ((ch != 34 && ch != 39) || !ipGlobalSwitch(IP_SWITCH_SMART_QUOTES)) {
        return ch;
    }
    if (ipDocHasRightToLeftText(line)) {
        mvtTrace("iptextedit", 402, "ipTLInsertChar", "Ignoring SmartQuote request due to BIDI\n");
        return ch;
    }
    const std::int32_t opening = ch == 34 ? 8220 : 8216;
    const std::int32_t closing = ch == 34 ? 8221 : 8217;
    const std::int32_t context = ipGlobalSwitch(IP_SWITCH_QUOTE_CONTEXT);
    if (context) {
        return istrIsSpace(static_cast<ichar>(context)) ? opening : closing;
    }
    IPTextLine* before = nullptr;
    std::int32_t at = 0;
    ipTLStepBack(&before, &at, line, index);
    const std::int32_t previous = before ? ipTLGetUnicode(before, at) : 32;
    return templateChar && istrIsSpace(static_cast<ichar>(previous)) ? opening : closing;
}

// A template when the position has none: the last plain character of the earlier lines, else
// the first character of the first line.
IPVisText* FallbackTemplate(IPTextLine* line) {
    for (IPTextLine* l = line ? line->previous : nullptr; l; l = l->previous) {
        for (std::int32_t i = l->count - 1; i >= 0; --i) {
            if (!ipCharIsMarker(l->chars[i])) {
                return l->chars[i];
            }
        }
    }
    IPTextLine* first = ipTLFirstLine(line);
    return first && first->count > 0 ? first->chars[0] : nullptr;
}

// Whether the character typed at the index is the one a deletion took out there, the template,
// in its font, which shows its glyph but maps its Unicode value to no code: a character beyond
// U+FFFF, read as its first UTF-16 unit, or one the font's Unicode map gives no way back to. It
// then takes that glyph again rather than a code the font does not have.
bool TypedBack(const IPTextLine* line, std::int32_t index, IPVisText* templateChar,
               PDF::MvtFont* font, std::int32_t ch) {
    return templateChar && templateChar == line->replaced && index == line->replacedIndex && font &&
           templateChar->font == font && ipCharGlyphUnicode(templateChar, 0) == ch &&
           StatusOf(font, ipCharGlyphCode(templateChar, 0)) != 0;
}

// The character made with the font that shows it, the fallback, or by the missing-glyph rules.
std::int32_t InsertOne(IPTextLine* line, std::int32_t index, std::int32_t ch, PDF::MvtFont* font,
                       float size, const IPColour* fill, const IPColour* stroke,
                       std::int32_t depth) {
    IPDoc* document = line->page ? line->page->document : nullptr;
    IPVisText* first = nullptr;
    IPVisText* templateChar = ipTLReferenceChar(line, index, &first);
    if (!templateChar) {
        templateChar = FallbackTemplate(line);
    }
    if (!fill && !stroke && (!templateChar || ipCharIsMarker(templateChar))) {
        SDF::Obj* style = ipTLGetParagraphStyle(line, nullptr);
        fill = ipStyleGetColour(document, style, "Fill");
        stroke = ipStyleGetColour(document, style, "Stroke");
    }
    // A template that stands in for a font which lacks its letter passes on the font it stands
    // for: the letters after a comma set in a system font go on in the page's font.
    if (!font && templateChar) {
        font = templateChar->standsFor ? templateChar->standsFor : templateChar->font;
    }
    if (ch >= 0) {
        ch = SmartQuote(line, index, ch, templateChar);
    }
    PDF::MvtFont* chosen = ch > 31 ? ipTLFindFontForChar(line, index, font, ch) : font;
    if (chosen == font && (!font || font->synthetic)) {
        float atSize = 0;
        chosen = ipTLFontAt(line, index, nullptr, &atSize);
    }
    if (chosen && chosen->synthetic) {
        chosen = nullptr;
    }
    // The font the letter is asked in: the given or the template's, else the one at the place.
    PDF::MvtFont* const asked = font && !font->synthetic ? font : chosen;
    const std::int32_t savedEntry = ipGlobalUnicodeEntry();
    PDF::MvtFont* used = chosen;
    std::int32_t code = ch;
    if (ch > 31 && ch != kIPSyntheticSpace) {
        if (chosen && ipFontHasChar(chosen, std::uint32_t(ch)) == 0) {
            ipGlobalSetUnicodeEntry(0);
        } else if (TypedBack(line, index, templateChar, chosen, ch)) {
            code = -1;  // the deleted character's own glyph
            ipGlobalSetUnicodeEntry(0);
        } else if (PDF::MvtFont* fallback = ipDocFontForChar(document, chosen, std::uint32_t(ch))) {
            used = fallback;
            ipGlobalSetUnicodeEntry(0);
        } else if (ch == 32) {
            code = kIPSyntheticSpace;
        } else if (const char* expansion = depth < kMaxExpansionDepth
                                               ? istrCharExpansion(static_cast<ichar>(ch))
                                               : nullptr) {
            for (std::int32_t k = 0; expansion[k]; ++k) {
                const std::int32_t status =
                    InsertOne(line, index + k, static_cast<std::uint8_t>(expansion[k]), font, size,
                              fill, stroke, depth + 1);
                if (status != 0) {
                    return status;
                }
            }
            return 0;
        } else {
            ipGlobalSetMissingGlyph(1);
            ipGlobalSetUnicodeEntry(1);
        }
    }
    IPVisText* c = ipTLMakeChar(line, templateChar, code, used ? used : font, fill, stroke);
    ipGlobalSetUnicodeEntry(savedEntry);
    if (!c) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    // A letter set in another font than the one asked (another subset or style of it on the
    // page, or a face of the providers) keeps the font it stands for.
    if (ch > 31 && code != kIPSyntheticSpace && asked && c->font != asked) {
        c->standsFor = asked;
        char name[kMaxFallbackName + 1] = {};
        if (ipFontGetName(asked, name, sizeof name)) {
            c->fallbackFontName = mvtChainStrdup(line->page->chain, name);
        }
    }
    if ((code == 32 || code == kIPSyntheticSpace) && templateChar) {
        templateChar->charSpacing = 0;
        templateChar->wordSpacing = 0;
    }
    if (index == 0) {
        c->matrix.e = line->origin.x;
    }
    c->matrix.f = line->origin.y;
    if (code == kIPMarkParagraphEnd) {
        ipTLMarkLayout(line->next);
    }
    if (size > 0.0005f) {
        ipCharScaleTo(c, size);
        c->baseSize = c->renderSize;
    }
    const std::int32_t status = ipTLInsertObject(line, index, c);
    if (status == 0) {
        ipGlobalSetCharInsertCount(ipGlobalCharInsertCount() + 1);
    }
    return status;
}

}  // namespace

IPVisText* ipTLMakeChar(IPTextLine* line, IPVisText* templateChar, std::int32_t ch,
                        PDF::MvtFont* font, const IPColour* fill, const IPColour* stroke) {
    if (!line || !line->page) {
        return nullptr;
    }
    std::int32_t code = ch;
    std::int32_t requested = ch;
    std::int32_t unicode = 0;
    if (ch == -1) {
        code = ipCharIsTab(templateChar) ? kIPMarkTab : ipCharGlyphCode(templateChar, 0);
        requested = ipGlobalUnicodeEntry() ? code : -1;
    } else if (ch > 31 && ch != kIPSyntheticSpace) {
        if (ipGlobalUnicodeEntry()) {
            unicode = 1;
        } else {
            if (!font || font->synthetic) {
                // The placeholder font shows no text: the paragraph's font takes the character.
                IPDoc* document = line->page->document;
                font = ipStyleGetFont(document, ipTLGetParagraphStyle(line, nullptr), 1);
            }
            if (font && !font->synthetic) {
                code = ipFontUnicodeToCode(font, std::uint32_t(ch), 0);
                if (code == -1) {
                    mvtSetError("iptextedit", 455, MVT_ERR_RANGE, "Char not available in font");
                    return nullptr;
                }
            }
        }
    }
    IPVisText* c = nullptr;
    if (templateChar) {
        c = ipTLCloneChar(line, templateChar, requested, font, fill, stroke,
                          static_cast<std::uint16_t>(code), unicode);
    } else {
        // A fresh character takes the Unicode value, which it maps itself; its glyph is then
        // the code chosen here.
        const float size = line->maxSize > 0 ? line->maxSize : 12;
        c = ipPageNewChar(line->page, ch > 31 ? ch : code, ipTLGetParagraphStyle(line, nullptr),
                          font, size, line->origin.x, line->origin.y);
        if (c) {
            IPGlyph& g = ipstringGlyphs(c->glyphs)[0];
            g.code = g.code2 = static_cast<std::uint16_t>(code);
            ipTextPlaceGlyphs(c, nullptr);
        }
        if (c && (fill || stroke)) {
            IPDoc* document = line->page->document;
            if (fill) {
                ipDocInternColour(&c->fill, document, fill);
            }
            if (stroke) {
                ipDocInternColour(&c->stroke, document, stroke);
            }
            ipCharSetRenderMode(c, fill && stroke ? 2 : fill ? 0 : 1);
        }
    }
    if (c) {
        ipDocSetTextUnicode(line->page->document, c, unicode);
    }
    return c;
}

namespace {

// The font's descriptor: its own, else its descendant's.
SDF::Obj* DescriptorOf(const PDF::MvtFont* font) {
    SDF::Obj* dict = ipMvtFontDict(font);
    if (SDF::Obj* own = ipPdfGet(dict, "FontDescriptor")) {
        return own;
    }
    return ipPdfGet(ipPdfArrayGet(ipPdfGet(dict, "DescendantFonts"), 0), "FontDescriptor");
}

// The font's embedded program (a Type 3 font's glyph procedures); none for a font not embedded.
SDF::Obj* ProgramOf(const PDF::MvtFont* font) {
    SDF::Obj* descriptor = DescriptorOf(font);
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        if (SDF::Obj* program = ipPdfGet(descriptor, key)) {
            return program;
        }
    }
    return ipPdfGet(ipMvtFontDict(font), "CharProcs");
}

std::string BaseNameOf(const PDF::MvtFont* font) {
    char name[512] = {};
    return ipFontGetName(font, name, sizeof name) ? std::string(name) : std::string();
}

// The name without a subset's tag (six capitals and a plus sign).
std::string WithoutSubsetTag(const std::string& name) {
    if (name.size() > 7 && name[6] == '+' &&
        std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) {
        return name.substr(7);
    }
    return name;
}

// One font: the same font object, or the same base name with the same embedded program (or
// neither embedded), whose codes show the same glyphs.
bool SameFont(const PDF::MvtFont* a, const PDF::MvtFont* b) {
    if (a == b) {
        return true;
    }
    const std::string name = BaseNameOf(a);
    return !name.empty() && name == BaseNameOf(b) && ProgramOf(a) == ProgramOf(b);
}

// One face in two fonts, two subsets of it perhaps: the same base name without the subset tag,
// and descriptors that agree on what makes a face (its weight, slant, pitch and serifs).
bool SameFace(const PDF::MvtFont* a, const PDF::MvtFont* b) {
    const std::string name = WithoutSubsetTag(BaseNameOf(a));
    if (name.empty() || name != WithoutSubsetTag(BaseNameOf(b))) {
        return false;
    }
    const SDF::Obj* da = DescriptorOf(a);
    const SDF::Obj* db = DescriptorOf(b);
    if (!da || !db) {
        return !da && !db;
    }
    // FixedPitch, Serif, Italic and ForceBold.
    constexpr std::int32_t kFaceFlags = 1 | 2 | 64 | 0x40000;
    const auto number = [](const SDF::Obj* d, const char* key) {
        return ipPdfGetReal(ipPdfDictGetNumber(d, key));
    };
    return (ipPdfGetInt(ipPdfGet(da, "Flags")) & kFaceFlags) ==
               (ipPdfGetInt(ipPdfGet(db, "Flags")) & kFaceFlags) &&
           number(da, "ItalicAngle") == number(db, "ItalicAngle") &&
           number(da, "FontWeight") == number(db, "FontWeight") &&
           number(da, "StemV") == number(db, "StemV");
}

// The family part of a base name: without the subset tag, up to its style (after a hyphen or a
// comma), without a closing "PSMT", "MT" or "PS" ("TimesNewRomanPS-ItalicMT" and
// "TimesNewRomanPSMT" give "TimesNewRoman", "Foo,Bold" gives "Foo").
std::string FamilyOf(const std::string& name) {
    std::string family = WithoutSubsetTag(name);
    family = family.substr(0, family.find_first_of("-,"));
    for (const char* end : {"PSMT", "MT", "PS"}) {
        const std::size_t n = std::strlen(end);
        if (family.size() > n && family.compare(family.size() - n, n, end) == 0) {
            family.resize(family.size() - n);
            break;
        }
    }
    return family;
}

bool NameHas(const std::string& name, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return mvtStristr(name.c_str(), word) != nullptr; });
}

// How far the styles of two fonts of one family lie apart: 2 for another slant, 1 for another
// weight, by their descriptors' flags, angle and weight and by their names.
std::int32_t StyleDistance(const PDF::MvtFont* a, const PDF::MvtFont* b) {
    const auto style = [](const PDF::MvtFont* font, bool* italic, bool* bold) {
        const SDF::Obj* d = DescriptorOf(font);
        const std::int32_t flags = ipPdfGetInt(ipPdfGet(d, "Flags"));
        const std::string name = WithoutSubsetTag(BaseNameOf(font));
        *italic = (flags & 64) != 0 || ipPdfGetReal(ipPdfDictGetNumber(d, "ItalicAngle")) != 0 ||
                  NameHas(name, {"Italic", "Oblique"});
        *bold = (flags & 0x40000) != 0 ||
                ipPdfGetReal(ipPdfDictGetNumber(d, "FontWeight")) >= 600 ||
                NameHas(name, {"Bold", "Black", "Heavy"});
    };
    bool italicA = false, boldA = false, italicB = false, boldB = false;
    style(a, &italicA, &boldA);
    style(b, &italicB, &boldB);
    return (italicA != italicB ? 2 : 0) + (boldA != boldB ? 1 : 0);
}

// Whether the font shows the character (as ipFontHasChar tells, without raising an error).
bool Shows(PDF::MvtFont* font, std::int32_t ch) {
    return ipFontUnicodeToCode(font, std::uint32_t(ch), 0) >= 0;
}

}  // namespace

PDF::MvtFont* ipTLFindFontForChar(IPTextLine* line, std::int32_t index, PDF::MvtFont* font,
                                  std::int32_t ch) {
    if (!font || font->synthetic || ipPdfGet(ipMvtFontDict(font), "OffDisc")) {
        return font;
    }
    if (Shows(font, ch)) {
        return font;
    }
    auto matches = [&](IPVisText* c) {
        return c && c->font && !c->font->synthetic && ipCharGlyphUnicode(c, 0) == ch &&
               SameFont(c->font, font);
    };
    IPTextLine* l = line;
    std::int32_t i = index;
    while (l) {
        IPTextLine* at = nullptr;
        std::int32_t k = 0;
        ipTLStepBack(&at, &k, l, i);
        if (!at || k < 0 || k >= at->count || (at == l && k == i)) {
            break;
        }
        if (matches(at->chars[k])) {
            IPVisText* c = at->chars[k];
            ipMappedUnicodeLutSet(c->font, std::uint32_t(ch), ipCharGlyphCode(c, 0));
            return c->font;
        }
        l = at;
        i = k;
    }
    l = line;
    i = index - 1;
    while (l) {
        ipTLStepForward(&l, &i, l, i);
        if (l && i < l->count && matches(l->chars[i])) {
            IPVisText* c = l->chars[i];
            ipMappedUnicodeLutSet(c->font, std::uint32_t(ch), ipCharGlyphCode(c, 0));
            return c->font;
        }
    }
    // Another subset of the face on the page, else the font of the family on the page nearest
    // in style (the first of them in the page's order) that shows it.
    const std::string family = FamilyOf(BaseNameOf(font));
    std::unordered_set<const PDF::MvtFont*> tried{font};
    const PDF::MvtFont* previous = nullptr;
    PDF::MvtFont* sibling = nullptr;
    std::int32_t siblingDistance = 0;
    for (IPTextLine* gl : ipTLPageLines(line ? line->page : nullptr)) {
        for (std::int32_t k = 0; k < gl->count; ++k) {
            PDF::MvtFont* other = gl->chars[k]->font;
            // The letters of a run share their font, which is tried at the run's first.
            if (other == previous) {
                continue;
            }
            previous = other;
            if (!other || other->synthetic || !tried.insert(other).second) {
                continue;
            }
            const bool sameFace = SameFace(other, font);
            const bool sameFamily = !family.empty() && FamilyOf(BaseNameOf(other)) == family;
            if ((!sameFace && !sameFamily) || !Shows(other, ch)) {
                continue;
            }
            if (sameFace) {
                return other;
            }
            const std::int32_t distance = StyleDistance(other, font);
            if (!sibling || distance < siblingDistance) {
                sibling = other;
                siblingDistance = distance;
            }
        }
    }
    return sibling ? sibling : font;
}

PDF::MvtFont* ipTLFontAt(IPTextLine* line, std::int32_t index, IPTextRange* range, float* size) {
    if (size) {
        *size = 0;
    }
    if (range) {
        ipTLResolveRange(range, &line, &index);
    }
    IPDoc* document = line && line->page ? line->page->document : nullptr;
    IPTextLine* l = line;
    std::int32_t i = index;
    while (l) {
        IPTextLine* at = nullptr;
        std::int32_t k = 0;
        ipTLStepBack(&at, &k, l, i);
        if (!at || k < 0 || k >= at->count || (at == l && k == i)) {
            break;
        }
        IPVisText* c = at->chars[k];
        if (ipCharIsMarkerCode(c, kIPMarkParagraphEnd)) {
            break;
        }
        if (ipCharIsMarkerCode(c, kIPMarkParagraph)) {
            if (size) {
                *size = ipStyleGetNumber(c->vis.style, "FontSizeRatio");
            }
            return ipStyleGetFont(document, c->vis.style, 1);
        }
        if (!ipCharIsMarker(c)) {
            if (size) {
                *size = c->renderSize;
            }
            return c->font;
        }
        l = at;
        i = k;
    }
    SDF::Obj* style = ipTLGetParagraphStyle(line, nullptr);
    if (size) {
        *size = ipStyleGetNumber(style, "FontSizeRatio");
    }
    return ipStyleGetFont(document, style, 1);
}

IPVisText* ipTLReferenceChar(IPTextLine* line, std::int32_t index, IPVisText** first) {
    IPVisText* candidate = nullptr;
    for (IPTextLine* l = line; l && !candidate; l = l->next) {
        bool stop = false;
        for (std::int32_t i = l == line ? index : 0; i < l->count; ++i) {
            IPVisText* c = l->chars[i];
            if (ipCharIsMarkerCode(c, kIPMarkParagraphEnd)) {
                stop = true;
                break;
            }
            if (!ipCharIsMarker(c) && !ipCharIsSkipped(c)) {
                candidate = c;
                break;
            }
        }
        if (stop) {
            break;
        }
    }
    if (first) {
        *first = candidate;
    }
    if (!line) {
        return nullptr;
    }
    // What is typed in the place of deleted text looks like the text it replaces.
    if (line->replaced && index == line->replacedIndex) {
        return line->replaced;
    }
    // Else the nearest character of the same line: a line of a heading and the body line under
    // it differ in font, size and colour. A tab is a template; the other markers have no look of
    // the text to give.
    IPVisText* absent = nullptr;
    for (std::int32_t k = std::min(index, line->count) - 1; k >= 0; --k) {
        IPVisText* c = line->chars[k];
        if (ipCharIsSkipped(c) || ipCharIsUnicodeText(c) ||
            (ipCharIsMarker(c) && !ipCharIsTab(c))) {
            continue;
        }
        if (StatusOf(c->font, ipCharGlyphCode(c, 0)) != 0 || ipCharIsTab(c)) {
            return c;
        }
        absent = absent ? absent : c;
    }
    for (std::int32_t k = std::max(index, 0); k < line->count; ++k) {
        IPVisText* c = line->chars[k];
        if (!ipCharIsMarker(c) && !ipCharIsSkipped(c)) {
            return c;
        }
    }
    if (absent) {
        return absent;
    }
    // A line with nothing to inherit takes the nearest plain character of the lines before it
    // (one whose glyph its font shows, else one whose glyph is absent), else the first one after
    // it in its paragraph: a line that a break opened looks like the text before the break, not
    // like a subscript or another block after it.
    IPVisText* absentBefore = nullptr;
    IPTextLine* l = line;
    std::int32_t i = std::min(index, line->count);
    while (true) {
        IPTextLine* at = nullptr;
        std::int32_t k = 0;
        ipTLStepBack(&at, &k, l, i);
        if (!at || k < 0 || k >= at->count || (at == l && k == i)) {
            break;
        }
        IPVisText* c = at->chars[k];
        if (ipCharIsMarkerCode(c, kIPMarkParagraphEnd) && (candidate || absentBefore)) {
            break;
        }
        l = at;
        i = k;
        if (ipCharIsSkipped(c) || ipCharIsUnicodeText(c) ||
            (ipCharIsMarker(c) && !ipCharIsTab(c))) {
            continue;
        }
        if (StatusOf(c->font, ipCharGlyphCode(c, 0)) != 0 || ipCharIsTab(c)) {
            return c;
        }
        if (!absentBefore) {
            absentBefore = c;
        }
    }
    return absentBefore ? absentBefore : candidate;
}

IPVisText* ipTLCloneChar(IPTextLine* line, IPVisText* templateChar, std::int32_t requested,
                         PDF::MvtFont* font, const IPColour* fill, const IPColour* stroke,
                         std::uint16_t code, std::int32_t unicode) {
    if (!line || !line->page || !templateChar) {
        return nullptr;
    }
    IPPage* page = line->page;
    IPDoc* document = page->document;
    IPVisText* c = CopyText(page, templateChar);
    IPString* glyphs = c ? NewGlyphs(page->chain, 1) : nullptr;
    if (!glyphs) {
        return nullptr;
    }
    c->font = font;
    if (ipFontGetType(templateChar->font, 0) == 4 && ipFontGetType(font, 0) != 4) {
        c->renderSize = std::hypot(c->matrix.a, c->matrix.b);
        const float column = std::hypot(c->matrix.c, c->matrix.d);
        if (column > 0) {
            ipCharScaleTo(c, column);
            c->baseSize = c->renderSize;
        }
    }
    c->tabCount = 0;
    if (ipCharIsTab(templateChar) || ipCharIsSkipped(templateChar)) {
        c->attributes = nullptr;
    }
    const std::uint8_t mode = c->render & 0x0F;
    if (document && document->maskMode) {
        ipCharSetRenderMode(c, 3);
    } else if (mode == 3) {
        ipCharSetRenderMode(c, 0);
    }
    c->vis.rewrite = 0;
    c->standsFor = nullptr;
    c->fallbackFontName = nullptr;
    IPColour black;
    ipColourReset(&black);
    const bool control = requested != -1 &&
                         (requested <= 31 || requested == kIPSyntheticSpace ||
                          requested == kLeftToRightMark || requested == kRightToLeftMark) &&
                         !unicode;
    if (control) {
        c->sizeLinkedB = 0;
        c->textRise = 0;
        c->font = ipDocPlaceholderFont(document);
        if (requested == kIPMarkParagraph || requested == kIPMarkParagraphEnd) {
            c->vis.style = ipStylePrivateCopy(document, ipTLGetParagraphStyle(line, nullptr));
        }
        if (requested != kIPSyntheticSpace && requested != 32) {
            ipDocInternColour(&c->fill, document, &black);
        }
    } else {
        if (ipPdfKind(c->vis.style) == IPF_DICT) {
            c->vis.style = ipStylePrivateCopy(document, c->vis.style);
        }
        if (font && font->synthetic) {
            // Text in the placeholder font takes the colour and the font of the template's style.
            SDF::Obj* style = templateChar->vis.style;
            const IPColour* styled = ipStyleGetColour(document, style, "Fill");
            ipDocInternColour(&c->fill, document, styled ? styled : &black);
            if (PDF::MvtFont* styleFont = ipStyleGetFont(document, style, 1)) {
                c->font = styleFont;
            }
        } else if (ipCharIsMarker(templateChar) && font &&
                   ipCharGlyphUnicode(templateChar, 0) != 32) {
            ipDocInternColour(&c->fill, document, &black);
        }
    }
    if (fill && stroke) {
        ipCharSetRenderMode(c, 2);
        ipDocInternColour(&c->fill, document, fill);
        ipDocInternColour(&c->stroke, document, stroke);
    } else if (fill) {
        ipCharSetRenderMode(c, 0);
        ipDocInternColour(&c->fill, document, fill);
    } else if (stroke) {
        ipCharSetRenderMode(c, 1);
        ipDocInternColour(&c->stroke, document, stroke);
    }
    if (ipGlobalShowInvisibleText()) {
        c->render |= 0x10;
    }
    IPGlyph& g = ipstringGlyphs(glyphs)[0];
    g = templateChar->glyphs && templateChar->glyphs->count
            ? ipstringGlyphs(templateChar->glyphs)[0]
            : IPGlyph{};
    g.code = g.code2 = code;
    c->glyphs = glyphs;
    if (requested == kLeftToRightMark || requested == kRightToLeftMark) {
        g.x1 = g.x0;
        g.y1 = g.y0;
    }
    if (ipStyleGetInt(c->vis.style, "SoftHyphen") != 0) {
        c->vis.style = ipStyleGetParent(c->vis.style);
    }
    c->textFlags &= ~kSkippedFlag;
    return c;
}

void ipDocSetTextUnicode(IPDoc* document, IPVisText* c, std::int32_t flag) {
    if (!c) {
        return;
    }
    if (flag) {
        c->textFlags |= kUnicodeFlag;
        SDF::Obj* attributes =
            c->attributes ? ipScratchCopyDict(document, c->attributes) : ipScratchNewDict(document);
        if (attributes) {
            ipPdfPutBool(attributes, "TextIsUnicode", true);
            c->attributes = attributes;
        }
        return;
    }
    c->textFlags &= ~kUnicodeFlag;
    if (c->attributes && ipPdfGet(c->attributes, "TextIsUnicode")) {
        SDF::Obj* attributes = ipScratchCopyDict(document, c->attributes);
        ipPdfErase(attributes, "TextIsUnicode");
        c->attributes = ipPdfSize(attributes) > 0 ? attributes : nullptr;
    }
}

std::int32_t ipTLInsertChar(IPTextLine* line, std::int32_t index, std::int32_t ch,
                            PDF::MvtFont* font, float size, const IPColour* fill,
                            const IPColour* stroke) {
    if (!line || !line->page || index < 0) {
        return 0;
    }
    // After a line break or a paragraph end, with no text after it on the line, the text goes
    // on on the next line: the one the break opened, at its start, before what the break moved
    // there; else a new line below, which takes the markers closing the line, as a break inside
    // a line opens one. The galley's next line read from the content may be another block or a
    // subscript, and text typed before its text would push it past the margin. A position past
    // the marker counts on from the next line's start, so that letters typed one after another
    // after a break follow each other there. What is typed after the paragraph end that closes
    // the galley stays at its end.
    const std::int32_t at = std::min(index, line->count);
    const bool galleyGoesOn = line->next && line->next->galley == line->galley;
    if (at > 0 && OnlyMarkersFrom(line, at) &&
        (ipCharIsMarkerCode(line->chars[at - 1], kIPMarkLineBreak) ||
         (ipCharIsMarkerCode(line->chars[at - 1], kIPMarkParagraphEnd) && galleyGoesOn))) {
        const bool onNext =
            galleyGoesOn && at == line->count && (index > at || line->next->openedByBreak);
        if (!onNext) {
            IPLineEdit edit(line);
            if (const std::int32_t status = BreakAfter(edit, at - 1, true)) {
                return status;
            }
        }
        index -= at;
        line = line->next;
    }
    if (index > line->count) {
        index = line->count;
    }
    return InsertOne(line, index, ch, font, size, fill, stroke, 0);
}

}  // namespace qel
