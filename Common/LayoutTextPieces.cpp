#include "Common/LayoutTextPieces.h"

#include <cstddef>
#include <cstdint>

namespace qel {

namespace {

constexpr Unicode kLineFeed = 10;
constexpr Unicode kCarriageReturn = 13;

// White space as the line layout sees it, with the Arabic comma when `arabic_comma`.
bool IsWhiteSpace(Unicode c, bool arabic_comma) {
    return (c >= 1 && c <= 32) || c == 160 || (arabic_comma && c == 0x060C) ||
           (c >= 8192 && c <= 8207) || (c >= 8232 && c <= 8239) || (c >= 8298 && c <= 8303);
}

// Whether a word ends at c: a separator or the full stop.
bool EndsWord(Unicode c) {
    return IsWhiteSpace(c, true) || c == ',' || c == '.' || c == 0xFF0C || c == 0xFF0E;
}

bool IsHighSurrogate(Unicode c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(Unicode c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The text with its line breaks made single LFs.
std::vector<Unicode> NormaliseLineBreaks(const UString& text) {
    std::vector<Unicode> units;
    const std::uint32_t n = text.GetLength();
    units.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const Unicode c = text.GetAt(i);
        if (c != kLineFeed && c != kCarriageReturn) {
            units.push_back(c);
            continue;
        }
        units.push_back(kLineFeed);
        if (i + 1 < n) {
            const Unicode next = text.GetAt(i + 1);
            if ((next == kLineFeed || next == kCarriageReturn) && next != c) {
                ++i;  // the pair is one break
            }
        }
    }
    return units;
}

class PieceWriter {
public:
    PieceWriter(const std::vector<Unicode>& units, std::vector<UString>& pieces, bool per_character)
        : m_units(units), m_pieces(pieces), m_per_character(per_character) {}

    // Appends the units [begin, end) as a piece, or as one piece per character; nothing for an
    // empty range.
    void Emit(std::size_t begin, std::size_t end) {
        if (begin >= end) {
            return;
        }
        if (!m_per_character) {
            m_pieces.emplace_back(m_units.data() + begin, static_cast<std::int32_t>(end - begin));
            return;
        }
        for (std::size_t i = begin; i < end;) {
            const std::size_t length =
                i + 1 < end && IsHighSurrogate(m_units[i]) && IsLowSurrogate(m_units[i + 1]) ? 2
                                                                                             : 1;
            m_pieces.emplace_back(m_units.data() + i, static_cast<std::int32_t>(length));
            i += length;
        }
    }

private:
    const std::vector<Unicode>& m_units;
    std::vector<UString>& m_pieces;
    bool m_per_character;
};

}  // namespace

void SplitTextForLayout(const UString& text, std::vector<UString>& pieces, bool per_character) {
    if (text.IsEmpty()) {
        return;
    }
    const std::vector<Unicode> units = NormaliseLineBreaks(text);
    PieceWriter writer(units, pieces, per_character);
    const std::size_t n = units.size();
    std::size_t start = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < n; ++i) {
        const Unicode c = units[i];
        const bool last = i + 1 == n;
        if (c == kLineFeed) {
            writer.Emit(start, i);
            writer.Emit(i, i + 1);
            start = i + 1;
            continue;
        }
        const bool ends_word = EndsWord(c);
        if (!in_word) {
            if (ends_word && !last) {
                continue;
            }
            writer.Emit(start, i);
            start = i;
            in_word = true;
            if (last) {
                writer.Emit(start, n);
            }
            continue;
        }
        if (last) {
            writer.Emit(start, n);
            continue;
        }
        if (!ends_word) {
            continue;
        }
        // A word ends here: it takes the white space after it, unless that is a line break.
        const Unicode next = units[i + 1];
        if (IsWhiteSpace(next, false) && next != kLineFeed) {
            writer.Emit(start, i + 2);
            start = i + 2;
            ++i;
        } else {
            writer.Emit(start, i + 1);
            start = i + 1;
        }
        in_word = false;
    }
}

}  // namespace qel
