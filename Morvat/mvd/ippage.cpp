/*
 * Makes, finds, resets and frees the page records of an engine document, each with its parser
 * state. ipPageCreate fills a slot of the document's page array, ipDocGetPage reads that slot
 * back, and ipPageRelease empties it again. The modification count ties these together:
 * ipPageMarkModified raises it, and a page whose count is not 0 survives release until
 * ipPageResetModCount clears it. Teardown runs in two steps: ipPageRelease drops what the page
 * holds, then ipPageFree frees the parser and the record. Objects reached from the page root must
 * be let go before the page's chain is reset or freed.
 */
#include "Morvat/mvd/ippage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "Common/Exception.h"
#include "Morvat/global/file.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipimage.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipundo.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Rect.h"
#include "PDF/Runtime/Initialize.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

constexpr std::uint32_t kPageChainBlock = 16384;
// The highest page index a page record is made for, far above any real page count.
constexpr std::int32_t kMaxPageIndex = 1 << 24;
constexpr std::uint16_t kSyntheticSpace = 0xE501;

// A side of a page box as a float: its length, 0 when it is not finite or past a float's range.
float SizeOf(double side) {
    // The sign is dropped, so a side of -792 gives 792. A side of 1e39 is finite as a double but
    // exceeds a float's range, so it gives 0.
    const double length = std::fabs(side);
    return std::isfinite(length) && length <= std::numeric_limits<float>::max()
               ? static_cast<float>(length)
               : 0.0f;
}

// Removes the synthetic spaces of the text; gives the glyphs left.
std::uint32_t DropSyntheticSpaces(IPVisText* text) {
    IPString* glyphs = text->glyphs;
    if (!glyphs) {
        return 0;
    }
    // Compacts in place: kept never passes i, so no cell is overwritten before it is read. Codes
    // 65, 0xE501, 66 become 65, 66 with a count of 2.
    IPGlyph* cells = ipstringGlyphs(glyphs);
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < glyphs->count; ++i) {
        if (cells[i].code != kSyntheticSpace) {
            cells[kept++] = cells[i];
        }
    }
    glyphs->count = kept;
    return kept;
}

// The page number the page error shows for the index: 0 for one below 0 or past the highest.
std::int32_t PageNumber(std::int32_t index) {
    // The range test comes before the addition, so index + 1 cannot overflow even for the largest
    // 32-bit index.
    return index < 0 || index > kMaxPageIndex ? 0 : index + 1;
}

// Refuses the page index with the engine's page error, which names the index asked and what
// the document holds: the page count of a bound document (`count`), or for an unbound one (-1)
// the highest index a record is made for.
void RefusePageIndex(std::int32_t index, std::int32_t count) {
    const std::int32_t number = PageNumber(index);
    if (count < 0) {
        mvtSetError("ippage", 54, MVT_ERR_RANGE,
                    "ipDocGetPage: pageNum (%d): page index %d (indices from 0 to %d)", number,
                    index, kMaxPageIndex);
        return;
    }
    // Index 5 in a document of 3 pages reads "pageNum (6): page index 5 of a document of 3 pages
    // (indices from 0)".
    mvtSetError("ippage", 63, MVT_ERR_RANGE,
                "ipDocGetPage: pageNum (%d): page index %d of a document of %d page%s (indices "
                "from 0)",
                number, index, count, count == 1 ? "" : "s");
}

// Whether the engine document has room for a record of the page of the index (pages from 0):
// a bound document only for a page its library document has, an unbound one (whose pages the
// caller makes) for any index up to the highest. When it has not, the page error says why.
bool HasPage(const IPDoc* document, std::int32_t index) {
    const PDF::PDFDoc* library = document->libraryDoc;
    if (!library) {
        if (index >= 0 && index <= kMaxPageIndex) {
            return true;
        }
        RefusePageIndex(index, -1);
        return false;
    }
    std::int32_t count = 0;
    // The library reports a failed count by throwing. The exception is turned into the engine's
    // page error here, so callers only have a false result to handle.
    try {
        count = library->CountPages();
    } catch (const Common::Exception& e) {
        mvtSetError("ippage", 63, MVT_ERR_RANGE, "ipDocGetPage: pageNum (%d): %s",
                    PageNumber(index), e.GetMessage());
        return false;
    }
    // The bound on the highest index holds for a bound document too, which keeps index + 1 and the
    // array size computed from it in ipPageCreate within range.
    if (index >= 0 && index < count && index <= kMaxPageIndex) {
        return true;
    }
    RefusePageIndex(index, count);
    return false;
}

}  // namespace

