/*
 * Maps character codes to Unicode units through a CMap and its chain of parents, and finds the
 * code of a Unicode value by walking the same data backwards. Entries are searched in the order
 * they were added, CMap by CMap from the child up. Two caches hang on each CMap: `defined`, the
 * answer per 16-bit code, and `reverse`, the codes found per Unicode value. Adding an entry clears
 * neither, so a CMap has to be filled and its parent set before the first query.
 */
#include "Morvat/mvd/ipcmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/Private/ipGlobal.h"
#include "Morvat/mvd/ipfont.h"

namespace qel {

// Holds kDefined or kNotDefined for a code as answered by the CMap together with its parents, not
// by its own entries alone.
struct IPCMapDefinedCache {
    std::unordered_map<std::uint16_t, std::uint8_t> status;
};

namespace {

constexpr std::uint8_t kUnknown = 0;
constexpr std::uint8_t kNotDefined = 1;
constexpr std::uint8_t kDefined = 2;
// Distinct from -1, which a slot holds as a recorded failure, and from 0, which is a valid code.
constexpr std::int32_t kEmptySlot = -2;
// A CMap chain longer than this is taken to loop.
constexpr std::int32_t kMaxParents = 64;
// The units a reverse search maps a code to at most.
constexpr std::int32_t kReverseUnits = 9;

using ReverseNode = IPCMapReverseNode;

// The casts need `node` to be the first member of ReverseNode. Both values have 16 bits, so the
// difference cannot overflow.
int CompareReverse(const MvtTreeNode* inTree, const MvtTreeNode* probe) {
    const auto* a = reinterpret_cast<const ReverseNode*>(inTree);
    const auto* b = reinterpret_cast<const ReverseNode*>(probe);
    return int(a->unicode) - int(b->unicode);
}

ReverseNode* FindReverse(const MvtTree* table, std::uint16_t unicode) {
    if (!table) {
        return nullptr;
    }
    ReverseNode probe{};
    probe.unicode = unicode;
    return reinterpret_cast<ReverseNode*>(mvtTreeFind(&probe.node, table));
}

// The first entry of this CMap (not its parents) that covers the code.
const IPCMapEntry* Covering(const IPCMap* cmap, std::uint32_t code) {
    // Where ranges overlap, the entry added first wins.
    for (std::int32_t i = 0; i < cmap->entryCount; ++i) {
        const IPCMapEntry& e = cmap->entries[i];
        if (code >= e.first && code <= e.last) {
            return &e;
        }
    }
    return nullptr;
}

std::int32_t Append(IPCMap* cmap, const IPCMapEntry& entry) {
    auto* grown = static_cast<IPCMapEntry*>(
        std::realloc(cmap->entries, sizeof(IPCMapEntry) * (std::size_t(cmap->entryCount) + 1)));
    if (!grown) {
        mvtSetError("ipcmap", 93, MVT_ERR_MEMORY, "ipCMapAddEntry");
        return MVT_ERR_MEMORY;
    }
    cmap->entries = grown;
    cmap->entries[cmap->entryCount++] = entry;
    return 0;
}

// The units of the entry for the code (step 2 and 3 of a map): the count, or -1 to go on with
// the next CMap.
std::int32_t MapEntry(const IPCMapEntry& e, std::uint16_t* out, std::int32_t max,
                      std::uint32_t code) {
    if (max <= 0) {
        return 0;
    }
    std::uint16_t value = 32;
    switch (e.kind) {
        case IPCMAP_SINGLE:
            value = static_cast<std::uint16_t>(e.payload);
            break;
        case IPCMAP_RANGE:
            // With first 0x20 and payload 0x41, code 0x22 gives 0x43.
            value = static_cast<std::uint16_t>(e.payload + (code - e.first));
            break;
        case IPCMAP_STRING: {
            const auto* buffer = reinterpret_cast<const MvtBuffer*>(e.payload);
            const std::uint8_t* bytes = mvtBufferData(buffer);
            // Two bytes make a unit, high byte first; an odd last byte is dropped.
            std::int32_t n = bytes ? mvtBufferLength(buffer) / 2 : 0;
            if (n > max) {
                n = max;
            }
            const auto unit = [&](std::int32_t k) {
                return static_cast<std::uint16_t>((bytes[2 * k] << 8) | bytes[2 * k + 1]);
            };
            std::int32_t written = 0;
            // Up to three units are taken as they are. A longer text ends before its first unit
            // below 32: of 0x41 0x42 0x43 0x00 0x44 three units count, though the 0x00 has been
            // written to `out` as well.
            if (n <= 3) {
                for (; written < n; ++written) {
                    out[written] = unit(written);
                }
            } else {
                for (std::int32_t k = 0; k < n; ++k) {
                    out[k] = unit(k);
                    if (out[k] < 32) {
                        break;
                    }
                    ++written;
                }
            }
            if (written != 1) {
                return written;
            }
            value = out[0];
            break;
        }
        default:
            break;
    }
    // A mapping to U+FFFD, the replacement character, gives way to the code itself, cut to 16
    // bits.
    out[0] = value == 0xFFFD ? static_cast<std::uint16_t>(code) : value;
    return 1;
}

// The CMap and its parents in order, each once (a chain that comes back to a CMap ends
// there); gives their number.
std::int32_t Chain(IPCMap* cmap, IPCMap** chain) {
    std::int32_t count = 0;
    for (IPCMap* m = cmap; m && count < kMaxParents; m = m->parent) {
        for (std::int32_t i = 0; i < count; ++i) {
            if (chain[i] == m) {
                return count;
            }
        }
        chain[count++] = m;
    }
    return count;
}

// Whether the chain that Chain gave holds every CMap after its first: its last one has no
// parent, or a parent already in the chain.
bool ChainEnds(IPCMap* const* chain, std::int32_t count) {
    // Needs a count of at least 1. A chain cut at 64 CMaps whose last parent is a 65th gives
    // false.
    const IPCMap* next = chain[count - 1]->parent;
    return next == nullptr || std::find(chain, chain + count, next) != chain + count;
}

}  // namespace

IPCMap* ipCMapCreate() {
    auto* cmap = static_cast<IPCMap*>(mvtMalloc(sizeof(IPCMap), "ipCMapCreate"));
    if (!cmap) {
        return nullptr;
    }
    // Zeroing makes an empty CMap without entries, ranges, parent or reverse table; `defined` is a
    // C++ object and needs its constructor run.
    std::memset(cmap, 0, sizeof(*cmap));
    cmap->defined = new (std::nothrow) IPCMapDefinedCache();
    if (!cmap->defined) {
        std::free(cmap);
        mvtSetError("ipcmap", 132, MVT_ERR_MEMORY, "ipCMapCreate");
        return nullptr;
    }
    return cmap;
}

void ipCMapFree(IPCMap* cmap) {
    if (!cmap) {
        return;
    }
    // Only a string entry's payload is a pointer it owns; the others hold a plain value. The
    // parents are not freed, nor is the reverse table, which lies in the engine's global pool.
    for (std::int32_t i = 0; i < cmap->entryCount; ++i) {
        if (cmap->entries[i].kind == IPCMAP_STRING) {
            mvtBufferFree(reinterpret_cast<MvtBuffer*>(cmap->entries[i].payload));
        }
    }
    std::free(cmap->entries);
    delete cmap->defined;
    std::free(cmap);
}

std::int32_t ipCMapAddCodeSpace(IPCMap* cmap, std::uint32_t first, std::uint32_t last) {
    if (!cmap) {
        return 0;
    }
    if (cmap->rangeCount >= kIPCMapRanges) {
        mvtSetError("ipcmap", 157, MVT_ERR_RANGE, "Too many codespace ranges");
        return MVT_ERR_RANGE;
    }
    cmap->ranges[cmap->rangeCount++] = IPCMapRange{first, last};
    return 0;
}

std::int32_t ipCMapAddEntry(IPCMap* cmap, std::uint8_t kind, std::uint32_t first,
                            std::uint32_t last, std::uint16_t value) {
    // A string entry is turned away, because its payload would later be read and freed as a buffer
    // pointer; ipCMapAddString makes those.
    if (!cmap || kind == IPCMAP_STRING) {
        return 0;
    }
    return Append(cmap, IPCMapEntry{kind, first, last, value});
}

std::int32_t ipCMapAddString(IPCMap* cmap, std::uint32_t first, std::uint32_t last,
                             const std::uint16_t* units, std::int32_t count) {
    if (!cmap) {
        return 0;
    }
    MvtBuffer* buffer = mvtBufferCreateX("ipcmap", 181);
    if (!buffer) {
        return mvtGetError();
    }
    // Stored high byte first, as MapEntry reads them: 0x20AC becomes 0x20, 0xAC. Null units leave
    // an empty buffer, and the codes then count as defined but map to no units.
    for (std::int32_t i = 0; units && i < count; ++i) {
        const std::uint8_t bytes[2] = {std::uint8_t(units[i] >> 8), std::uint8_t(units[i])};
        if (const std::int32_t status = mvtBufferAdd(buffer, bytes, 2)) {
            mvtBufferFree(buffer);
            return status;
        }
    }
    const std::int32_t status = Append(
        cmap, IPCMapEntry{IPCMAP_STRING, first, last, reinterpret_cast<std::uintptr_t>(buffer)});
    if (status != 0) {
        mvtBufferFree(buffer);
    }
    return status;
}

std::int32_t ipCMapIsDefined(IPCMap* cmap, std::uint32_t code) {
    const auto c = static_cast<std::uint16_t>(code);
    IPCMap* chain[kMaxParents];
    const std::int32_t count = Chain(cmap, chain);
    // The answer of the first CMap that knows or covers the code is that of every CMap before it.
    std::int32_t level = 0;
    std::uint8_t answer = kNotDefined;
    for (; level < count; ++level) {
        const std::uint8_t status =
            chain[level]->defined->status.emplace(c, kUnknown).first->second;
        if (status != kUnknown) {
            answer = status;
            break;
        }
        if (Covering(chain[level], c)) {
            answer = kDefined;
            chain[level]->defined->status[c] = kDefined;
            break;
        }
    }
    // When no CMap knew the code, `level` equals `count` and all of them record kNotDefined; an
    // answer found at level 2 is copied to levels 0 and 1.
    for (std::int32_t i = 0; i < level && i < count; ++i) {
        chain[i]->defined->status[c] = answer;
    }
    return answer == kDefined ? 1 : 0;
}

std::int32_t ipCMapMap(const IPCMap* cmap, std::uint16_t* out, std::int32_t max,
                       std::uint32_t code) {
    IPCMap* chain[kMaxParents];
    const std::int32_t count = Chain(const_cast<IPCMap*>(cmap), chain);
    for (std::int32_t level = 0; level < count; ++level) {
        if (const IPCMapEntry* e = Covering(chain[level], code)) {
            // The first CMap that covers the code decides, even with 0 units; its parents are then
            // not asked.
            return MapEntry(*e, out, max, code);
        }
    }
    return 0;
}

std::int32_t ipCMapMapWithFallback(const IPCMap* cmap, std::uint16_t* out, std::int32_t max,
                                   std::uint32_t code) {
    const std::int32_t n = ipCMapMap(cmap, out, max, code);
    // The fallback writes the code and a closing 0, so it needs two places; the 0 is not counted.
    if (n > 0 || max < 2) {
        return n;
    }
    out[0] = static_cast<std::uint16_t>(code);
    out[1] = 0;
    return 1;
}

std::int32_t ipCMapReverse(IPCMap* cmap, std::uint32_t unicode) {
    const auto u = static_cast<std::uint16_t>(unicode);
    IPCMap* chain[kMaxParents];
    const std::int32_t count = Chain(cmap, chain);
    for (std::int32_t level = 0; level < count; ++level) {
        IPCMap* m = chain[level];
        // A recorded -1 is returned too, which ends a search known to fail.
        if (const ReverseNode* node = FindReverse(m->reverse, u);
            node && node->codes[0] != kEmptySlot) {
            return node->codes[0];
        }
        for (std::int32_t r = 0; r < m->rangeCount; ++r) {
            const IPCMapRange range = m->ranges[r];
            if (range.first > 0xFFFF) {
                continue;
            }
            // Codes are kept in 16 bits. The 32-bit counter can pass 0xFFFF, so the loop ends
            // there.
            const std::uint32_t last = range.last > 0xFFFF ? 0xFFFF : range.last;
            for (std::uint32_t c = range.first; c <= last; ++c) {
                if (!ipCMapIsDefined(m, c)) {
                    continue;
                }
                std::uint16_t units[kReverseUnits];
                const std::int32_t n = ipCMapMap(m, units, kReverseUnits, c);
                if (n == 1) {
                    // Each single-unit code met on the way is recorded, so later searches for
                    // those values can be answered from the table.
                    revLutSet(m, units[0], std::int32_t(c));
                    if (units[0] == u) {
                        return std::int32_t(c);
                    }
                } else if (n > 1) {
                    char text[kReverseUnits + 1];
                    bool narrow = true;
                    for (std::int32_t k = 0; k < n; ++k) {
                        narrow = narrow && units[k] > 0 && units[k] < 0x80;
                        text[k] = static_cast<char>(units[k]);
                    }
                    text[n] = '\0';
                    // Several ASCII units match when they compose to the wanted character. This
                    // match is not recorded.
                    if (narrow && ipComposeLookup(text) == std::int32_t(u)) {
                        return std::int32_t(c);
                    }
                } else {
                    // A defined code without units is taken to stand for the Unicode value equal
                    // to itself.
                    revLutSet(m, static_cast<std::uint16_t>(c), std::int32_t(c));
                    if (c == u) {
                        return std::int32_t(c);
                    }
                }
            }
        }
    }
    // Nothing in the chain: the failure is kept in the last CMap's table, but only when the walk
    // reached the chain's end. A chain cut at its length limit goes on past that CMap, whose own
    // later searches must still walk its parents.
    if (count > 0 && ChainEnds(chain, count)) {
        revLutSet(chain[count - 1], u, -1);
    }
    return -1;
}

void revLutSet(MvtTree** table, std::uint16_t unicode, std::int32_t code) {
    IPGlobal* global = ipGlobal();
    if (!table || !global) {
        return;
    }
    if (!*table) {
        auto* tree = static_cast<MvtTree*>(
            mvtChainAlloc(global->globalPool, sizeof(MvtTree), "ipcmap", 330));
        // Failing to allocate only loses the record; the caller's search result does not depend on
        // it.
        if (!tree) {
            return;
        }
        mvtTreeInit(tree, &CompareReverse, 0);
        *table = tree;
    }
    ReverseNode* node = FindReverse(*table, unicode);
    if (!node) {
        node = static_cast<ReverseNode*>(
            mvtChainAlloc(global->globalPool, sizeof(ReverseNode), "ipcmap", 341));
        if (!node) {
            return;
        }
        std::memset(node, 0, sizeof(*node));
        node->unicode = unicode;
        // 0 is a valid code, so the zeroed slots have to be marked empty before use.
        for (std::int32_t& slot : node->codes) {
            slot = kEmptySlot;
        }
        mvtTreeInsert(&node->node, *table);
    }
    // Slots fill from the front, so a used last slot means the node is full and further codes are
    // dropped. The first code recorded stays in codes[0], the one ipCMapReverse returns.
    if (node->codes[kIPCMapReverseSlots - 1] != kEmptySlot) {
        return;
    }
    for (std::int32_t& slot : node->codes) {
        if (slot == kEmptySlot) {
            slot = code;
            return;
        }
    }
}

void revLutSet(IPCMap* cmap, std::uint16_t unicode, std::int32_t code) {
    if (cmap) {
        // Negative marks such as -1 pass unchanged; masking would turn -1 into the code 0xFFFF.
        revLutSet(&cmap->reverse, unicode, code < 0 ? code : code & 0xFFFF);
    }
}

}  // namespace qel
