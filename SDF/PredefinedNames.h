// The static table of predefined names: the PDF names used over and over, kept once. A name
// whose text is in the table refers to its entry instead of holding a copy (SDF/Name.h).
#pragma once

#include <cstdint>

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
    // Whether `text` points at the text of an entry (and not at a copy elsewhere).
    static bool Contains(const char* text);
    // The order of two zero-terminated texts, byte by byte on unsigned bytes (below 0: a first;
    // 0: the same text). Two texts of the table compare by their addresses, which the table
    // lays out in text order, without reading them.
    static int Compare(const char* a, const char* b);
};

}  // namespace SDF
}  // namespace qel
