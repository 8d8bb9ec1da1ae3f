#include "Morvat/mvd/iptextedit.h"

#include <cstring>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipftext.h"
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

}  // namespace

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

}  // namespace qel
