// Reads samples of 1 to 32 bits, most significant bit first, from a byte stream.
#pragma once

#include <cstdint>

#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

class BitStreamReader : public FilterReader {
public:
    // Reads source (not owned) in samples of `width` bits.
    BitStreamReader(Filter* source, std::uint32_t width);

    // The next sample of the current width. Raises "BitsPerSample per sample is not valid." when
    // the source ends before the sample is complete.
    std::uint32_t GetSample();
    // Makes `width` the sample width (1 to 32; anything else raises), then reads a sample.
    std::uint32_t GetSample(std::uint32_t width);
    // Drops the unread bits of the current byte: the next sample starts with the next byte.
    void SkipToByteBoundary() { m_unused_bits = 0; }

    // Raises "BitsPerSample per sample is not valid." for a width outside 1 to 32, as a sample
    // of that width does: for counts read from a file before any sample is.
    static void CheckWidth(std::uint32_t width);

private:
    void SetWidth(std::uint32_t width);

    std::uint32_t m_width = 0;
    std::uint32_t m_mask = 0;
    // The byte taken last, and how many of its low bits are not yet used.
    std::uint32_t m_byte = 0;
    std::uint32_t m_unused_bits = 0;
};

}  // namespace Filters
}  // namespace qel
