/*
 * Creates the engine document, keeps its flags, counters and owned lists, and tears it down.
 * Creation zeroes the whole record, and the rest relies on that: a null list is empty and a zero
 * count means nothing to walk. Fonts and paths to delete gather on the document while it lives,
 * and ipDocFree consumes them. The teardown helpers clear the pointers they free where they may be
 * called again, while the font list is left for the caller to clear.
 */
#include "Morvat/mvd/ipdoc.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Common/Warning.h"
#include "Morvat/global/file.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtProgress.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/global/path.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipundo.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Runtime/Initialize.h"

namespace qel {
namespace {

constexpr std::uint32_t kObjectPoolBlock = 16384;
// The engine's font names and paths: 512 bytes.
constexpr std::int32_t kNameSize = 512;
constexpr std::int32_t kPathSize = 512;

}  // namespace

IPDoc* ipDocCreate(PDF::PDFDoc* libraryDoc) {
    if (!ipGlobal()) {
        // Every later call of the engine reads its state: a document of a stopped engine would
        // fail at random further on, so its absence is told here, once through the library's
        // warning channel and on every call in the error record.
        static std::atomic<bool> reported{false};
        // The exchange sets the flag and returns its old value in one atomic step, so only one
        // thread reports even when several fail at once.
        if (!reported.exchange(true)) {
            Common::ReportWarning("ipGlobal()", 36, "Morvat/mvd/ipdoc", "ipDocCreate",
                                  PDF::kNotStartedMessage);
        }
        mvtSetError("ipdoc", 36, MVT_ERR_INVALID, "%s", PDF::kNotStartedMessage);
        return nullptr;
    }
    auto* document = static_cast<IPDoc*>(mvtMalloc(sizeof(IPDoc), "ipDocCreate"));
    if (!document) {
        return nullptr;
    }
    std::memset(document, 0, sizeof(*document));
    document->libraryDoc = libraryDoc;
    // Zero would read as a valid top index, so the empty state has to be set after the memset.
    document->cachedExtGStateTop = -1;
    // The pool is the last thing that can fail, and at that point the record owns nothing else, so
    // freeing the record alone undoes the creation.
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
        // Slots of the page table may be null and are skipped.
        if (IPPage* page = document->pages[i]) {
            // The document goes, so nothing keeps its pages.
            page->modCount = 0;
            page->refCount = 0;
            ipPageFree(page);
        }
    }
    ipDocFreeSmallRecords(document);
    mvtBufferFree(document->auxBuffer);
    // Must be cleared, because ipDocFreeAuxLists frees the same field again further down.
    document->auxBuffer = nullptr;
    std::free(document->pages);
    document->pages = nullptr;
    document->pageCount = 0;
    ipDocFontTableFree(document->fontTable, document->fontTableCount);
    document->fontTable = nullptr;
    ipDocFreeColours(document);
    mvtBufferFree(document->derivedParaStyles);
    mvtBufferFree(document->derivedStyles);
    mvtChainFree(document->objectPool);
    document->objectPool = nullptr;
    // Only a file the engine made itself: a user's file of the autosave name is not touched.
    if (document->autosavePath && mvtFileRemove(document->autosavePath) == 0) {
        mvtTrace("ipdoc", 1893, "ipDocFree", "Removed autosave '%s'\n", document->autosavePath);
    }
    std::free(document->autosavePath);
    // The list owns its path strings, so each is freed whether or not its file still exists. A
    // path added twice does no harm: the second pass finds no file and only frees its copy.
    for (std::int32_t i = 0; i < document->filesToRemoveCount; ++i) {
        if (mvtFileExists(document->filesToRemove[i])) {
            mvtFileRemove(document->filesToRemove[i]);
        }
        std::free(document->filesToRemove[i]);
    }
    std::free(document->filesToRemove);
    ipDocFontsFree(document, document->fonts);
    document->fonts = nullptr;
    ipUndoFree(document->undo);
    document->undo = nullptr;
    ipPdfPointersFree(document);
    ipDocFreeAuxLists(document);
    ipBindingFree(document);
    // The engine's state may already be gone when a document is released, and then there is no
    // registry to leave. The record itself is freed last, since the steps before it still read it.
    if (ipGlobal()) {
        ipGlobalUnregisterDoc(document);
    }
    std::free(document);
}

// A read-only document gets neither the mark nor the undo count, so callers need not test for it
// first.
void ipDocMarkChanged(IPDoc* document) {
    if (document && !document->readOnly) {
        document->modified = 1;
        ipUndoNoteChange(document);
    }
}

// The font's own link is overwritten, so it must not be in a list already; adding the current head
// again would link it to itself. From here on the font is freed with the document.
void ipDocAddFont(IPDoc* document, PDF::MvtFont* font) {
    if (document && font) {
        font->next = document->fonts;
        document->fonts = font;
    }
}

