#include "Morvat/mvd/ipdoc.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/ipundo.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

constexpr std::uint32_t kObjectPoolBlock = 16384;

}  // namespace

IPDoc* ipDocCreate(PDF::PDFDoc* libraryDoc) {
    auto* document = static_cast<IPDoc*>(mvtMalloc(sizeof(IPDoc), "ipDocCreate"));
    if (!document) {
        return nullptr;
    }
    std::memset(document, 0, sizeof(*document));
    document->libraryDoc = libraryDoc;
    document->cachedExtGStateTop = -1;
    document->objectPool = mvtChainCreate(kObjectPoolBlock);
    if (!document->objectPool) {
        std::free(document);
        return nullptr;
    }
    return document;
}

void ipDocFree(IPDoc* document) {
    if (!document) {
        return;
    }
    for (std::int32_t i = 0; i < document->pageCount; ++i) {
        if (IPPage* page = document->pages[i]) {
            // The document goes, so nothing keeps its pages.
            page->modCount = 0;
            page->refCount = 0;
            ipPageFree(page);
        }
    }
    std::free(document->pages);
    for (PDF::MvtFont* font = document->fonts; font;) {
        PDF::MvtFont* next = font->next;
        // The process-wide default font must not outlive the document it was made in.
        if (ipGlobal() && ipGlobalDefaultDocFont() == font) {
            ipGlobalSetDefaultDocFont(nullptr);
        }
        ipMvtFontFree(font);
        font = next;
    }
    for (std::int32_t i = 0; i < document->filesToRemoveCount; ++i) {
        std::free(document->filesToRemove[i]);
    }
    std::free(document->filesToRemove);
    ipDocFontTableFree(document->fontTable, document->fontTableCount);
    ipPdfPointersFree(document);
    ipBindingFree(document);
    ipDocFreeAuxLists(document);
    ipDocFreeSmallRecords(document);
    ipUndoFree(document->undo);
    ipDocFreeColours(document);
    mvtBufferFree(document->derivedParaStyles);
    mvtBufferFree(document->derivedStyles);
    mvtChainFree(document->objectPool);
    std::free(document);
}

void ipDocMarkChanged(IPDoc* document) {
    if (document) {
        document->modified = 1;
        ipUndoNoteChange(document);
    }
}

void ipDocAddFont(IPDoc* document, PDF::MvtFont* font) {
    if (document && font) {
        font->next = document->fonts;
        document->fonts = font;
    }
}

void ipDocFreeAuxLists(IPDoc* document) {
    if (!document) {
        return;
    }
    mvtBufferFree(document->auxBuffer);
    document->auxBuffer = nullptr;
    std::free(document->aux);
    document->aux = nullptr;
    for (IPAuxRecord* record = document->auxRecords; record;) {
        IPAuxRecord* next = record->next;
        std::free(record->block);
        std::free(record);
        record = next;
    }
    document->auxRecords = nullptr;
    for (IPAuxNode* node = document->auxNodes; node;) {
        IPAuxNode* next = node->next;
        mvtBufferFree(node->buffer);
        std::free(node);
        node = next;
    }
    document->auxNodes = nullptr;
}

void ipDocFreeSmallRecords(IPDoc* document) {
    if (!document) {
        return;
    }
    for (IPSmallRecord* record = document->smallRecords; record;) {
        IPSmallRecord* next = record->next;
        std::free(record);
        record = next;
    }
    document->smallRecords = nullptr;
}

std::int32_t ipDocAddFileToRemove(IPDoc* document, const char* path) {
    if (!document || !path) {
        return 0;
    }
    char* copy = mvtStrdup(path);
    if (!copy) {
        return mvtGetError();
    }
    auto** list = static_cast<char**>(std::realloc(
        document->filesToRemove, sizeof(char*) * std::size_t(document->filesToRemoveCount + 1)));
    if (!list) {
        std::free(copy);
        mvtSetError("ipdoc", 118, MVT_ERR_MEMORY, "ipDocAddFileToRemove");
        return MVT_ERR_MEMORY;
    }
    list[document->filesToRemoveCount++] = copy;
    document->filesToRemove = list;
    return 0;
}

}  // namespace qel