// Gives the record already in the slot when there is one, without raising its reference count; a
// new record starts with a count of 1. On failure the result is null and the slot stays empty,
// though the page array may already have grown.
IPPage* ipPageCreate(IPDoc* document, std::int32_t index) {
    if (!document) {
        mvtSetError("ippage", 54, MVT_ERR_RANGE, "ipDocGetPage: pageNum (%d)", PageNumber(index));
        return nullptr;
    }
    if (!HasPage(document, index)) {
        return nullptr;
    }
    // Grows the array to end just at the index: with pageCount 2 and index 5 it gets 6 slots, and
    // slots 2 to 5 are zeroed. Those zeros matter, since a null slot is how the code tells that a
    // page has no record. Page records are held by pointer, so moving the array leaves them where
    // they are.
    if (index >= document->pageCount) {
        auto** pages = static_cast<IPPage**>(
            std::realloc(document->pages, sizeof(IPPage*) * std::size_t(index + 1)));
        if (!pages) {
            mvtSetError("ippage", 62, MVT_ERR_MEMORY, "ipPageCreate");
            return nullptr;
        }
        std::memset(pages + document->pageCount, 0,
                    sizeof(IPPage*) * std::size_t(index + 1 - document->pageCount));
        document->pages = pages;
        document->pageCount = index + 1;
    }
    if (document->pages[index]) {
        return document->pages[index];
    }
    auto* page = static_cast<IPPage*>(mvtMalloc(sizeof(IPPage), "ipPageCreate"));
    if (!page) {
        return nullptr;
    }
    std::memset(page, 0, sizeof(*page));
    page->pageIndex = index;
    page->document = document;
    page->refCount = 1;
    page->root.vis.kind = IPVIS_GROUP;
    // -1 marks an empty stack, here and for clipGroupTop; the zero left by memset would name a
    // first entry.
    page->root.vis.gstateTop = -1;
    page->root.vis.opacity = 1.0f;
    ipMatrixIdentity(&page->root.matrix);
    page->clipGroupTop = -1;
    // Library pages count from 1, so index 0 is library page 1; 0 stands for a page with no
    // library document.
    page->libraryPageNumber = document->libraryDoc ? index + 1 : 0;
    ipGStateReset(&page->gstate, nullptr);
    page->chain = mvtChainCreate(kPageChainBlock);
    page->galleyChain = mvtChainCreate(kPageChainBlock);
    page->removedPositions = mvtBufferCreateX("ippage", 86);
    page->parser = static_cast<IPParser*>(mvtMalloc(sizeof(IPParser), "ipPageCreate parser"));
    // The four allocations are checked together, and the record enters the document's array only
    // further down, so a failure here leaves no slot pointing at freed memory.
    if (!page->chain || !page->galleyChain || !page->removedPositions || !page->parser) {
        mvtChainFree(page->chain);
        mvtChainFree(page->galleyChain);
        mvtBufferFree(page->removedPositions);
        std::free(page->parser);
        std::free(page);
        return nullptr;
    }
    std::memset(page->parser, 0, sizeof(IPParser));
    // Has to follow the memset, because the parser's empty stacks and unset indexes are -1, not 0.
    ipParserReset(page->parser);
    page->parser->page = page;
    page->parser->document = document;
    document->pages[index] = page;
    return page;
}

// Looks up only and creates nothing. A slot inside the array can still be null, either because
// ipPageCreate grew past it or because its page was released; that case gets its own "not alive"
// error.
IPPage* ipDocGetPage(IPDoc* document, std::int32_t index) {
    if (!document || index < 0 || index >= document->pageCount) {
        mvtSetError("ippage", 107, MVT_ERR_RANGE, "ipDocGetPage: pageNum (%d)",
                    index < 0 ? 0 : index + 1);
        return nullptr;
    }
    IPPage* page = document->pages[index];
    if (!page) {
        mvtSetError("ippage", 113, MVT_ERR_INVALID, "Page %d is not alive", index + 1);
        return nullptr;
    }
    return page;
}

