// The page records of an engine document: the page table lookup, the page's counters, its
// release, and the content parser's state (marked-content and optional-content stacks, the font
// in force) that the content reader keeps while it builds the page's tree.
#pragma once

#include <cstdint>

#include "Morvat/global/geometry.h"
#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ipgstate.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {
class MvtFont;
class Page;
}  // namespace PDF

class ElementInjector;
struct IPDoc;

constexpr std::int32_t kIPMarkedContentDepth = 1000;
constexpr std::int32_t kIPOptionalContentDepth = 100;
constexpr std::int32_t kIPClipGroupDepth = 1024;

// A marked-content entry: a tag name or a property dictionary.
struct IPMarkedEntry {
    SDF::Obj* entry;
};

struct IPParser {
    IPMarkedEntry marked[kIPMarkedContentDepth];
    std::int32_t markedTop;  // -1 when empty
    SDF::Obj* oc[kIPOptionalContentDepth];
    std::int32_t ocTop;  // -1 when empty
    SDF::Obj* ocCached;
    std::int32_t ocCachedResult;
    SDF::Obj* paraStyle;
    void* textAttributes;
    std::int32_t galleyId;
    PDF::MvtFont* font;
    IPPage* page;
    IPDoc* document;
    std::int32_t index1;
    std::int32_t index2;
};

struct IPClipGroupEntry {
    IPVisGroup* group;
    std::int32_t depth;  // the state depth at which it was opened, minus one
};

struct IPTempFile {
    char* path;
};

struct IPPage {
    std::int32_t pageIndex;
    IPDoc* document;
    std::int32_t currentStream;
    MvtBuffer* removedPositions;  // of 32-bit content positions
    ElementInjector* injector;    // the write-back's, made on demand
    std::uint8_t loaded;
    std::int32_t modCount;
    std::int32_t refCount;
    std::int32_t gsaveDepth;
    IPVisGroup* galleys;
    IPVisGroup root;  // its firstChild is the page's first object
    IPVis* tail;
    MvtChain* chain;        // every object and glyph string of the page
    MvtChain* galleyChain;  // the galleys' allocator
    IPParser* parser;
    IPTempFile* tempFiles;
    std::int32_t tempFileCount;
    char* tempNames[2];
    SDF::Obj* dictionary;            // the bound page's dictionary, or none
    MvtPageGeometry geometry;        // the bound page's size and rotation; all 0 when unbound
    MvtRect visibleBox;              // the bound page's visible box; all 0 when unbound
    std::int32_t libraryPageNumber;  // 1-based, 0 when not known
    std::uint8_t readerFlag;
    // The graphics state while the content is read.
    IPGState gstate;
    IPGState* saved;  // kIPGStateDepth states, made with the first save
    std::int32_t depth;
    std::int32_t droppedTextClips;
    IPClipGroupEntry clipGroups[kIPClipGroupDepth];
    std::int32_t clipGroupTop;  // -1 when empty
    // The pending path and the clip marks.
    IPPendingPath path;
    std::uint8_t emptyClip;
    std::uint8_t singleLineClip;
    std::uint32_t reuseId;  // an identifier for the next object, 0 for none
    // Content input.
    MvtBuffer* textSpans;  // pairs of positions (begin, end) of the content's text objects
    // The positions of the page content's marked-content begins and ends, ascending; the
    // write-back keeps text that one of them separates in runs of its own.
    MvtBuffer* markedPositions;
    // The positions of the page content's text-object elements (begins, line moves, runs and
    // ends), ascending: a text object whose text the write-back writes again goes out whole.
    MvtBuffer* textPositions;
    MvtPoint textPosition;  // after the last glyph placed
    MvtPoint runStart;
    float effectiveSize;
    IPMatrix lineMatrix;
    PDF::MvtFont* font;  // the font of the last run read
    std::int32_t pendingBreaks;
};

// A page record for the index of the document's page table (which grows to hold it), with one
// holder; the record already there for an open page. None after raising 19 for a negative
// index, or when memory runs out.
IPPage* ipPageCreate(IPDoc* document, std::int32_t index);
// The open page; none after raising 19 "ipDocGetPage: pageNum (%d)" or 3 "Page %d is not
// alive" (both with index + 1, 0 for a negative index).
IPPage* ipDocGetPage(IPDoc* document, std::int32_t index);
// Takes the dictionary of the library page the record reads and its geometry: the width and
// height of its visible box and its rotation (0 to 3 quarter turns). An empty handle clears
// both.
void ipPageSetLibraryPage(IPPage* page, const PDF::Page& libraryPage);
// The page's geometry for the rotation of points, quads and boxes; none for no page.
const MvtPageGeometry* ipPageGeometry(const IPPage* page);
IPDoc* ipPageGetDocument(const IPPage* page);
std::int32_t ipPageGetNumber(const IPPage* page);
std::int32_t ipPageGetStream(const IPPage* page);
void ipPageSetStream(IPPage* page, std::int32_t position);
std::int32_t ipPageModCount(const IPPage* page);
void ipPageResetModCount(IPPage* page);
void ipPageMarkModified(IPPage* page);
std::int32_t ipPageRefCount(const IPPage* page);
void ipPageAddGsave(IPPage* page);
std::int32_t ipPageHasGalleys(const IPPage* page);
std::int32_t ipPageIsValidStructure(const IPPage* page);
// Notes the content position as removed (once).
void ipPageNoteRemovedPosition(IPPage* page, std::int32_t position);
// Resets the save depth and the state stack; with the flag also drops every object.
void ipPageResetObjects(IPPage* page, std::int32_t drop);
// Drops the page's galleys; on a modified page also the placeholder-font text and the synthetic
// spaces. Gives 0 or an error code.
std::int32_t ipPageReleaseText(IPPage* page);
// Drops one hold; frees the page's contents when nothing keeps it and it has no unsaved change.
// Gives 1 when freed.
std::int32_t ipPageRelease(IPPage* page);
// ipPageRelease, and when that freed the page, the parser state and the record too.
std::int32_t ipPageFree(IPPage* page);
void ipParserReset(IPParser* parser);
void ipParserClearIndex(IPParser* parser);
SDF::Obj* ipParserCurrentOC(const IPParser* parser);
// The innermost marked-content entry that governs new objects: from the top of the stack, the
// first tag other than "Redact" and "MorvatLock" or the first property dictionary; none for a
// dictionary that holds "Is_OCG" or an empty stack. A "MorvatLock" tag anywhere sets the lock.
SDF::Obj* ipParserMarkedContentOwner(const IPParser* parser, std::uint8_t* locked);
// Sets the font in force; gives the previous one.
PDF::MvtFont* ipParserSetFont(IPParser* parser, PDF::MvtFont* font);
IPPage* ipParserGetPage(const IPParser* parser);

}  // namespace qel
