// The code points a document draws, per font key: what the font requests of a page must cover.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/SmallString.h"
#include "Common/StringRef.h"
#include "FontSupport/CodePointSet.h"

namespace qel {
namespace Layout {

class iTextStyle;

// The code points used with one font key.
struct UsedCharacterEntry {
    FontSupport::CodePointSet m_code_points;
    SmallString<64> m_key;
};

// Entries kept sorted by key, and a short tail of entries in the order they were added, merged
// into the sorted ones when it grows past kTailLimit. An entry pointer stays valid until the
// next lookup.
class UsedCharacterMap {
public:
    static constexpr std::size_t kTailLimit = 8;

    UsedCharacterMap();

    // The entry of the key, added empty when there is none.
    UsedCharacterEntry& FindOrAdd(StringRef key);
    // Empties the sorted entries and the tail.
    void Clear() {
        m_sorted.clear();
        m_tail.clear();
    }
    std::size_t GetSortedCount() const { return m_sorted.size(); }
    std::size_t GetTailCount() const { return m_tail.size(); }

private:
    std::vector<UsedCharacterEntry> m_sorted;
    std::vector<UsedCharacterEntry> m_tail;
};

// The font key of a text style: its face, then "_B" when bold, "_I" when italic, "_SYM" when
// `kind` is 2 (symbol text) or the text class is 2, "_MATH" for the mathematical text classes 3
// to 8.
SmallString<64> FontKeyForStyle(const iTextStyle& style, std::int32_t kind);

}  // namespace Layout
}  // namespace qel