void ipPageSetLibraryPage(IPPage* page, const PDF::Page& libraryPage) {
    if (!page) {
        return;
    }
    page->dictionary = libraryPage.GetSDFObj();
    // Cleared before the dictionary test, so a page without a dictionary ends with zero geometry
    // and an empty box instead of the values of an earlier library page.
    page->geometry = MvtPageGeometry{};
    page->visibleBox = MvtRect{};
    if (!page->dictionary) {
        return;
    }
    const PDF::Rect box = libraryPage.GetVisibleBox();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    box.Get(x1, y1, x2, y2);
    // The order is larger y, smaller x, smaller y, larger x, whichever corners the box names. A
    // box from (0, 0) to (612, 792) gives 792, 0, 0, 612.
    page->visibleBox = MvtRect{float(std::max(y1, y2)), float(std::min(x1, x2)),
                               float(std::min(y1, y2)), float(std::max(x1, x2))};
    page->geometry.width = SizeOf(box.Width());
    page->geometry.height = SizeOf(box.Height());
    page->geometry.rotation = static_cast<std::uint8_t>(libraryPage.GetRotation() & 3);
}

const MvtPageGeometry* ipPageGeometry(const IPPage* page) {
    return page ? &page->geometry : nullptr;
}

IPDoc* ipPageGetDocument(const IPPage* page) {
    return page ? page->document : nullptr;
}

// Counts from 0 in both cases: library page 3 gives 2, and an unset library number gives 0.
std::int32_t ipPageGetNumber(const IPPage* page) {
    if (!page) {
        return 0;
    }
    if (!page->document || !page->document->libraryDoc) {
        return page->pageIndex;
    }
    return page->libraryPageNumber > 1 ? page->libraryPageNumber - 1 : 0;
}

std::int32_t ipPageGetStream(const IPPage* page) {
    return page ? page->currentStream : 0;
}

void ipPageSetStream(IPPage* page, std::int32_t position) {
    if (page) {
        page->currentStream = position;
    }
}

std::int32_t ipPageModCount(const IPPage* page) {
    return page ? page->modCount : 0;
}

void ipPageResetModCount(IPPage* page) {
    if (page) {
        page->modCount = 0;
    }
}

// Pages of a read-only document are not counted as modified, so this call does not keep them alive
// in ipPageRelease.
void ipPageMarkModified(IPPage* page) {
    if (page && page->document && !page->document->readOnly) {
        ++page->modCount;
        ipDocMarkChanged(page->document);
    }
}

std::int32_t ipPageRefCount(const IPPage* page) {
    return page ? page->refCount : 0;
}

void ipPageAddGsave(IPPage* page) {
    if (page) {
        ++page->gsaveDepth;
    }
}

std::int32_t ipPageHasGalleys(const IPPage* page) {
    return page && page->galleys ? 1 : 0;
}

// Without a document or its structure flag the answer is 0. Otherwise it is the number under
// "MVTValidStructure", cut toward zero (2.9 gives 2), and 1 when the entry is missing or is not a
// number.
std::int32_t ipPageIsValidStructure(const IPPage* page) {
    if (!page) {
        return 1;
    }
    if (!page->document || !page->document->structureFlag) {
        return 0;
    }
    SDF::Obj* value =
        page->dictionary ? page->dictionary->FindObj(SDF::Name("MVTValidStructure")) : nullptr;
    if (!value || !value->IsNumber()) {
        return 1;
    }
    const double number = value->GetNumber();
    // The range test precedes the cast because converting a double outside the 32-bit range is
    // undefined; such a value, or a NaN, which fails both comparisons, gives 1.
    return number >= -2147483648.0 && number <= 2147483647.0 ? static_cast<std::int32_t>(number)
                                                             : 1;
}

