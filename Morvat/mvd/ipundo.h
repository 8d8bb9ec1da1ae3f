// The document's undo store: a stack of undo records with their arena, the heap copies of
// objects kept for undo, and the counter of changes. Recording is off: the switch answers off,
// documents make no store, and every announcement of a change succeeds without effect; the
// document and page releases still call the store's clean-up.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"

namespace qel {

struct IPDoc;
struct IPPage;
struct IPTextLine;
struct IPVis;

// The code of structural text-line changes, and the payload kinds of its announcements.
constexpr std::uint16_t kIPUndoTextLine = 0x802B;
constexpr std::int32_t kIPUndoInsertion = 3;
constexpr std::int32_t kIPUndoDeletion = 4;
constexpr std::int32_t kIPUndoRelink = 9;
constexpr std::int32_t kIPUndoUnlink = 15;

// The payload of a character's insertion or deletion: its kind, the line and the index.
struct IPUndoTextLineChange {
    std::int32_t kind;
    IPTextLine* line;
    std::int32_t index;
};

// A heap copy of an object kept for undo: the copy, the blocks it owns (a glyph string, a
// decoration, a point list) and the copies it holds (a group's children, a galley's lines and a
// line's characters).
struct IPUndoCopy {
    IPUndoCopy* next;
    IPVis* object;
    void** blocks;
    std::int32_t blockCount;
    IPUndoCopy* children;
};

struct IPUndoRecord {
    std::uint16_t code;
    void* payload;  // codes 40 and 47: owns one heap block
    std::int32_t pageIndex;
    IPPage* page;             // none once the page is released
    std::uint8_t object[64];  // the fields of the object concerned
};

struct IPUndoStore {
    IPDoc* document;
    MvtBuffer* aux;
    std::int32_t auxCount;
    IPUndoCopy* copies;
    MvtBuffer* itemStore;  // holds items
    IPUndoRecord** items;
    MvtChain* recordArena;
    std::int32_t top;
    std::int32_t capacity;
    std::int32_t changeCount;
};

// Records a change; gives 0 at once without a store or while recording is off.
std::int32_t ipTLUndoSave(IPUndoStore* store, IPVis* o, const void* payload, std::int32_t length,
                          std::uint16_t code, std::int32_t pageIndex);
// Whether recording is off: always 1.
std::int32_t ipUndoRecordingOff();
// A new empty store of the document; none when memory runs out.
IPUndoStore* ipUndoCreate(IPDoc* document);
// Puts the record on top, growing the stack by one entry when it is full. Gives 0 or 4.
std::int32_t ipUndoPush(IPUndoStore* store, IPUndoRecord* record);
// Frees the blocks that records 40 and 47 own, pops every record and empties the arena.
void ipUndoClear(IPUndoStore* store);
// Every record of the page gets code 0 and keeps only the page's index.
void ipUndoDetachPage(IPUndoStore* store, IPPage* page);
void ipUndoNoteChange(IPDoc* document);
// Frees the store with its records, copies and buffers.
void ipUndoFree(IPUndoStore* store);
// Frees the copy, its blocks and the copies it holds; ipUndoFreeCopies frees a whole list.
void ipUndoFreeCopy(IPUndoCopy* copy);
void ipUndoFreeCopies(IPUndoCopy* list);

}  // namespace qel
