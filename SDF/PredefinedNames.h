// The static table of predefined names: the PDF names used over and over, kept once. A name
// whose text is in the table refers to its entry instead of holding a copy (SDF/Name.h).
#pragma once

#include <cstdint>
#include <cstring>

#include "SDF/PredefinedNameId.h"

namespace qel {
namespace SDF {

class PredefinedNameTable {
public:
    // Entries 0 to kEntryCount - 1; entries without a name hold the empty text.
    static constexpr std::uint32_t kEntryCount = 1809;
    // The longest text of an entry, in bytes.
    static constexpr std::uint32_t kMaxTextLength = 25;

    // The zero-terminated text of entry `id` (below kEntryCount; not checked).
    static const char* GetText(std::uint32_t id);
    // The perfect hash of a text of 1 to kMaxTextLength bytes: the entry number the text would
    // be stored at. Values above kEntryCount - 1 belong to no entry.
    static std::uint32_t Hash(const char* text, std::uint32_t length);
    // Whether `text` points at the text of an entry (and not at a copy elsewhere). Inline, as
    // every name's copy, release and comparison asks it.
    static bool Contains(const char* text) { return OffsetOf(text) < s_block_bytes; }
    // The order of two zero-terminated texts, byte by byte on unsigned bytes (below 0: a first;
    // 0: the same text). Two texts of the table compare by their addresses, which the table
    // lays out in text order, without reading them.
    static int Compare(const char* a, const char* b) {
        const std::uintptr_t offset_a = OffsetOf(a);
        const std::uintptr_t offset_b = OffsetOf(b);
        if (offset_a < s_block_bytes && offset_b < s_block_bytes) {
            return offset_a < offset_b ? -1 : (offset_a == offset_b ? 0 : 1);
        }
        return std::strcmp(a, b);
    }

private:
    // Where a text lies from the start of the table's texts; beyond s_block_bytes (wrapping
    // around below it) for a text outside the table.
    static std::uintptr_t OffsetOf(const char* text) {
        return reinterpret_cast<std::uintptr_t>(text) - reinterpret_cast<std::uintptr_t>(s_block);
    }
    // The block of every entry's text, in text order, and its size in bytes.
    static const char* const s_block;
    static const std::uintptr_t s_block_bytes;
};

}  // namespace SDF
}  // namespace qel
