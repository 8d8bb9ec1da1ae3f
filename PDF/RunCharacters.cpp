// The measured characters of a text run and the iterator over them.
#include "PDF/Private/RunCharacters.h"

#include <cstring>

namespace qel {
namespace PDF {

RunCharacters::RunCharacters() {
    // Every byte becomes 1, the length of a single-byte code.
    std::memset(m_code_widths, 1, sizeof m_code_widths);
}

void RunCharacters::Clear() {
    m_glyphs.clear();
    m_code_lengths.clear();
    m_has_code_widths = false;
}

double RunCharacters::Measure(const Element& element, double x, double y, double& end_x,
                              double& end_y, std::int32_t& consumed) {
    Clear();
    consumed = 0;
    end_x = x;
    end_y = y;
    // Without a font nothing is measured: the advance and the consumed count are 0 and the end
    // point equals the start point.
    if (element.GetGState()->GetFont().GetImpl() == nullptr) {
        return 0;
    }
    std::uint32_t measured = 0;
    const double advance =
        Element::BuildCharData(element, m_glyphs, m_code_lengths, end_x, end_y, x, y, &measured);
    consumed = static_cast<std::int32_t>(measured);
    const std::uint8_t* const bytes = element.GetTextData();
    std::int32_t at = 0;
    for (const std::int32_t length : m_code_lengths) {
        if (at >= element.GetTextDataSize()) {
            break;
        }
        // The table is indexed by the first byte of each code. For the bytes 0x81 0x40 with length
        // 2, slot 0x81 receives 2 and the position moves on by 2 to the next code.
        m_code_widths[bytes[at]] = static_cast<std::uint8_t>(length);
        m_has_code_widths = true;
        at += length;
    }
    return advance;
}

TextRunCodeIterator RunCharacters::Begin(const std::uint8_t* bytes, std::int32_t size) const {
    // The width table is passed only when the last Measure recorded a length, and a negative size
    // counts as 0. The glyph pointer refers to this object's own storage, which the next Measure
    // or Clear empties.
    return TextRunCodeIterator(m_glyphs.data(), static_cast<std::int32_t>(m_glyphs.size()),
                               m_has_code_widths ? m_code_widths : nullptr, bytes,
                               size > 0 ? static_cast<std::uint32_t>(size) : 0);
}

}  // namespace PDF
}  // namespace qel
