#include "Filters/BitStreamWriter.h"

namespace qel {
namespace Filters {

void BitStreamWriterBase::SendFullBytes() {
    while (m_free <= 24) {
        PutByte(static_cast<std::uint8_t>(m_accumulator >> 24));
        m_accumulator <<= 8;
        m_free += 8;
    }
}

void BitStreamWriterBase::WriteBits(std::uint32_t value, std::uint32_t width) {
    if (width == 0) {
        return;
    }
    if (width > 32) {
        width = 32;
    }
    if (m_free < width) {
        SendFullBytes();
    }
    if (m_free < width) {
        // Up to 7 bits are held: write the value in two parts.
        const std::uint32_t low = width - m_free;
        WriteBits(value >> low, m_free);
        WriteBits(value, low);
        return;
    }
    const std::uint32_t mask = width == 32 ? 0xFFFFFFFFu : ((1u << width) - 1);
    m_free -= width;
    m_accumulator |= (value & mask) << m_free;
}

void BitStreamWriterBase::FlushBits() {
    SendFullBytes();
    if (m_free < 32) {
        PutByte(static_cast<std::uint8_t>(m_accumulator >> 24));
    }
    m_accumulator = 0;
    m_free = 32;
}

void BitStreamFltWriter::Finish() {
    FlushBits();
    m_writer.Flush();
}

}  // namespace Filters
}  // namespace qel
