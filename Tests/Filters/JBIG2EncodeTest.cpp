// The JBIG2 encoder: pages of many sizes and contents come back unchanged through JBIG2Decode
// (jbig2dec), and sizes it cannot code raise.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Filters/JBIG2Decode.h"
#include "Filters/JBIG2Encode.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;

// Pictures of different difficulty for the coder: solid pages, noise that offers nothing to
// predict, and a regular pattern.
enum class Content { e_white, e_black, e_random, e_repeated_rows };

// Rows of (width + 7) / 8 bytes, 0 black and 1 white; the padding bits are random throughout,
// which the encoder must ignore.
Bytes Rows(std::int32_t width, std::int32_t height, Content content) {
    const std::size_t row_size = (static_cast<std::size_t>(width) + 7) / 8;
    Bytes rows(row_size * static_cast<std::size_t>(height));
    // Seeded from the size, so a failing case can be repeated: 9 x 30 gives 309.
    std::mt19937 random(static_cast<std::uint32_t>(width * 31 + height));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Drawn for every byte, even where the content does not use it, because the padding below
        // needs noise for solid pages too.
        const auto noise = static_cast<std::uint8_t>(random());
        switch (content) {
            case Content::e_white:
                rows[i] = 0xFF;
                break;
            case Content::e_black:
                rows[i] = 0;
                break;
            case Content::e_random:
                rows[i] = noise;
                break;
            case Content::e_repeated_rows:
                // Runs of 1 to 4 equal rows, some all white, so that typical prediction both turns
                // on and off.
                rows[i] = (i / row_size) % 7 < 4 ? static_cast<std::uint8_t>(0xF0 >> (i % 5))
                                                 : static_cast<std::uint8_t>(i * 37);
                break;
        }
        if (width % 8 != 0 && i % row_size == row_size - 1) {
            // For a width of 9 this is 0x7F: the top bit of the last byte stays the picture's and
            // the seven others come from the noise.
            const auto padding = static_cast<std::uint8_t>(0xFF >> (width % 8));
            rows[i] = static_cast<std::uint8_t>((rows[i] & ~padding) | (noise & padding));
        }
    }
    return rows;
}

Bytes WithoutPadding(Bytes rows, std::int32_t width) {
    const std::size_t row_size = (static_cast<std::size_t>(width) + 7) / 8;
    for (std::size_t i = row_size - 1; width % 8 != 0 && i < rows.size(); i += row_size) {
        // Keeps the columns in use and clears the rest; for a width of 9 just 0x80 remains. Both
        // sides of a comparison go through this, as the source has noise there that the decoder
        // cannot give back.
        rows[i] &= static_cast<std::uint8_t>(0xFF00 >> (width % 8));
    }
    return rows;
}

TEST(JBIG2EncodeTest, PagesComeBackThroughJBIG2Decode) {
    struct Size {
        std::int32_t width;
        std::int32_t height;
    };
    // Widths below, at and just above a multiple of 8, a single pixel, one narrow tall page and
    // one wide flat one. 8 x 8 has no padding bits at all.
    const Size sizes[] = {{1, 1}, {1, 40}, {7, 3}, {8, 8}, {9, 30}, {63, 17}, {300, 2}, {517, 61}};
    const Content contents[] = {Content::e_white, Content::e_black, Content::e_random,
                                Content::e_repeated_rows};
    for (const Size& size : sizes) {
        for (const Content content : contents) {
            const Bytes rows = Rows(size.width, size.height, content);
            const std::size_t row_size = (static_cast<std::size_t>(size.width) + 7) / 8;
            // The rows are packed without gaps, so the stride equals the row size.
            const Bytes coded = EncodeJBIG2Page(rows.data(), size.width, size.height, row_size);
            // The decoder gets the size that was coded, so it has nothing to cut off or to fill
            // with white, which would hide a wrong page size.
            JBIG2Decode decoder(std::make_unique<Testing::WindowedSource>(coded, 97), nullptr,
                                size.width, size.height);
            EXPECT_EQ(WithoutPadding(Testing::ReadAll(decoder), size.width),
                      WithoutPadding(rows, size.width))
                << size.width << "x" << size.height << " content " << static_cast<int>(content);
        }
    }
}

TEST(JBIG2EncodeTest, RowsAreReadAtTheirStride) {
    // Rows 3 bytes apart, of which only the first byte is the row's.
    const Bytes rows = {0x5A, 0xEE, 0xEE, 0xC3, 0x00, 0x00, 0x0F, 0x11, 0x11};
    // Row y starts at byte 3 * y, so the coder must pick bytes 0, 3 and 6. The bytes between
    // differ from them, so a stride taken as 1 would show in the result.
    const Bytes coded = EncodeJBIG2Page(rows.data(), 8, 3, 3);
    JBIG2Decode decoder(std::make_unique<Testing::WindowedSource>(coded, 16), nullptr, 8, 3);
    // Compared without clearing any bits, as a width of 8 has no padding.
    EXPECT_EQ((Bytes{0x5A, 0xC3, 0x0F}), Testing::ReadAll(decoder));
}

TEST(JBIG2EncodeTest, SizesThatCannotBeCodedRaise) {
    const Bytes rows(16, 0);
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::size_t stride;
    };
    // No columns, no rows, a negative width, and a stride too short for its row: 9 pixels need 2
    // bytes and the stride is 1.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 0, 1}, Case{-8, 1, 1}, Case{9, 1, 1}}) {
        EXPECT_EQ("JBIG2Encode size", TestSupport::CaughtMessage([&] {
                      EncodeJBIG2Page(rows.data(), c.width, c.height, c.stride);
                  }))
            << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
