/*
 * Collects the code points a document uses under string font keys, and builds those keys from text
 * styles. FindOrAdd searches the unsorted tail first, then the sorted entries, and appends to the
 * tail only when both miss, so a key has at most one entry. Styles that agree in face and suffixes
 * yield equal keys and can therefore share an entry.
 */
#include "Layout/FlowDocument/Styles/UsedCharacterMap.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// Byte order over the shorter length, a prefix first (the order of std::string).
bool KeyBefore(StringRef a, StringRef b) {
    const std::uint32_t common = std::min(a.Length(), b.Length());
    // The zero test keeps the data pointer of an empty key out of compare. "ab" and "abc" tie over
    // two characters, so the length puts "ab" first.
    const int order = common == 0 ? 0 : std::char_traits<char>::compare(a.Data(), b.Data(), common);
    return order != 0 ? order < 0 : a.Length() < b.Length();
}

}  // namespace

UsedCharacterMap::UsedCharacterMap() {
    m_tail.reserve(kTailLimit);
}

UsedCharacterEntry& UsedCharacterMap::FindOrAdd(StringRef key) {
    // Merging comes before the search, so this call's sort cannot move the entry it returns. The
    // tail can reach nine entries; the next lookup then empties it.
    if (m_tail.size() > kTailLimit) {
        m_sorted.insert(m_sorted.end(), std::make_move_iterator(m_tail.rbegin()),
                        std::make_move_iterator(m_tail.rend()));
        m_tail.clear();
        std::stable_sort(m_sorted.begin(), m_sorted.end(),
                         [](const UsedCharacterEntry& a, const UsedCharacterEntry& b) {
                             return KeyBefore(a.m_key.AsStringRef(), b.m_key.AsStringRef());
                         });
    }
    for (UsedCharacterEntry& entry : m_tail) {
        if (entry.m_key.AsStringRef() == key) {
            return entry;
        }
    }
    const auto found = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                                        [](const UsedCharacterEntry& entry, StringRef wanted) {
                                            return KeyBefore(entry.m_key.AsStringRef(), wanted);
                                        });
    if (found != m_sorted.end() && found->m_key.AsStringRef() == key) {
        return *found;
    }
    m_tail.emplace_back();
    m_tail.back().m_key.Assign(key);
    return m_tail.back();
}

SmallString<64> FontKeyForStyle(const iTextStyle& style, std::int32_t kind) {
    SmallString<64> key(style.GetFontFace());
    if (style.GetBold()) {
        key.Append("_B");
    }
    if (style.GetItalic()) {
        key.Append("_I");
    }
    const std::int32_t text_class = style.GetTextClass();
    // Symbol kind with text class 3 gets both suffixes, in the order "_SYM_MATH".
    if (kind == 2 || text_class == 2) {
        key.Append("_SYM");
    }
    if (text_class >= 3 && text_class <= 8) {
        key.Append("_MATH");
    }
    return key;
}

}  // namespace Layout
}  // namespace qel
