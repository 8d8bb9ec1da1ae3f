// The text galleys of a page read by content input.
#include "Morvat/mvd/ippagegalleys.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <vector>

#include "Common/Exception.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipgroup.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace {

// A glyph that starts within this distance of a line's baseline is on that line.
constexpr float kBaselineTolerance = 1.0f;

// The characters of one galley in content order, each starting its line or not.
struct GalleyRun {
    std::vector<IPVisText*> chars;
    std::vector<bool> startsLine;
};

IPVisText* AsText(IPVis* o) {
    return o && o->kind == IPVIS_TEXT ? reinterpret_cast<IPVisText*>(o) : nullptr;
}

// Whether the text object is text to edit: glyphs of a real font, in no galley yet.
bool Editable(const IPVisText* text) {
    return text && !(text->font && text->font->synthetic) && ipCharGlyphCount(text) > 0 &&
           !ipGroupIsGalley(text->vis.parent);
}

// Splits the text object into one-glyph characters. The splits go from the end, so that each
// copies one glyph: a run of n glyphs takes n copies, not n squared. A break marker that ends
// the object is spent by one split and split off by the next.
std::int32_t SplitIntoChars(IPPage* page, IPVisText* text) {
    while (ipCharGlyphCount(text) > 1) {
        if (const std::int32_t status = ipTextSplit(page, text, ipCharGlyphCount(text) - 1)) {
            return status;
        }
    }
    return 0;
}

float StartY(const IPVisText* c) {
    return ipstringGlyphs(c->glyphs)[0].y0;
}

// The page's editable text split into characters and cut into galley runs, at most
// kIPMaxGalleyChars characters in whole text objects of the content.
std::int32_t CollectRuns(IPPage* page, IPVis* first, std::vector<GalleyRun>* runs) {
    std::int32_t taken = 0;
    IPVisText* previous = nullptr;
    float baseline = 0;
    for (IPVis* o = first; o; o = ipVisNextInOrder(o)) {
        IPVisText* text = AsText(o);
        if (!Editable(text)) {
            continue;
        }
        if (taken + ipCharGlyphCount(text) > kIPMaxGalleyChars) {
            // The text object of the content it belongs to stays out whole, so that the
            // write-back keeps that object's content as it was.
            while (!runs->empty() &&
                   runs->back().chars[0]->textObjectStart == text->textObjectStart) {
                runs->pop_back();
            }
            break;
        }
        if (const std::int32_t status = SplitIntoChars(page, text)) {
            return status;
        }
        taken += 1;
        const float y = StartY(text);
        const bool new_line = !previous || std::fabs(y - baseline) >= kBaselineTolerance;
        const bool column = new_line && previous && y - baseline > previous->renderSize;
        if (!previous || previous->textObjectStart != text->textObjectStart || column ||
            &previous->vis != text->vis.previous) {
            runs->push_back(GalleyRun{});
        }
        GalleyRun& run = runs->back();
        run.chars.push_back(text);
        run.startsLine.push_back(run.chars.size() == 1 || new_line);
        if (new_line) {
            baseline = y;
        }
        previous = text;
    }
    return 0;
}

// Fills the new galley of the run, in the place of its characters, with its lines and its
// paragraph end; false after an engine error in *status. The library's errors pass.
bool FillGalley(IPPage* page, IPVisGroup* galley, const GalleyRun& run, std::int32_t* status) {
    IPDoc* document = page->document;
    if (document->highestGalleyId < INT32_MAX) {
        ++document->highestGalleyId;
    }
    galley->galleyId = document->highestGalleyId;
    if (run.chars.front()->vis.sourceStream > 0) {
        galley->firstTextObject = run.chars.front()->textObjectStart;
    }
    ipGroupWrapRun(page, galley, &run.chars.front()->vis, &run.chars.back()->vis);
    IPTextLine* line = nullptr;
    for (std::size_t i = 0; i < run.chars.size(); ++i) {
        IPVisText* c = run.chars[i];
        if (run.startsLine[i]) {
            auto* next = static_cast<IPTextLine*>(
                mvtChainAlloc(page->galleyChain, sizeof(IPTextLine), "ippagegalleys", 121));
            if (!next) {
                *status = MVT_ERR_MEMORY;
                return false;
            }
            std::memset(next, 0, sizeof(IPTextLine));
            const IPGlyph& start = ipstringGlyphs(c->glyphs)[0];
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
        }
        if ((*status = ipTLArrayInsert(line, line->count, c)) != 0) {
            return false;
        }
    }
    for (IPTextLine* l = galley->firstLine; l; l = l->next) {
        ipTLLayout(l);
    }
    const IPVisText* first = run.chars.front();
    SDF::Obj* style = ipDocFindOrMakeParaStyle(document, nullptr, first->font, first->renderSize);
    if ((*status = ipTLSetParagraph(line, style)) != 0) {
        return false;
    }
    // Made as the content stands, the galley holds no edit yet.
    for (IPTextLine* l = galley->firstLine; l; l = l->next) {
        l->dirty = 0;
        l->needsLayout = 0;
    }
    galley->galleyEdits = 0;
    return true;
}

// The galley of the run, in the place of its characters, with its lines and its paragraph end;
// none after an error in *status (a library error goes into the engine's error record). A galley
// not made gives back the character arrays of the lines it had.
IPVisGroup* MakeGalley(IPPage* page, const GalleyRun& run, std::int32_t* status) {
    auto* galley = reinterpret_cast<IPVisGroup*>(ipVisNew(page->chain, IPVIS_TEXT_GALLEY, nullptr));
    if (!galley) {
        *status = mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
        return nullptr;
    }
    bool made = false;
    try {
        made = FillGalley(page, galley, run, status);
    } catch (const Common::Exception& e) {
        mvtSetError("ippagegalleys", 163, MVT_ERR_INVALID, "%s", e.GetMessage());
        *status = MVT_ERR_INVALID;
    } catch (const std::exception& e) {
        mvtSetError("ippagegalleys", 166, MVT_ERR_INVALID, "%s", e.what());
        *status = MVT_ERR_INVALID;
    }
    if (made) {
        return galley;
    }
    if (galley->firstLine) {
        ipTLReleaseChars(galley->firstLine);
    }
    return nullptr;
}

}  // namespace

IPVisGroup* ipPageMakeGalleys(IPPage* page, std::int32_t* status) {
    *status = 0;
    if (!page) {
        return nullptr;
    }
    std::int32_t loaded = 0;
    IPVis* first = ipPageGetFirstObject(page, &loaded);
    if (loaded != 0) {
        *status = loaded;
        return nullptr;
    }
    if (page->galleys) {
        return page->galleys;
    }
    std::vector<GalleyRun> runs;
    if ((*status = CollectRuns(page, first, &runs)) != 0) {
        return nullptr;
    }
    IPVisGroup** tail = &page->galleys;
    for (const GalleyRun& run : runs) {
        IPVisGroup* galley = MakeGalley(page, run, status);
        if (!galley) {
            return nullptr;
        }
        *tail = galley;
        tail = &galley->nextGalley;
    }
    return page->galleys;
}

}  // namespace qel
