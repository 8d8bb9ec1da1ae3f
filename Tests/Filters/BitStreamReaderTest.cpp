/*
 * Compares BitStreamReader with a slow reference, SampleAt, and checks how it fails. The reader
 * pulls bytes from a WindowedSource, so small windows force samples to be put together from
 * several reads. Both a source that runs out and a width out of range raise Common::Exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/BitStreamReader.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::WindowedSource;

// The sample of `width` bits at bit offset `offset`, most significant bit first, taken bit by
// bit.
std::uint32_t SampleAt(const Bytes& bytes, std::size_t offset, std::uint32_t width) {
    std::uint32_t value = 0;
    for (std::size_t bit = offset; bit < offset + width; ++bit) {
        // Bit 0 is the top bit of byte 0. For 0xA5 (10100101), offset 1 and width 3 pick 0, 1, 0
        // and give 2.
        value = (value << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1u);
    }
    return value;
}

TEST(BitStreamReader, ReadsSamplesOfEveryWidthAcrossBytesAndWindows) {
    const Bytes bytes = {0xA5, 0x3C, 0xFF, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A,
                         0xBC, 0xDE, 0xF0, 0x0F, 0x81, 0x7E, 0xC3, 0x55, 0xAA,
                         0x01, 0x80, 0xFE, 0x7F, 0x96, 0x69, 0xE1, 0x1E};
    // These widths add up to 170 bits and the extra sample at the end takes 31 more, 201 of the
    // 208 available; a longer list needs more bytes. The 27-bit sample starts at bit 95 and so
    // touches five bytes.
    const std::uint32_t widths[] = {1, 3, 4, 12, 4, 32, 7, 9, 2, 16, 5, 27, 1, 8, 8, 31};
    for (std::uint32_t window : {1u, 3u, 64u}) {
        SCOPED_TRACE(testing::Message() << "window " << window);
        WindowedSource source(bytes, window);
        BitStreamReader reader(&source, 1);
        std::size_t offset = 0;
        for (std::uint32_t width : widths) {
            EXPECT_EQ(SampleAt(bytes, offset, width), reader.GetSample(width)) << "at " << offset;
            offset += width;
        }
        // The width set last stays for the next sample.
        EXPECT_EQ(SampleAt(bytes, offset, 31), reader.GetSample());
    }
}

TEST(BitStreamReader, FailsWhenTheSourceEndsInsideASample) {
    WindowedSource source({0xFF, 0x00}, 1);
    BitStreamReader reader(&source, 12);
    // The first sample takes 12 of the 16 bits, so the next one finds only four and must throw
    // rather than return a short value.
    EXPECT_EQ(0xFF0u, reader.GetSample());
    try {
        reader.GetSample();
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("BitsPerSample per sample is not valid.", e.GetMessage());
        EXPECT_EQ("GetSample", e.GetFunction());
    }
}

TEST(BitStreamReader, RefusesWidthsOutsideOneTo32) {
    WindowedSource source({0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 8);
    EXPECT_THROW(BitStreamReader(&source, 0), Common::Exception);
    EXPECT_THROW(BitStreamReader(&source, 33), Common::Exception);
    BitStreamReader reader(&source, 8);
    EXPECT_THROW(reader.GetSample(0), Common::Exception);
    // A refused width leaves the reader usable. With all source bits set, the result is the same
    // wherever in the first byte reading resumes.
    EXPECT_EQ(0xFFFFFFFFu, reader.GetSample(32));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
