// The engine's CMaps: a font's map from character codes to Unicode (code-space ranges and
// mapping entries, with a usecmap parent), the cache of which codes are defined, and the
// reverse table from Unicode values back to codes that lookups fill as they go. The font queries
// ask a font's CMap first; the font binding attaches none, so this holds what a CMap does when
// one is there.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtTree.h"

namespace qel {

constexpr std::int32_t kIPCMapRanges = 512;
// The codes a reverse-table node keeps for one Unicode value.
constexpr std::int32_t kIPCMapReverseSlots = 20;

enum IPCMapEntryKind : std::uint8_t {
    IPCMAP_SINGLE = 1,  // every code maps to the payload value
    IPCMAP_RANGE = 2,   // code c maps to the payload base + (c - first)
    IPCMAP_STRING = 3,  // every code maps to the big-endian units of the payload buffer
};

struct IPCMapRange {
    std::uint32_t first;
    std::uint32_t last;
};

struct IPCMapEntry {
    std::uint8_t kind;
    std::uint32_t first;
    std::uint32_t last;
    std::uintptr_t payload;  // a value, a base, or an owned MvtBuffer*
};

struct IPCMapDefinedCache;

// A node of a reverse table: the codes found for one Unicode value, -2 in empty slots and -1
// for a search that found none.
struct IPCMapReverseNode {
    MvtTreeNode node;
    std::uint16_t unicode;
    std::int32_t codes[kIPCMapReverseSlots];
};

struct IPCMap {
    IPCMapRange ranges[kIPCMapRanges];
    std::int32_t rangeCount;
    IPCMapEntry* entries;  // owned
    std::int32_t entryCount;
    IPCMapDefinedCache* defined;  // by 16-bit code: 1 not defined, 2 defined
    MvtTree* reverse;             // by Unicode value, in the engine's global pool
    IPCMap* parent;               // not owned
};

// A new empty CMap on the heap; none after raising code 4.
IPCMap* ipCMapCreate();
// Frees the entries, their buffers, the cache and the record; the reverse table stays in the
// global pool, the parent is not touched. Nothing for none.
void ipCMapFree(IPCMap* cmap);
// Adds a code-space range. Gives 0, or 19 after raising "Too many codespace ranges" past 512.
std::int32_t ipCMapAddCodeSpace(IPCMap* cmap, std::uint32_t first, std::uint32_t last);
// Adds a mapping entry of kind 1 or 2 with its value or base. Gives 0 or 4.
std::int32_t ipCMapAddEntry(IPCMap* cmap, std::uint8_t kind, std::uint32_t first,
                            std::uint32_t last, std::uint16_t value);
// Adds a mapping entry of kind 3 with a copy of the units. Gives 0 or 4.
std::int32_t ipCMapAddString(IPCMap* cmap, std::uint32_t first, std::uint32_t last,
                             const std::uint16_t* units, std::int32_t count);

// 1 when the 16-bit code lies in an entry of the CMap or of its parent chain, else 0.
std::int32_t ipCMapIsDefined(IPCMap* cmap, std::uint32_t code);
// The Unicode units of the code, at most max of them, into out; gives their number, 0 when
// nothing in the chain maps it. A single 0xFFFD stands for the code itself.
std::int32_t ipCMapMap(const IPCMap* cmap, std::uint16_t* out, std::int32_t max,
                       std::uint32_t code);
// ipCMapMap; a code nothing maps gives the code and a 0 unit (1) when max is at least 2.
std::int32_t ipCMapMapWithFallback(const IPCMap* cmap, std::uint16_t* out, std::int32_t max,
                                   std::uint32_t code);
// The code that maps to the Unicode value, or -1; a search's answers are kept in the reverse
// table, a failed one as -1 when the search walked the whole parent chain.
std::int32_t ipCMapReverse(IPCMap* cmap, std::uint32_t unicode);
// Records the code for the Unicode value in the table (made on first use); a value keeps at
// most 20 codes, later ones are dropped.
void revLutSet(MvtTree** table, std::uint16_t unicode, std::int32_t code);
// Records the low 16 bits of the code in the CMap's table; nothing for none.
void revLutSet(IPCMap* cmap, std::uint16_t unicode, std::int32_t code);

}  // namespace qel