void ipPageNoteRemovedPosition(IPPage* page, std::int32_t position) {
    if (!page || !page->removedPositions) {
        return;
    }
    const auto* positions = reinterpret_cast<const std::int32_t*>(page->removedPositions->data);
    // The buffer's length is in bytes, so 12 bytes hold 3 positions. The scan below keeps each
    // position from being added twice.
    const std::int32_t count =
        page->removedPositions->length / static_cast<std::int32_t>(sizeof(std::int32_t));
    for (std::int32_t i = 0; positions && i < count; ++i) {
        if (positions[i] == position) {
            return;
        }
    }
    mvtBufferAdd(page->removedPositions, &position, sizeof(position));
}

// With drop 0 only the nesting counters, graphics state and parser indexes go back to their start,
// and the objects stay. Otherwise the page also loses its objects.
void ipPageResetObjects(IPPage* page, std::int32_t drop) {
    if (!page) {
        return;
    }
    page->gsaveDepth = 0;
    page->depth = 0;
    ipGStateReset(&page->gstate, nullptr);
    if (drop) {
        // Runs while the objects are still in the chain. The root, tail and pending path are then
        // cleared, and the chain is reset last, so that the page keeps no pointer into memory the
        // chain has taken back.
        ipGStateDropDanglingClips(page, page->chain);
        page->root.firstChild = nullptr;
        page->tail = nullptr;
        page->clipGroupTop = -1;
        ipPathClearPending(page);
        page->emptyClip = 0;
        page->singleLineClip = 0;
        // The injector's groups name the objects that go.
        ipPageFreeInjector(page);
        mvtChainReset(page->chain);
    }
    if (page->parser) {
        page->parser->index1 = -1;
        page->parser->index2 = -1;
    }
}

// Gives 0 when the text lines are released, or the first non-zero status of ipTLKeepChars. In that
// case it stops at once, and page->galleys, the galley chain and the text sweep below are left
// untouched.
std::int32_t ipPageReleaseText(IPPage* page) {
    if (!page) {
        return 0;
    }
    for (IPVisGroup* galley = page->galleys; galley; galley = galley->nextGalley) {
        ipTLDetachGalleys(galley->firstLine);
        if (PDF::IsInitialized()) {
            if (const std::int32_t status = ipTLKeepChars(galley->firstLine)) {
                return status;
            }
        }
        ipTLReleaseChars(galley->firstLine);
        galley->firstLine = nullptr;
    }
    if (page->modCount != 0) {
        IPVis* o = page->root.firstChild;
        while (o) {
            // The successor is taken first, since the object may be unlinked before the loop moves
            // on.
            IPVis* next = ipVisNextInOrder(o);
            if (o->kind == IPVIS_TEXT) {
                auto* text = reinterpret_cast<IPVisText*>(o);
                // Text in a synthetic font goes whole. Other text loses its synthetic spaces and
                // goes only when no glyph is left, which includes text without a glyph string.
                if ((text->font && text->font->synthetic) || DropSyntheticSpaces(text) == 0) {
                    ipVisUnlink(page, o, 1);
                }
            }
            o = next;
        }
    }
    page->galleys = nullptr;
    page->readerFlag = 0;
    mvtChainReset(page->galleyChain);
    return 0;
}

