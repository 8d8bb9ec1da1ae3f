/*
 * Keeps a stack of undo record pointers in a growing buffer, beside a chain arena and a list of
 * heap copies of objects. The pieces have separate lifetimes, so release follows a fixed order:
 * payload blocks, then the arena, then the buffer that holds the stack. Pages that go away are
 * detached from their records, and changes can be counted even though ipTLUndoSave records
 * nothing.
 */
#include "Morvat/mvd/ipundo.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ippage.h"

namespace qel {
namespace {

constexpr std::uint32_t kArenaBlock = 8192;

bool OwnsBlock(const IPUndoRecord* record) {
    return record->code == 40 || record->code == 47;
}

}  // namespace

std::int32_t ipTLUndoSave(IPUndoStore* store, IPVis* o, const void* payload, std::int32_t length,
                          std::uint16_t code, std::int32_t pageIndex) {
    (void)o;
    (void)payload;
    (void)length;
    (void)code;
    (void)pageIndex;
    (void)store;
    // Recording is off (ipUndoRecordingOff): nothing is recorded.
    return 0;
}

std::int32_t ipUndoRecordingOff() {
    return 1;
}

IPUndoStore* ipUndoCreate(IPDoc* document) {
    auto* store = static_cast<IPUndoStore*>(mvtMalloc(sizeof(IPUndoStore), "ipUndoCreate"));
    if (!store) {
        return nullptr;
    }
    // The zeroed fields let ipUndoFree take a store that was only partly built: an absent arena
    // skips the clearing, and an empty copy list ends at once.
    std::memset(store, 0, sizeof(IPUndoStore));
    store->document = document;
    store->aux = mvtBufferCreateX("ipundo", 58);
    store->itemStore = mvtBufferCreateX("ipundo", 59);
    store->recordArena = mvtChainCreate(kArenaBlock);
    if (!store->aux || !store->itemStore || !store->recordArena) {
        ipUndoFree(store);
        return nullptr;
    }
    return store;
}

std::int32_t ipUndoPush(IPUndoStore* store, IPUndoRecord* record) {
    if (!store || !record) {
        return 0;
    }
    if (store->top >= store->capacity) {
        if (!mvtBufferReserve(store->itemStore, sizeof(IPUndoRecord*))) {
            return MVT_ERR_MEMORY;
        }
        store->itemStore->length += sizeof(IPUndoRecord*);
        // Growing the buffer may move its data, so items is read again after each reservation; a
        // pointer kept from before would be stale.
        store->items = reinterpret_cast<IPUndoRecord**>(store->itemStore->data);
        ++store->capacity;
    }
    store->items[store->top++] = record;
    ++store->changeCount;
    return 0;
}

void ipUndoClear(IPUndoStore* store) {
    if (!store) {
        return;
    }
    // Payloads go first, while the records that point to them are still intact; the second loop
    // then gives the records back from the top down.
    for (std::int32_t i = store->top - 1; i >= 0; --i) {
        IPUndoRecord* record = store->items[i];
        if (record && OwnsBlock(record)) {
            std::free(record->payload);
            record->payload = nullptr;
        }
    }
    while (store->top > 0) {
        IPUndoRecord* record = store->items[--store->top];
        mvtChainMark(store->recordArena, record);
    }
    mvtChainReset(store->recordArena);
}

void ipUndoDetachPage(IPUndoStore* store, IPPage* page) {
    if (!store || !page) {
        return;
    }
    for (std::int32_t i = store->top - 1; i >= 0; --i) {
        IPUndoRecord* record = store->items[i];
        if (record && record->page == page) {
            record->code = 0;
            // The index is taken from the page while it still exists, because the pointer is
            // dropped next.
            record->pageIndex = page->pageIndex;
            record->page = nullptr;
        }
    }
}

void ipUndoNoteChange(IPDoc* document) {
    if (document && document->undo) {
        ++static_cast<IPUndoStore*>(document->undo)->changeCount;
    }
}

void ipUndoFree(IPUndoStore* store) {
    if (!store) {
        return;
    }
    mvtBufferFree(store->aux);
    ipUndoFreeCopies(store->copies);
    if (store->recordArena) {
        // Clearing reads the stack through items, which lies in itemStore, so that buffer is freed
        // only afterwards.
        ipUndoClear(store);
        mvtChainFree(store->recordArena);
    }
    mvtBufferFree(store->itemStore);
    std::free(store);
}

void ipUndoFreeCopy(IPUndoCopy* copy) {
    if (!copy) {
        return;
    }
    // Children go recursively, but next is left alone: a caller that walks a list must read it
    // before this call, as ipUndoFreeCopies does.
    ipUndoFreeCopies(copy->children);
    for (std::int32_t i = 0; i < copy->blockCount; ++i) {
        std::free(copy->blocks[i]);
    }
    std::free(copy->blocks);
    std::free(copy->object);
    std::free(copy);
}

void ipUndoFreeCopies(IPUndoCopy* list) {
    while (list) {
        IPUndoCopy* next = list->next;
        ipUndoFreeCopy(list);
        list = next;
    }
}

}  // namespace qel
