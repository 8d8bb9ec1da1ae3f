// Values of any width written most significant bit first.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Filters/BitStreamWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace Filters {
namespace {

// Copies just the bytes counted so far; bits still held by the writer are not among them, so the
// tests call Finish first.
std::vector<std::uint8_t> Written(MemoryFilter& memory) {
    return std::vector<std::uint8_t>(memory.GetBuffer(), memory.GetBuffer() + memory.Count());
}

TEST(BitStreamWriterTest, WidthsAcrossByteBoundaries) {
    MemoryFilter memory(16, false);
    BitStreamFltWriter bits(memory);
    bits.WriteBits(0x5, 3);          // 101
    bits.WriteBits(0x1FF, 9);        // 1 1111 1111
    bits.WriteBits(0, 0);            // nothing
    bits.WriteBits(0xDEADBEEF, 32);  // a whole word after 12 bits
    bits.WriteBits(0x1, 1);
    bits.Finish();
    // The first two fields join to 1011 1111 1111, so the word starts in the middle of a byte: BF,
    // FD, EA, DB, EE, then its last F. The final 1 and three padding zeros complete F8; 45 bits
    // take six bytes.
    EXPECT_EQ((std::vector<std::uint8_t>{0xBF, 0xFD, 0xEA, 0xDB, 0xEE, 0xF8}), Written(memory));
}

TEST(BitStreamWriterTest, FieldsFollowEachOtherInOneByte) {
    MemoryFilter memory(16, false);
    BitStreamFltWriter bits(memory);
    bits.WriteBits(5, 3);  // 101
    bits.WriteBits(1, 5);  // 00001
    bits.Finish();
    EXPECT_EQ((std::vector<std::uint8_t>{0xA1}), Written(memory));
}

TEST(BitStreamWriterTest, FlushPadsTheLastByteWithZeros) {
    MemoryFilter memory(16, false);
    BitStreamFltWriter bits(memory);
    bits.WriteBits(1, 1);
    bits.FlushBits();
    bits.FlushBits();  // nothing held: nothing more
    bits.WriteBits(0x3, 2);
    bits.Finish();
    // Each flush closes its byte: 1 becomes 1000 0000, and the 11 written afterwards starts a new
    // byte as 1100 0000 instead of following the first bit.
    EXPECT_EQ((std::vector<std::uint8_t>{0x80, 0xC0}), Written(memory));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
