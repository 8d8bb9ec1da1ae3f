// The standard encodings and the glyph-name lookups over the generated tables.
#include "PDF/Font/Encodings.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "PDF/Font/Private/EncodingTables.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Binary search by strcmp, so a list must be sorted in byte order or names in it go unfound. N is
// deduced from the array itself, which ties the search range to the table's real size. `value` is
// written on a hit alone; after false it still holds what the caller put there.
template <std::size_t N>
bool FindIn(const GlyphListEntry (&list)[N], const char* glyph_name, std::uint16_t& value) {
    if (glyph_name == nullptr) {
        return false;
    }
    const GlyphListEntry* const end = list + N;
    const GlyphListEntry* const found =
        std::lower_bound(list, end, glyph_name, [](const GlyphListEntry& entry, const char* name) {
            return std::strcmp(entry.m_name, name) < 0;
        });
    // lower_bound gives the first entry that is not less than the name, which need not be equal:
    // in a list of "A" and "C", "B" lands on "C" and is rejected here. The end test comes first
    // because `end` must not be dereferenced.
    if (found == end || std::strcmp(found->m_name, glyph_name) != 0) {
        return false;
    }
    value = found->m_value;
    return true;
}

}  // namespace

const char* const* GetStandardEncoding() {
    return gl_standard_encoding;
}

const char* const* GetWinAnsiEncoding() {
    return gl_win_ansi_encoding;
}

const char* const* GetMacRomanEncoding() {
    return gl_mac_roman_encoding;
}

const char* const* GetMacExpertEncoding() {
    return gl_mac_expert_encoding;
}

bool FindGlyphListValue(const char* glyph_name, std::uint16_t& value) {
    return FindIn(gl_glyph_list, glyph_name, value);
}

std::int32_t GetGlyphListCount() {
    return static_cast<std::int32_t>(kGlyphListCount);
}

const char* GetGlyphListEntry(std::int32_t index, std::uint16_t& value) {
    if (index < 0 || index >= GetGlyphListCount()) {
        return nullptr;
    }
    value = gl_glyph_list[index].m_value;
    return gl_glyph_list[index].m_name;
}

bool FindZapfDingbatsValue(const char* glyph_name, std::uint16_t& value) {
    return FindIn(gl_zapf_dingbats_list, glyph_name, value);
}

std::uint16_t FoldCorporateUse(std::uint16_t value) {
    // The range test keeps the table index from going below zero or past the last fold.
    if (value < kFoldFirst || value > kFoldLast) {
        return value;
    }
    const std::uint16_t folded = gl_fold_table[value - kFoldFirst];
    // A zero entry marks a code point inside the range that has no fold, so the value passes
    // through unchanged.
    return folded != 0 ? folded : value;
}

std::int32_t GetMacRomanCode(const char* glyph_name) {
    // The lookup below builds a std::string from the name, which a null pointer does not allow.
    if (glyph_name == nullptr) {
        return -1;
    }
    // Built once, on first use (the initialisation is thread-safe); the lowest code wins.
    static const std::map<std::string, std::int32_t> reverse = [] {
        std::map<std::string, std::int32_t> map;
        for (std::int32_t code = 0; code < 256; ++code) {
            if (gl_mac_roman_encoding[code] != nullptr) {
                // emplace leaves an existing key alone, so with codes rising a name at 32 and 202
                // stays at 32. Assigning through operator[] would keep the higher code instead.
                map.emplace(gl_mac_roman_encoding[code], code);
            }
        }
        return map;
    }();
    const auto found = reverse.find(glyph_name);
    return found != reverse.end() ? found->second : -1;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