// Gives 1 once the page's contents are gone, and 0 while the page lives on. The record and its
// parser are still allocated after a 1, and ipPageFree is what frees them.
std::int32_t ipPageRelease(IPPage* page) {
    if (!page) {
        return 0;
    }
    if (page->refCount > 0) {
        --page->refCount;
    }
    if (page->modCount != 0) {
        // A modified page keeps at least one reference, so its edits are not lost; a later release
        // can take it down once the modification count is 0.
        if (page->refCount == 0) {
            page->refCount = 1;
        }
        return 0;
    }
    if (page->refCount > 0) {
        return 0;
    }
    IPDoc* document = page->document;
    // The slot is cleared only if it still holds this very page, so another record at the same
    // index is left alone.
    if (document && page->pageIndex < document->pageCount &&
        document->pages[page->pageIndex] == page) {
        document->pages[page->pageIndex] = nullptr;
    }
    if (page->loaded) {
        // Walks the page's objects, so it must come before root.firstChild is cleared and the
        // chain freed.
        ipPageFreeImageCaches(document, page->root.firstChild);
    }
    ipPageReleaseText(page);
    ipUndoDetachPage(document ? document->undo : nullptr, page);
    ipGStateDropDanglingClips(page, page->chain);
    page->root.firstChild = nullptr;
    page->tail = nullptr;
    ipPathClearPending(page);
    mvtChainFree(page->chain);
    page->chain = nullptr;
    mvtChainFree(page->galleyChain);
    page->galleyChain = nullptr;
    std::free(page->saved);
    page->saved = nullptr;
    // Files in tempNames are handed to the document for later removal, whereas those in tempFiles
    // are deleted from disk right here.
    for (char*& name : page->tempNames) {
        if (name && document) {
            ipDocAddFileToRemove(document, name);
        }
        std::free(name);
        name = nullptr;
    }
    for (std::int32_t i = 0; page->tempFiles && i < page->tempFileCount; ++i) {
        if (page->tempFiles[i].path) {
            mvtFileRemove(page->tempFiles[i].path);
            std::free(page->tempFiles[i].path);
        }
    }
    std::free(page->tempFiles);
    page->tempFiles = nullptr;
    page->tempFileCount = 0;
    ipPageFreeInjector(page);
    mvtBufferFree(page->removedPositions);
    page->removedPositions = nullptr;
    mvtBufferFree(page->textSpans);
    page->textSpans = nullptr;
    mvtBufferFree(page->markedPositions);
    page->markedPositions = nullptr;
    mvtBufferFree(page->textPositions);
    page->textPositions = nullptr;
    return 1;
}

std::int32_t ipPageFree(IPPage* page) {
    if (!ipPageRelease(page)) {
        return 0;
    }
    std::free(page->parser);
    std::free(page);
    return 1;
}

// Empties the stacks and forgets the cached visibility answer, but leaves the page, document and
// font as they are. A null ocCached matches no object, because ipVisInHiddenOC consults it only
// for a non-null membership.
void ipParserReset(IPParser* parser) {
    if (!parser) {
        return;
    }
    parser->markedTop = -1;
    parser->ocTop = -1;
    parser->ocCached = nullptr;
    parser->ocCachedResult = 0;
    parser->index1 = -1;
    parser->index2 = -1;
}

void ipParserClearIndex(IPParser* parser) {
    if (parser) {
        parser->index1 = -1;
    }
}

SDF::Obj* ipParserCurrentOC(const IPParser* parser) {
    return parser && parser->ocTop >= 0 ? parser->oc[parser->ocTop] : nullptr;
}

// Finds the innermost marked-content entry that is a dictionary or a name other than "MorvatLock"
// and "Redact". For the stack dictionary A, "MorvatLock", "Redact" (innermost last) it gives A
// with locked set to 1.
SDF::Obj* ipParserMarkedContentOwner(const IPParser* parser, std::uint8_t* locked) {
    if (locked) {
        *locked = 0;
    }
    if (!parser) {
        return nullptr;
    }
    SDF::Obj* candidate = nullptr;
    // The walk goes on after a candidate is found, since a lock may lie further out. The min keeps
    // the index inside the array when markedTop counts deeper than it has room for.
    for (std::int32_t i = std::min(parser->markedTop, kIPMarkedContentDepth - 1); i >= 0; --i) {
        SDF::Obj* entry = parser->marked[i].entry;
        if (const char* tag = ipPdfGetName(entry)) {
            if (std::strcmp(tag, "MorvatLock") == 0) {
                if (locked) {
                    *locked = 1;
                }
            } else if (!candidate && std::strcmp(tag, "Redact") != 0) {
                candidate = entry;
            }
        } else if (!candidate && ipPdfKind(entry) == IPF_DICT) {
            candidate = entry;
        }
    }
    // A candidate with an "Is_OCG" entry gives null; the search does not go back for an outer
    // entry.
    return ipPdfGet(candidate, "Is_OCG") ? nullptr : candidate;
}

// Hands back the font it replaces, so that a caller can restore it afterwards.
PDF::MvtFont* ipParserSetFont(IPParser* parser, PDF::MvtFont* font) {
    if (!parser) {
        return nullptr;
    }
    PDF::MvtFont* previous = parser->font;
    parser->font = font;
    return previous;
}

IPPage* ipParserGetPage(const IPParser* parser) {
    return parser ? parser->page : nullptr;
}

}  // namespace qel
