// Writing values of any width from 0 to 32 bits, most significant bit first, into an output
// filter: the bit writer of the hint tables of linearized files.
#pragma once

#include <cstdint>

#include "Filters/FilterWriter.h"

namespace qel {
namespace Filters {

class BitStreamWriterBase {
public:
    virtual ~BitStreamWriterBase() = default;

    // The low `width` bits of `value`, below the bits already written.
    void WriteBits(std::uint32_t value, std::uint32_t width);
    // Sends out every byte that holds a written bit (the last padded with zero bits).
    void FlushBits();

protected:
    virtual void PutByte(std::uint8_t byte) = 0;

private:
    // Sends out the whole bytes the accumulator holds.
    void SendFullBytes();

    std::uint32_t m_accumulator = 0;
    std::uint32_t m_free = 32;
};

// The bit writer over a filter (which the caller keeps and flushes).
class BitStreamFltWriter : public BitStreamWriterBase {
public:
    explicit BitStreamFltWriter(Filter& output) : m_writer(&output) {}
    // FlushBits, then the writer's buffer into the filter.
    void Finish();

protected:
    void PutByte(std::uint8_t byte) override { m_writer.WriteUChar(byte); }

private:
    FilterWriter m_writer;
};

}  // namespace Filters
}  // namespace qel
