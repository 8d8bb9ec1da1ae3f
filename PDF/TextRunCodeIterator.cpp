/*
 * Walks a run's bytes and glyph records in step, keeping the current code decoded: the constructor
 * reads the first code, and an increment moves past the current one and reads the next. A
 * remaining count of zero is the only end mark, so running out of bytes or meeting a cut code sets
 * it too.
 */
#include "PDF/TextRunCodeIterator.h"

namespace qel {
namespace PDF {

TextRunCodeIterator::TextRunCodeIterator(const GlyphRecord* records, std::int32_t record_count,
                                         const std::uint8_t* code_widths, const std::uint8_t* bytes,
                                         std::uint32_t byte_count)
    : m_remaining(record_count),
      mp_records(records),
      mp_code_widths(code_widths),
      mp_current(bytes),
      m_bytes_left(bytes != nullptr ? byte_count : 0) {
    ReadCode();
}

void TextRunCodeIterator::ReadCode() {
    if (m_remaining <= 0 || mp_records == nullptr || m_bytes_left == 0) {
        m_remaining = 0;
        return;
    }
    std::uint32_t width = mp_code_widths != nullptr ? mp_code_widths[mp_current[0]] : 1;
    // A table width outside 1 to 4 counts as one byte, so the walk still advances at every step.
    if (width < 1 || width > 4) {
        width = 1;
    }
    if (width > m_bytes_left) {
        // A code cut short by the end of the bytes: the run ends before it.
        m_remaining = 0;
        return;
    }
    const std::uint8_t* b = mp_current;
    if (width == 4) {
        // A UTF-16 surrogate pair.
        const std::uint32_t high = (static_cast<std::uint32_t>(b[0]) << 8 | b[1]) & ~0xD800u;
        const std::uint32_t low = static_cast<std::uint32_t>(b[2] & 0x23) << 8 | b[3];
        // Bytes D8 3D DE 00 give high 0x3D and low 0x200, so the code is 0x1F400 | 0x200 =
        // 0x1F600.
        m_code = (high * 1024 + 0x10000) | low;
    } else {
        m_code = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            m_code = m_code << 8 | b[i];
        }
    }
    m_width = width;
    m_position = *mp_records;
}

TextRunCodeIterator& TextRunCodeIterator::operator++() {
    if (AtEnd()) {
        return *this;
    }
    // Uses the width of the code being left, so it must come before ReadCode stores the next one.
    mp_current += m_width;
    m_bytes_left -= m_width;
    ++mp_records;
    --m_remaining;
    ReadCode();
    return *this;
}

bool TextRunCodeIterator::operator==(const TextRunCodeIterator& other) const {
    if (AtEnd() && other.AtEnd()) {
        return true;
    }
    return m_remaining == other.m_remaining && mp_current == other.mp_current;
}

}  // namespace PDF
}  // namespace qel
