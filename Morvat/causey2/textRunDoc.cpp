#include "Morvat/causey2/textRunDoc.h"

#include <cstdlib>
#include <initializer_list>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtPlatform.h"
#include "Morvat/global/mvtTrace.h"

namespace qel {
namespace {

MvtBuffer* BufferWithRoom(std::int64_t bytes) {
    MvtBuffer* buffer = mvtBufferCreateX("textRunDoc", 17);
    if (buffer &&
        (bytes > 0x7FFFFFFF || !mvtBufferEnsure(buffer, static_cast<std::uint32_t>(bytes)))) {
        mvtBufferFree(buffer);
        return nullptr;
    }
    return buffer;
}

}  // namespace

std::int32_t textRunWordInit(TextRunWord* word, std::int32_t count) {
    if (!word || count < 0) {
        return 0;
    }
    const std::int64_t items = count;
    word->units = BufferWithRoom(2 * items + 30);
    word->values = BufferWithRoom(4 * items + 60);
    word->positions = BufferWithRoom(4 * items + 60);
    word->bytes = BufferWithRoom(items + 15);
    word->widths = BufferWithRoom(4 * items + 60);
    if (!word->units || !word->values || !word->positions || !word->bytes || !word->widths) {
        return mvtGetError() ? mvtGetError() : MVT_ERR_MEMORY;
    }
    return 0;
}

void textRunWordReset(TextRunWord* word) {
    if (!word) {
        return;
    }
    for (MvtBuffer** buffer :
         {&word->units, &word->values, &word->positions, &word->bytes, &word->widths}) {
        mvtBufferFree(*buffer);
        *buffer = nullptr;
    }
}

void textRunPageRelease(TextRunPage* page) {
    if (!page || --page->refCount > 0) {
        return;
    }
    if (TextRunDoc* doc = page->doc) {
        if (page->slot >= 0 && page->slot < doc->pageCount && doc->pages[page->slot] == page) {
            doc->pages[page->slot] = nullptr;
        }
        doc->currentPage = -1;
        page->doc = nullptr;
    }
    for (std::int32_t i = 0; page->words && i < page->wordCount; ++i) {
        textRunWordReset(&page->words[i]);
    }
    mvtBufferFree(page->lines);
    mvtBufferFree(page->paragraphs);
    mvtBufferFree(page->text);
    mvtChainFree(page->wordChain);
    std::free(page);
}

void textRunDocFree(TextRunDoc* doc) {
    if (!doc) {
        return;
    }
    for (std::int32_t attempt = 1; doc->busyCount > 0 && attempt <= kTextRunTeardownAttempts;
         ++attempt) {
        mvtTrace("textRunDoc", 88, "textRunDocFree", "Waiting to destroy doc %4d, %d\n", attempt,
                 doc->busyCount);
        mvtTrace("textRunDoc", 90, "textRunDocFree", "Sleeping %d...\n", 1);
        mvtPlatform().sleepSeconds(1);
    }
    // A page that is still referenced elsewhere outlives the document: it is detached first.
    for (std::int32_t i = 0; doc->pages && i < doc->pageCount; ++i) {
        if (TextRunPage* page = doc->pages[i]) {
            doc->pages[i] = nullptr;
            page->doc = nullptr;
            textRunPageRelease(page);
        }
    }
    std::free(doc->pages);
    for (std::int32_t*& indexes : doc->pageIndexes) {
        std::free(indexes);
    }
    for (MvtBuffer* list : doc->runLists) {
        mvtBufferFree(list);
    }
    for (MvtChain* chain : doc->chains) {
        mvtChainFree(chain);
    }
    for (std::int32_t i = 0; doc->hashChains && i < doc->slotCount; ++i) {
        mvtChainFree(doc->hashChains[i]);
    }
    std::free(doc->hashChains);
    for (MvtBuffer* vector : doc->vectors) {
        mvtBufferFree(vector);
    }
    std::free(doc);
}

}  // namespace qel
