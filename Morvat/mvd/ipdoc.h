// The engine document: the page table, the object pool of its typed values, its fonts, its
// flags, the cached extended-state list and the auxiliary lists it releases; its creation,
// change mark and release.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {
class PDFDoc;
class MvtFont;
}  // namespace PDF

struct IPPage;
struct IPFontFileEntry;
struct IPPointerTable;
struct IPUndoStore;

// A record of the auxiliary list that owns one block.
struct IPAuxRecord {
    IPAuxRecord* next;
    void* block;
};

// A node of the auxiliary list that owns one growable buffer.
struct IPAuxNode {
    IPAuxNode* next;
    MvtBuffer* buffer;
};

struct IPSmallRecord {
    IPSmallRecord* next;
};

struct IPDoc {
    PDF::PDFDoc* libraryDoc;  // none when not bound
    IPPage** pages;
    std::int32_t pageCount;
    std::uint8_t readOnly;
    std::uint8_t modified;
    std::uint8_t structureFlag;
    std::uint8_t maskMode;
    std::uint8_t clipEditing;
    std::uint8_t reflowOnInsert;  // inserting places every later character of the line again
    char** filesToRemove;
    std::int32_t filesToRemoveCount;
    IPUndoStore* undo;  // none while recording is off
    MvtChain* objectPool;
    PDF::MvtFont* fonts;
    SDF::Obj** cachedExtGStates;
    std::int32_t cachedExtGStateTop;  // -1 for none
    MvtBuffer* auxBuffer;
    void* aux;
    IPAuxRecord* auxRecords;
    IPAuxNode* auxNodes;
    IPSmallRecord* smallRecords;
    IPFontFileEntry* fontTable;  // the document's font files
    // The pending text attributes that marked-content points set for the next text run.
    std::uint32_t pendingFlags;
    std::uint32_t breakCount;
    std::int32_t tabCount;
    SDF::Obj* currentAttributes;
    float markedFontSize;
    float markedWordSpacing;
    std::int32_t markedCharId;
    std::int32_t currentParagraph;
    std::int32_t currentAttributeIndex;
    std::uint8_t bound;        // the binding owns libraryDoc
    char bindingId[20];        // the binding's identifier, 19 characters
    IPPointerTable* pointers;  // the live records that pointer strings name
    std::int32_t fontTableCount;
    std::uint64_t cacheTotal;  // the bytes of every image cache held
    // Styles.
    MvtBuffer* derivedParaStyles;  // of SDF::Obj*, the paragraph styles derived since opening
    MvtBuffer* derivedStyles;      // of SDF::Obj*, the other derived styles
    std::int32_t styleCounter;     // of the "PStyle%d" names
    std::int32_t highestGalleyId;
    std::uint8_t renumberGalleys;  // galleys read get fresh IDs
    std::uint8_t loadingStyles;
    // Text colours.
    MvtBuffer* colourTable;  // of IPColour*, heap records, one per distinct colour
    MvtChain* colourChain;   // the characters' private colour copies
};

// A new engine document over the library document (none: not bound); none when memory runs out.
IPDoc* ipDocCreate(PDF::PDFDoc* libraryDoc);
// Frees the pages, the fonts, the lists and the record.
void ipDocFree(IPDoc* document);
// Marks the document changed.
void ipDocMarkChanged(IPDoc* document);
// Puts the font in front of the document's font list.
void ipDocAddFont(IPDoc* document, PDF::MvtFont* font);
// Frees the auxiliary record with its buffer, the records that each own one block and the nodes
// that each own one buffer.
void ipDocFreeAuxLists(IPDoc* document);
void ipDocFreeSmallRecords(IPDoc* document);
// Adds a copy of the path to the files to remove later. Gives 0 or 4.
std::int32_t ipDocAddFileToRemove(IPDoc* document, const char* path);

}  // namespace qel
