#include "Filters/BitStreamReader.h"

#include "Common/Exception.h"

namespace qel {
namespace Filters {

BitStreamReader::BitStreamReader(Filter* source, std::uint32_t width) : FilterReader(source) {
    SetWidth(width);
}

std::uint32_t BitStreamReader::GetSample(std::uint32_t width) {
    SetWidth(width);
    return GetSample();
}

std::uint32_t BitStreamReader::GetSample() {
    if (m_unused_bits >= m_width) {
        m_unused_bits -= m_width;
        return (m_byte >> m_unused_bits) & m_mask;
    }
    // The rest of the current byte, then whole bytes, then the high bits of one more byte.
    std::uint32_t sample = m_byte & ((1u << m_unused_bits) - 1);
    std::uint32_t missing = m_width - m_unused_bits;
    m_unused_bits = 0;
    while (missing != 0) {
        const int next = Get();
        if (next < 0) {
            throw Common::FormatException("false", 29, "Filters/BitStreamReader", "GetSample",
                                          "BitsPerSample per sample is not valid.");
        }
        m_byte = static_cast<std::uint32_t>(next);
        if (missing >= 8) {
            sample = (sample << 8) | m_byte;
            missing -= 8;
        } else {
            m_unused_bits = 8 - missing;
            sample = (sample << missing) | (m_byte >> m_unused_bits);
            missing = 0;
        }
    }
    return sample & m_mask;
}

void BitStreamReader::CheckWidth(std::uint32_t width) {
    if (width < 1 || width > 32) {
        throw Common::FormatException("width >= 1 && width <= 32", 47, "Filters/BitStreamReader",
                                      "SetWidth", "BitsPerSample per sample is not valid.");
    }
}

void BitStreamReader::SetWidth(std::uint32_t width) {
    CheckWidth(width);
    m_width = width;
    m_mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

}  // namespace Filters
}  // namespace qel
