/*
 * Passes small sample buffers through ConvertYCbCrToRGB and compares the RGB bytes it leaves in
 * the same buffer. The cases go from single pixels through subsampled blocks to factors and
 * lengths that raise. Input is always laid out as blocks of h times v lumas followed by one Cb and
 * one Cr.
 */
#include "Image/Private/TIFFYCbCr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace Img {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Height comes before width here, as in the function under test. The buffer is converted in place
// and may grow: 12 bytes of 2 by 2 blocks become 18 bytes of RGB.
Bytes Convert(const Bytes& in, std::uint32_t height, std::uint32_t width, std::uint32_t depth,
              std::uint32_t h, std::uint32_t v) {
    FlexVector<std::uint8_t> samples(in.data(), in.data() + in.size());
    ConvertYCbCrToRGB(samples, height, width, depth, h, v);
    return Bytes(samples.begin(), samples.end());
}

TEST(TIFFYCbCr, PixelsWithoutSubsampling) {
    const struct {
        Bytes ycbcr;
        Bytes rgb;
    } cases[] = {
        {{128, 128, 128}, {129, 127, 129}},
        {{255, 255, 255}, {255, 120, 255}},
        {{0, 0, 0}, {0, 135, 0}},
        {{100, 90, 200}, {202, 61, 34}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rgb, Convert(c.ycbcr, 1, 1, 8, 1, 1));
    }
    // Sixteen-bit samples are read and written high byte first: three times 0x8000 gives 0x8001,
    // 0x7FFF, 0x8001.
    EXPECT_EQ((Bytes{0x80, 0x01, 0x7F, 0xFF, 0x80, 0x01}),
              Convert({0x80, 0x00, 0x80, 0x00, 0x80, 0x00}, 1, 1, 16, 1, 1));
    // A row that does not fit stays as it is.
    EXPECT_EQ((Bytes{129, 127, 129, 1, 2}), Convert({128, 128, 128, 1, 2}, 2, 1, 8, 1, 1));
}

TEST(TIFFYCbCr, SubsampledBlocksCoverThePixels) {
    // 3 by 2 pixels in 2 by 2 blocks: the second block's right column is outside the page.
    const Bytes in = {128, 0, 255, 100, 128, 128, 50, 60, 70, 80, 128, 128};
    // Block one supplies 128, 0 above 255, 100, and block two 50 above 70; its lumas 60 and 80 are
    // skipped.
    const Bytes expected = {129, 127, 129, 1,   0,  1,   51, 49, 51,
                            255, 254, 255, 101, 99, 101, 71, 69, 71};
    EXPECT_EQ(expected, Convert(in, 2, 3, 8, 2, 2));
    // 2 by 1 blocks over 2 by 1 pixels with chroma 90, 200.
    EXPECT_EQ((Bytes{202, 61, 34, 202, 61, 34}), Convert({100, 100, 90, 200}, 1, 2, 8, 2, 1));
}

TEST(TIFFYCbCr, UnsupportedFactorsAndShortInput) {
    // The 64 bytes are plenty for the page, so the first two cases fail on the factor alone. The
    // third needs two blocks of 6 bytes and has 11.
    const struct {
        std::uint32_t h;
        std::uint32_t v;
        std::size_t length;
        const char* message;
    } cases[] = {
        {3, 1, 64, "Unexpected YCbCr horizontal subsampling"},
        {2, 8, 64, "Unexpected YCbCr vertical subsampling"},
        {2, 2, 11, "Unexpected YCbCr pixel format"},
    };
    for (const auto& c : cases) {
        const Common::Exception e =
            Testing::Raised([&] { Convert(Bytes(c.length, 0), 2, 3, 8, c.h, c.v); });
        EXPECT_STREQ(c.message, e.GetMessage());
    }
    // Blocks of a page 2^32 - 1 square need more input than 64 bits count.
    const Common::Exception e = Testing::Raised([] { Convert(Bytes(64, 0), ~0u, ~0u, 16, 2, 2); });
    // 2^31 by 2^31 blocks of 12 bytes make 3 * 2^64, which wraps to 0 in 64 bits and would let any
    // input pass.
    EXPECT_STREQ("Unexpected YCbCr pixel format", e.GetMessage());
}

}  // namespace
}  // namespace Img
}  // namespace qel
