// The text-run document of the engine's text-run library and its teardown: the document's
// pages (counted, each with its word runs, lists, buffers and word-run chain), its page-index
// arrays, run lists, chain buffers, hash chains and vectors. The engine document a text-run
// document may hold belongs to the engine's PDF layer: the editor server's teardown
// (serverTextRunDocFree) releases it first.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {

struct IPDoc;
struct TextRunDoc;

// One word run: its code units, two arrays of 32-bit values, bytes, and one more array of
// 32-bit values.
struct TextRunWord {
    MvtBuffer* units;
    MvtBuffer* values;
    MvtBuffer* positions;
    MvtBuffer* bytes;
    MvtBuffer* widths;
};

struct TextRunPage {
    std::int32_t refCount;  // the last release frees the page
    TextRunDoc* doc;        // none once detached
    std::int32_t slot;      // the page's index in the document's page table
    TextRunWord* words;     // wordCount runs, in the word-run chain
    std::int32_t wordCount;
    MvtBuffer* lines;
    MvtBuffer* paragraphs;
    MvtBuffer* text;
    MvtChain* wordChain;
};

struct TextRunDoc {
    std::int32_t busyCount;  // operations under way; the teardown waits for them
    TextRunPage** pages;     // pageCount slots, none where no page is loaded
    std::int32_t pageCount;
    std::int32_t currentPage;  // -1 when none
    std::int32_t* pageIndexes[3];
    IPDoc* engineDoc;
    MvtBuffer* runLists[2];
    MvtChain* chains[2];
    MvtChain** hashChains;  // slotCount chains, one per index slot
    std::int32_t slotCount;
    MvtBuffer* vectors[2];
};

// The teardown waits this many seconds at most for the document's operations to end.
constexpr std::int32_t kTextRunTeardownAttempts = 30;

// Makes the word run's five buffers with room for `count` items. Gives 0, or 4 when memory ran
// out (the buffers made so far stay, for textRunWordReset).
std::int32_t textRunWordInit(TextRunWord* word, std::int32_t count);
// Frees the word run's buffers.
void textRunWordReset(TextRunWord* word);
// Gives back one reference to the page; the last frees it, detaching it from its document.
void textRunPageRelease(TextRunPage* page);
// Tears the document down: waits (a second at a time, at most kTextRunTeardownAttempts times)
// while it is busy, releases its pages, then frees its arrays, lists, chains, vectors and the
// record. The engine document is not touched.
void textRunDocFree(TextRunDoc* doc);

}  // namespace qel
