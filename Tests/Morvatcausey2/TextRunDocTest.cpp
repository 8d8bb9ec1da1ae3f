// The teardown of text-run documents.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Morvat/causey2/textRunDoc.h"
#include "Morvat/global/mvtPlatform.h"

namespace qel {
namespace {

// Builds text-run documents by hand and tears them down, adding up the requested sleep seconds
// here instead of waiting. NewPage allocates each page and puts it into its document's slot; the
// tests then check which pages go with the document and which live on through their reference
// count.
unsigned int g_slept = 0;

unsigned int CountSleep(unsigned int seconds) {
    g_slept += seconds;
    return 0;
}

// The page table of doc must already have room for slot. Storing the page there adds no reference,
// so refs has to include the document's own.
TextRunPage* NewPage(TextRunDoc* doc, std::int32_t slot, std::int32_t refs) {
    auto* page = static_cast<TextRunPage*>(std::calloc(1, sizeof(TextRunPage)));
    page->refCount = refs;
    page->doc = doc;
    page->slot = slot;
    page->wordChain = mvtChainCreate(1024);
    page->wordCount = 2;
    page->words = static_cast<TextRunWord*>(
        mvtChainAlloc(page->wordChain, 2 * sizeof(TextRunWord), __FILE__, __LINE__));
    for (int i = 0; i < 2; ++i) {
        page->words[i] = TextRunWord{};
        EXPECT_EQ(0, textRunWordInit(&page->words[i], 10));
    }
    page->lines = mvtBufferCreateX(__FILE__, __LINE__);
    doc->pages[slot] = page;
    return page;
}

TEST(TextRunDoc, WordRunsGetRoomForTheirItems) {
    TextRunWord word{};
    ASSERT_EQ(0, textRunWordInit(&word, 10));
    // For 10 items the lower bounds come to 5 units, 10 values and 2.5 bytes per item.
    EXPECT_LE(50u, word.units->capacity);
    EXPECT_LE(100u, word.values->capacity);
    EXPECT_LE(25u, word.bytes->capacity);
    textRunWordReset(&word);
    EXPECT_EQ(nullptr, word.units);
}

TEST(TextRunDoc, TearsDownAfterWaitingAtMost30Seconds) {
    mvtPlatform().sleepSeconds = &CountSleep;
    g_slept = 0;
    auto* doc = static_cast<TextRunDoc*>(std::calloc(1, sizeof(TextRunDoc)));
    doc->busyCount = 1;  // never ends: nothing else runs
    doc->pageCount = 3;
    doc->pages = static_cast<TextRunPage**>(std::calloc(3, sizeof(TextRunPage*)));
    NewPage(doc, 0, 1);
    // Slot 1 stays null, so the teardown also has to pass over an empty slot. Of the two
    // references here, one goes with the document and the other stays with the test.
    TextRunPage* shared = NewPage(doc, 2, 2);
    doc->pageIndexes[1] = static_cast<std::int32_t*>(std::calloc(4, sizeof(std::int32_t)));
    doc->chains[0] = mvtChainCreate(64);
    doc->slotCount = 2;
    doc->hashChains = static_cast<MvtChain**>(std::calloc(2, sizeof(MvtChain*)));
    doc->hashChains[1] = mvtChainCreate(64);
    doc->vectors[1] = mvtBufferCreateX(__FILE__, __LINE__);
    textRunDocFree(doc);
    EXPECT_EQ(30u, g_slept);
    mvtPlatformReset();

    // A page held elsewhere outlives the document, detached from it.
    EXPECT_EQ(1, shared->refCount);
    EXPECT_EQ(nullptr, shared->doc);
    // This drops the last reference; the page no longer has a document whose slot could be
    // cleared.
    textRunPageRelease(shared);
    textRunDocFree(nullptr);
}

TEST(TextRunDoc, TheLastReleaseDetachesThePage) {
    // The document and its page table are on the stack, so the test releases only the page and
    // never passes the document to textRunDocFree.
    TextRunDoc doc{};
    doc.pageCount = 1;
    TextRunPage* slots[1] = {};
    doc.pages = slots;
    doc.currentPage = 0;
    TextRunPage* page = NewPage(&doc, 0, 2);
    textRunPageRelease(page);
    EXPECT_EQ(page, slots[0]);
    textRunPageRelease(page);
    EXPECT_EQ(nullptr, slots[0]);
    EXPECT_EQ(-1, doc.currentPage);
}

}  // namespace
}  // namespace qel
