// The engine document: the page table, the object pool of its typed values, its fonts, its
// flags and counters, the cached extended-state list and the auxiliary lists; its creation,
// change mark, the files it removes, the naming of its autosave file and its release in order.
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
struct IPTextLine;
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
    std::uint8_t structureFlag;  // the pages carry the engine's own structure
    std::uint8_t structureDamaged;
    std::uint8_t maskMode;
    std::uint8_t clipEditing;
    std::uint8_t reflowOnInsert;  // inserting places every later character of the line again
    std::int32_t nextParaId;      // the last paragraph identifier handed out
    char* autosavePath;           // owned; an autosave file the engine made, none in this system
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

// A new engine document over the library document (none: not bound); none when memory runs out,
// and none before the engine's start (mvdInit, which Setup::StartLibrary installs in the
// library's start-up): that raises 3 with a message naming the start, also reported once per
// process through Common::ReportWarning.
IPDoc* ipDocCreate(PDF::PDFDoc* libraryDoc);
// Releases the document in order: its pages, its font files (deleting their temporary files),
// its colours and object pool, the autosave file it made, the files of its removal list, its
// fonts and undo store, its remaining lists, its binding, its registry entries and the record.
// Nothing for none.
void ipDocFree(IPDoc* document);
// Unless the document is read-only: marks it changed and counts a change in its undo store.
void ipDocMarkChanged(IPDoc* document);
// Puts the font in front of the document's font list.
void ipDocAddFont(IPDoc* document, PDF::MvtFont* font);
// Frees the auxiliary record with its buffer, the records that each own one block and the nodes
// that each own one buffer.
void ipDocFreeAuxLists(IPDoc* document);
void ipDocFreeSmallRecords(IPDoc* document);
// Adds a copy of the path to the files the release deletes (nothing for no document or an
// empty path). Gives 0 or 4.
std::int32_t ipDocAddFileToRemove(IPDoc* document, const char* path);
// Frees the fonts of the list that starts at first (the process-wide default font among them is
// forgotten), then reports progress 1 with an empty text.
void ipDocFontsFree(IPDoc* document, PDF::MvtFont* first);
// Adds one to the last paragraph identifier and gives it.
std::int32_t ipDocNextParaId(IPDoc* document);
// Whether the pages carry the engine's structure; 0 for no document.
std::int32_t ipDocStructureValid(const IPDoc* document);
// Setting 0 while it was set marks the structure damaged, which stays.
void ipDocSetStructureValid(IPDoc* document, std::int32_t value);
std::int32_t ipDocIsReadOnly(const IPDoc* document);
// The switches read by images and text editing; 0 for no document.
std::int32_t ipDocMaskMode(const IPDoc* document);
std::int32_t ipDocClipEditing(const IPDoc* document);
// 1 for any non-zero value.
std::int32_t ipDocReflowOnInsert(const IPDoc* document);
// Whether a character of a line of the chain is right-to-left.
std::int32_t ipDocHasRightToLeftText(IPTextLine* firstLine);
// Whether the names stand for the same font: their compact full names are equal.
std::int32_t ipDocSameFontName(const char* a, const char* b);
// The autosave file's name of the document's path into the buffer (at most size - 1 bytes):
// "<folder>/<base>(autosave).<extension>", in the temporary folder instead when one is given.
void ipDocAutosaveName(const char* path, const char* tempFolder, char* buffer, std::int32_t size);

}  // namespace qel
