// The measured characters of a text run and the iterator over them.
#include "PDF/Private/RunCharacters.h"

namespace qel {
namespace PDF {

void RunCharacters::Clear() {
    m_glyphs.clear();
    m_code_lengths.clear();
}

double RunCharacters::Measure(const Element& element, double x, double y, double& end_x,
                              double& end_y, std::int32_t& consumed, const double* widths,
                              std::size_t width_count) {
    Clear();
    consumed = 0;
    end_x = x;
    end_y = y;
    if (element.GetGState()->GetFont().GetImpl() == nullptr) {
        return 0;
    }
    std::uint32_t measured = 0;
    const double advance = Element::BuildCharData(element, m_glyphs, m_code_lengths, end_x, end_y,
                                                  x, y, &measured, widths, width_count);
    consumed = static_cast<std::int32_t>(measured);
    return advance;
}

CharCodeIterator RunCharacters::Begin(const std::uint8_t* bytes, std::int32_t size) const {
    // A simple font's run has no code lengths: every code is one byte.
    return CharCodeIterator(m_glyphs.data(), static_cast<std::int32_t>(m_glyphs.size()),
                            m_code_lengths.empty() ? nullptr : m_code_lengths.data(), bytes,
                            size > 0 ? static_cast<std::uint32_t>(size) : 0);
}

}  // namespace PDF
}  // namespace qel