// Each list is walked by saving the link first, then freeing what the record owns, then the
// record. All heads end up null, so a second call finds nothing to do.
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
    if (!document || !path || !path[0]) {
        return 0;
    }
    // The copy is made before the list grows, so a failure at either step leaves the old list and
    // its count as they were.
    char* copy = mvtStrdup(path);
    if (!copy) {
        return mvtGetError();
    }
    // The result goes to a local first: when realloc fails the old array is still valid and still
    // owned by the document.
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

// Frees from the given font to the end of the list but does not touch the document's head pointer,
// so the caller must clear it, as ipDocFree does.
void ipDocFontsFree(IPDoc* document, PDF::MvtFont* first) {
    (void)document;
    for (PDF::MvtFont* font = first; font;) {
        PDF::MvtFont* next = font->next;
        // The process-wide default font must not outlive the document it was made in.
        if (ipGlobal() && ipGlobalDefaultDocFont() == font) {
            ipGlobalSetDefaultDocFont(nullptr);
        }
        ipMvtFontFree(font);
        font = next;
    }
    mvtProgress(nullptr, 1, "%s", "");
}

std::int32_t ipDocNextParaId(IPDoc* document) {
    if (!document) {
        return 0;
    }
    // The counter stops at INT32_MAX, since going past it would be signed overflow. A new document
    // starts at 0, so its first identifier is 1 and 0 is left to mean no document.
    if (document->nextParaId < INT32_MAX) {
        ++document->nextParaId;
    }
    return document->nextParaId;
}

std::int32_t ipDocStructureValid(const IPDoc* document) {
    return document ? document->structureFlag : 0;
}

void ipDocSetStructureValid(IPDoc* document, std::int32_t value) {
    if (!document) {
        return;
    }
    // Only a change from set to unset counts as damage. Passing 0 when the flag was never set
    // leaves the damage mark alone, and setting the flag again later does not clear it.
    if (!value && document->structureFlag) {
        document->structureDamaged = 1;
    }
    document->structureFlag = value ? 1 : 0;
}

std::int32_t ipDocIsReadOnly(const IPDoc* document) {
    return document ? document->readOnly : 0;
}

std::int32_t ipDocMaskMode(const IPDoc* document) {
    return document ? document->maskMode : 0;
}

std::int32_t ipDocClipEditing(const IPDoc* document) {
    return document ? document->clipEditing : 0;
}

std::int32_t ipDocReflowOnInsert(const IPDoc* document) {
    return document && document->reflowOnInsert ? 1 : 0;
}

std::int32_t ipDocHasRightToLeftText(IPTextLine* firstLine) {
    // The scan starts from the first line of the chain, so any line of it may be passed in.
    IPTextLine* first = ipTLFirstLine(firstLine);
    for (IPTextLine* line = first; line; line = line->next) {
        for (std::int32_t i = 0; i < line->count; ++i) {
            if (line->chars[i]->rightToLeft) {
                return 1;
            }
        }
        // Ends the walk when the chain closes into a ring; a chain that ends in null stops at the
        // loop condition instead.
        if (line->next == first) {
            break;
        }
    }
    return 0;
}

std::int32_t ipDocSameFontName(const char* a, const char* b) {
    char full_a[kNameSize];
    char full_b[kNameSize];
    char family[kNameSize];
    // Both names go through the same conversion and only the full forms are compared, by exact
    // bytes. The family output is required by the call but not used.
    ipFontNameForms(nullptr, full_a, a, family, 0);
    ipFontNameForms(nullptr, full_b, b, family, 0);
    return std::strcmp(full_a, full_b) == 0 ? 1 : 0;
}

void ipDocAutosaveName(const char* path, const char* tempFolder, char* buffer, std::int32_t size) {
    if (!buffer || size <= 0) {
        return;
    }
    // Terminated before the path is checked, so a null path yields an empty string rather than
    // stale content.
    buffer[0] = '\0';
    if (!path) {
        return;
    }
    char folder[kPathSize];
    char name[kPathSize];
    char base[kPathSize];
    char extension[kPathSize];
    mvtSplitPath(folder, kPathSize, name, kPathSize, path);
    mvtSplitExtension(base, kPathSize, extension, kPathSize, name);
    // With "/tmp" as temporary folder, base "plan" and extension "pdf" the result is
    // "/tmp/plan(autosave).pdf", 23 characters, so it needs a buffer of 24. A smaller buffer gets
    // a cut but terminated name, and no error is reported.
    if (tempFolder && tempFolder[0]) {
        std::snprintf(buffer, std::size_t(size), "%s%c%s%s.%s", tempFolder, '/', base, "(autosave)",
                      extension);
    } else {
        std::snprintf(buffer, std::size_t(size), "%s%c%s%s.%s", folder, '/', base, "(autosave)",
                      extension);
    }
}

}  // namespace qel
