// Text galleys built from a page's text objects for the tests and fuzz programs that edit real
// pages (no code of the library builds them from text read off a page): every text object is
// split into one-glyph characters, characters whose glyphs start within a unit of one baseline
// form a line, and the page gets one galley holding those lines, put after its last object.
// Header-only, over the engine's public headers.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace TestSupport {

// The page's galley (none when the page has no text or memory runs out), its lines in order in
// *lines; at most maxChars characters go into lines. The page's release frees the lines.
inline IPVisGroup* BuildTestGalley(IPPage* page, std::vector<IPTextLine*>* lines,
                                   std::size_t maxChars) {
    std::int32_t status = 0;
    std::vector<IPVisText*> chars;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o && chars.size() < maxChars;
         o = ipVisNextInOrder(o)) {
        if (o->kind != IPVIS_TEXT) {
            continue;
        }
        auto* text = reinterpret_cast<IPVisText*>(o);
        if ((text->font && text->font->synthetic) || ipCharGlyphCount(text) == 0) {
            continue;
        }
        if (ipCharGlyphCount(text) > 1 && ipTextSplit(page, text, 1) != 0) {
            return nullptr;
        }
        chars.push_back(text);
    }
    if (chars.empty()) {
        return nullptr;
    }
    auto* galley = reinterpret_cast<IPVisGroup*>(ipVisNew(page->chain, IPVIS_TEXT_GALLEY, nullptr));
    if (!galley) {
        return nullptr;
    }
    galley->galleyId = 1;
    galley->nextGalley = page->galleys;
    page->galleys = galley;
    ipPageAppendObject(page, &galley->vis);
    IPTextLine* line = nullptr;
    for (IPVisText* c : chars) {
        const IPGlyph& start = ipstringGlyphs(c->glyphs)[0];
        if (!line || std::fabs(start.y0 - line->baselineY) >= 1.0f) {
            auto* next = static_cast<IPTextLine*>(
                mvtChainAlloc(page->galleyChain, sizeof(IPTextLine), "TestGalleyBuilder", 1));
            if (!next) {
                return galley;
            }
            std::memset(next, 0, sizeof(IPTextLine));
            next->page = page;
            next->galley = galley;
            next->origin = MvtPoint{start.x0, start.y0};
            next->baselineY = start.y0;
            next->emptyX = start.x0;
            if (line) {
                ipTLLink(line, next);
            } else {
                galley->firstLine = next;
            }
            line = next;
            if (lines) {
                lines->push_back(line);
            }
        }
        if (ipTLArrayInsert(line, line->count, c) != 0) {
            return galley;
        }
    }
    for (IPTextLine* l = galley->firstLine; l; l = l->next) {
        ipTLLayout(l);
    }
    return galley;
}

}  // namespace TestSupport
}  // namespace qel
