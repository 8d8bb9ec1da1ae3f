// The character codes of a text run, one per measured glyph position.
#include "PDF/Font/CharCodeIterator.h"

namespace qel {
namespace PDF {

CharCodeIterator::CharCodeIterator(const GlyphRecord* records, std::int32_t record_count,
                                   const std::int32_t* code_lengths, const std::uint8_t* bytes,
                                   std::uint32_t byte_count)
    : m_remaining(record_count),
      mp_records(records),
      mp_code_lengths(code_lengths),
      mp_current(bytes),
      m_bytes_left(bytes != nullptr ? byte_count : 0) {
    ReadCode();
}

void CharCodeIterator::ReadCode() {
    if (m_remaining <= 0 || mp_records == nullptr || m_bytes_left == 0) {
        m_remaining = 0;
        return;
    }
    // A measured length is at least 1; anything else counts as one byte.
    const std::int32_t length = mp_code_lengths != nullptr ? *mp_code_lengths : 1;
    const std::uint32_t width = length > 0 ? static_cast<std::uint32_t>(length) : 1;
    if (width > m_bytes_left) {
        // A code cut short by the end of the bytes: the run ends before it.
        m_remaining = 0;
        return;
    }
    const std::uint8_t* b = mp_current;
    if (width == 4) {
        // A UTF-16 surrogate pair gives the code point it encodes; any other four bytes are the
        // code itself, as the font's CMap reads them.
        const std::uint32_t high = static_cast<std::uint32_t>(b[0]) << 8 | b[1];
        const std::uint32_t low = static_cast<std::uint32_t>(b[2]) << 8 | b[3];
        if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
            m_code = (high - 0xD800) * 1024 + (low - 0xDC00) + 0x10000;
        } else {
            m_code = high << 16 | low;
        }
    } else if (width > 4) {
        // No code is longer than four bytes: such a length keeps the two-byte value.
        m_code = static_cast<std::uint32_t>(b[0]) << 8 | b[1];
    } else {
        m_code = 0;
        for (std::uint32_t i = 0; i < width; ++i) {
            m_code = m_code << 8 | b[i];
        }
    }
    m_width = width;
    m_position = *mp_records;
}

void CharCodeIterator::Next() {
    if (AtEnd()) {
        return;
    }
    mp_current += m_width;
    m_bytes_left -= m_width;
    ++mp_records;
    if (mp_code_lengths != nullptr) {
        ++mp_code_lengths;
    }
    --m_remaining;
    ReadCode();
}

bool CharCodeIterator::operator==(const CharCodeIterator& other) const {
    if (AtEnd() && other.AtEnd()) {
        return true;
    }
    return m_remaining == other.m_remaining && mp_current == other.mp_current;
}

}  // namespace PDF
}  // namespace qel
