#include "PDF/Private/RunCharacters.h"

#include <cstring>

namespace qel {
namespace PDF {

RunCharacters::RunCharacters() {
    std::memset(m_code_widths, 1, sizeof m_code_widths);
}

void RunCharacters::Clear() {
    m_glyphs.clear();
    m_cids.clear();
    m_has_code_widths = false;
}

double RunCharacters::Measure(const GState& gstate, const std::uint8_t* bytes, std::int32_t size,
                              double x, double y, std::int32_t& consumed) {
    Clear();
    consumed = 0;
    const Font font = gstate.GetFont();
    if (font.GetImpl() == nullptr || bytes == nullptr) {
        return 0;
    }
    const bool simple = font.IsSimple();
    const double scale = gstate.GetHorizontalScale() / 100;
    double advance = 0;
    while (consumed < size) {
        std::uint32_t code = bytes[consumed];
        std::uint32_t cid = code;
        std::int32_t length = 1;
        if (!simple) {
            length = static_cast<std::int32_t>(
                font.MapToCID(bytes + consumed, size - consumed, code, cid));
            if (length <= 0 || length > size - consumed) {
                break;
            }
            m_code_widths[bytes[consumed]] = static_cast<std::uint8_t>(length);
            m_has_code_widths = true;
            m_cids.push_back(cid);
        }
        m_glyphs.push_back({x + advance, y + gstate.GetTextRise()});
        double width = font.GetWidth(code) / 1000 * gstate.GetFontSize() + gstate.GetCharSpacing();
        if (length == 1 && code == 32) {
            width += gstate.GetWordSpacing();
        }
        advance += width * scale;
        consumed += length;
    }
    return advance;
}

TextRunCodeIterator RunCharacters::Begin(const std::uint8_t* bytes, std::int32_t size) const {
    return TextRunCodeIterator(m_glyphs.data(), static_cast<std::int32_t>(m_glyphs.size()),
                               m_has_code_widths ? m_code_widths : nullptr, bytes,
                               size > 0 ? static_cast<std::uint32_t>(size) : 0);
}

}  // namespace PDF
}  // namespace qel
