// Reading the key-value pairs of a structure tag's attribute text.
#include "Layout/FlowDocument/StructAttrReader.h"

namespace qel {
namespace Layout {

namespace {

bool IsPair(StringRef piece) {
    return piece.Contains(':');
}

}  // namespace

StructAttrReader::StructAttrReader(StringRef attribute_text) {
    const std::uint32_t open = attribute_text.Find('{');
    if (open == StringRef::npos) {
        return;
    }
    StringRef inner = attribute_text.Substr(static_cast<std::int32_t>(open + 1));
    const std::uint32_t close = inner.Find('}');
    if (close != StringRef::npos) {
        inner = inner.Substr(0, close);
    }
    // Only the empty pieces between separators are skipped: a piece of blanks is trimmed to an
    // empty piece, which has no ":" and so ends the pairs.
    for (const StringRef piece : inner.Trim(' ').Split(',')) {
        if (!piece.IsEmpty()) {
            m_pieces.push_back(piece.Trim(' '));
        }
    }
}

StringRef StructAttrReader::Find(StringRef key) const {
    for (std::size_t i = m_current; i < m_pieces.size() && IsPair(m_pieces[i]); ++i) {
        const std::pair<StringRef, StringRef> split = m_pieces[i].SplitFirst(':');
        if (split.first == key) {
            return split.second;
        }
    }
    return StringRef();
}

bool StructAttrReader::AtEnd() const {
    return m_current >= m_pieces.size() || !IsPair(m_pieces[m_current]);
}

StringRef StructAttrReader::Key() const {
    return AtEnd() ? StringRef() : m_pieces[m_current].SplitFirst(':').first;
}

StringRef StructAttrReader::Value() const {
    return AtEnd() ? StringRef() : m_pieces[m_current].SplitFirst(':').second;
}

bool StructAttrReader::Next() {
    if (AtEnd()) {
        return false;
    }
    ++m_current;
    return !AtEnd();
}

}  // namespace Layout
}  // namespace qel
