#include "Morvat/mvd/iptextedit.h"

#include <cstring>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipftext.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextline.h"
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

bool IsEndMarker(const IPVisText* c) {
    return ipCharIsMarkerCode(c, kIPMarkParagraph) || ipCharIsMarkerCode(c, kIPMarkParagraphEnd) ||
           ipCharIsMarkerCode(c, kIPMarkLineBreak);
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
    c->matrix = IPMatrix{size, 0, 0, size, x, y};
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
    const bool wasEmpty = line->count == 0;
    IPVisText* oldFirst = wasEmpty ? nullptr : line->chars[0];
    if (const std::int32_t status = ipTLArrayInsert(line, index, c)) {
        return status;
    }
    IPMatrix pen = c->matrix;
    if (index > 0) {
        IPVisText* previous = line->chars[index - 1];
        pen = previous->matrix;
        ipTextPlaceGlyphs(previous, &pen);
    }
    const bool reflow = line->page && line->page->document && line->page->document->reflowOnInsert;
    for (std::int32_t i = index; i < line->count; ++i) {
        IPVisText* placed = line->chars[i];
        placed->matrix.e = pen.e;
        placed->matrix.f = pen.f;
        ipTextPlaceGlyphs(placed, &pen);
        if (!reflow) {
            break;
        }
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
    return 0;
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

}  // namespace qel
