// The undo store: announcements succeed without effect while recording is off, and the store's
// stack, page detachment and clean-up hold for a store that exists.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipundo.h"
#include "Tests/Morvatmvd/EngineFixture.h"

namespace qel {
namespace {

using UndoStore = testing::EngineFixture;

TEST_F(UndoStore, RecordingIsOffAndDocumentsHaveNoStore) {
    EXPECT_EQ(1, ipUndoRecordingOff());
    EXPECT_EQ(nullptr, m_doc->undo);
    IPVis* text = Make(IPVIS_TEXT);
    EXPECT_EQ(0, ipTLUndoSave(nullptr, text, nullptr, 0, kIPUndoTextLine, 0));
    ipUndoNoteChange(m_doc);
    ipUndoDetachPage(nullptr, m_page);
    ipUndoClear(nullptr);
    ipUndoFree(nullptr);
    // Releasing a page of a document without a store succeeds.
    m_page->refCount = 1;
    EXPECT_EQ(1, ipPageFree(m_page));
}

TEST_F(UndoStore, StackDetachAndClear) {
    IPUndoStore* store = ipUndoCreate(m_doc);
    ASSERT_NE(nullptr, store);
    m_doc->undo = store;
    IPUndoRecord* records[3] = {};
    for (IPUndoRecord*& record : records) {
        record = static_cast<IPUndoRecord*>(
            mvtChainAlloc(store->recordArena, sizeof(IPUndoRecord), "UndoStoreTest", 1));
        ASSERT_NE(nullptr, record);
        *record = IPUndoRecord{};
        record->page = m_page;
        record->pageIndex = 99;
        record->code = kIPUndoTextLine;
        ASSERT_EQ(0, ipUndoPush(store, record));
    }
    records[1]->code = 40;
    records[1]->payload = std::malloc(16);  // owned by the record, freed by the clear
    records[1]->page = nullptr;
    records[2]->page = nullptr;
    EXPECT_EQ(3, store->top);
    EXPECT_EQ(3, store->changeCount);
    ipDocMarkChanged(m_doc);
    EXPECT_EQ(4, store->changeCount);
    EXPECT_EQ(0, ipTLUndoSave(store, nullptr, nullptr, 0, kIPUndoTextLine, 0));
    EXPECT_EQ(3, store->top);

    ipUndoDetachPage(store, m_page);
    EXPECT_EQ(0, records[0]->code);
    EXPECT_EQ(nullptr, records[0]->page);
    EXPECT_EQ(m_page->pageIndex, records[0]->pageIndex);  // the page's index in its place
    EXPECT_EQ(kIPUndoTextLine, records[2]->code);

    ipUndoClear(store);
    EXPECT_EQ(0, store->top);
    // The document frees its store.
}

}  // namespace
}  // namespace qel
