/*
 * Checks a filter that turns a strided bitmap into one window per row, building each pixel from a
 * list of channel numbers. The expected rows leave out the row padding, and a channel number that
 * the pixel lacks gives zeros. Further tests cover rewinding, refused sample depths and an
 * iterator that reads apart from its filter.
 */
#include "Filters/ChannelSelectedBitmapFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Filters/ImageFixtures.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;

// 2 rows of 2 RGBA pixels with 2 bytes of padding per row: pixel (x, y) is
// (10y + 4x + c) for channel c.
const std::uint8_t kRgba[] = {0,  1,  2,  3,  4,  5,  6,  7,  99, 99,
                              10, 11, 12, 13, 14, 15, 16, 17, 99, 99};

// Each row takes 10 bytes: 2 pixels of 4 channels and the 2 padding bytes, whose value 99 would
// show up in a result that failed to skip them.
StridedBitmap Rgba(std::uint32_t bits = 8) {
    return StridedBitmap{2, 2, 4, bits, 10, kRgba};
}

TEST(ChannelSelectedBitmapFilter, SelectsAndOrdersChannels) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> selection;
        std::vector<Bytes> rows;
    };
    // The selection sets the output's pixel size as well as its order. With {4, 1} each pixel
    // gives a zero, as channels run from 0 to 3, and then channel 1, so row 0 is 0, 1, 0, 5. Nine
    // channels make the output row 18 bytes long, more than the source row.
    const Case cases[] = {
        {"RGB", {0, 1, 2}, {{0, 1, 2, 4, 5, 6}, {10, 11, 12, 14, 15, 16}}},
        {"alpha plane", {3}, {{3, 7}, {13, 17}}},
        {"first and zeros", {0, -1}, {{0, 0, 4, 0}, {10, 0, 14, 0}}},
        {"fourth and zeros", {3, -1}, {{3, 0, 7, 0}, {13, 0, 17, 0}}},
        {"BGR", {2, 1, 0}, {{2, 1, 0, 6, 5, 4}, {12, 11, 10, 16, 15, 14}}},
        {"outside the pixel", {4, 1}, {{0, 1, 0, 5}, {0, 11, 0, 15}}},
        {"nine channels",
         {0, 0, 0, 0, 0, 0, 0, 0, 3},
         {{0, 0, 0, 0, 0, 0, 0, 0, 3, 4, 4, 4, 4, 4, 4, 4, 4, 7},
          {10, 10, 10, 10, 10, 10, 10, 10, 13, 14, 14, 14, 14, 14, 14, 14, 14, 17}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChannelSelectedBitmapFilter filter(Rgba(), c.selection);
        EXPECT_EQ(c.rows, Testing::Windows(filter));
        EXPECT_EQ(0u, filter.Size());
        // The filter has run to its end here, so equal rows afterwards show that the reset goes
        // back to the first row.
        filter.ResetBuffer();
        EXPECT_EQ(c.rows, Testing::Windows(filter));
    }
}

TEST(ChannelSelectedBitmapFilter, SixteenBitSamplesAreCopiedWhole) {
    // One row of one pixel with two 16-bit channels.
    const std::uint8_t pixel[] = {0x12, 0x34, 0x56, 0x78};
    // Channel 1 is the byte pair 56 78, which keeps its order, and the -1 entry fills two zero
    // bytes, a whole sample.
    ChannelSelectedBitmapFilter filter(StridedBitmap{1, 1, 2, 16, 4, pixel}, {1, -1, 0});
    EXPECT_EQ((std::vector<Bytes>{{0x56, 0x78, 0, 0, 0x12, 0x34}}), Testing::Windows(filter));
}

TEST(ChannelSelectedBitmapFilter, EmptyAndUnsupportedBitmaps) {
    ChannelSelectedBitmapFilter no_rows(StridedBitmap{0, 2, 4, 8, 8, kRgba}, {0});
    EXPECT_EQ(0u, no_rows.Size());
    // A depth the filter refuses is only refused when a row is produced.
    ChannelSelectedBitmapFilter no_rows_of_4_bits(StridedBitmap{0, 2, 4, 4, 8, kRgba}, {0});
    EXPECT_EQ(0u, no_rows_of_4_bits.Size());

    // Construction alone raises the error, so the first row is already produced there and not at
    // the first call of Size.
    const Common::Exception e =
        qel::Testing::Raised([] { ChannelSelectedBitmapFilter filter(Rgba(4), {0}); });
    EXPECT_STREQ("Unsupported bits per pixel in ChannelSelectedBitmapFilter", e.GetMessage());
    EXPECT_EQ("m_original_bitmap.BPC() == 16 || m_original_bitmap.BPC() == 8", e.GetCondition());
    EXPECT_EQ("ReadRow", e.GetFunction());
    // For 12 bits BPC() is -16, which is neither 16 nor 8.
    EXPECT_EQ(-16, (StridedBitmap{1, 1, 1, 12, 2, kRgba}.BPC()));
}

TEST(ChannelSelectedBitmapFilter, AnIteratorStartsAgainWhileTheFilterGoesOn) {
    ChannelSelectedBitmapFilter filter(Rgba(), {2, 0});
    EXPECT_STREQ("StrideExtBufFilter", filter.GetName());
    ASSERT_EQ(4u, filter.Size());
    // Using up row 0 puts the filter on row 1 before the iterator is made, so a shared position
    // would show in the rows below.
    filter.Consume(4);
    const std::unique_ptr<Filter> iterator = filter.CreateInputIterator();
    EXPECT_EQ((std::vector<Bytes>{{2, 0, 6, 4}, {12, 10, 16, 14}}), Testing::Windows(*iterator));
    EXPECT_EQ(4u, filter.Count());
    EXPECT_EQ((std::vector<Bytes>{{12, 10, 16, 14}}), Testing::Windows(filter));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
