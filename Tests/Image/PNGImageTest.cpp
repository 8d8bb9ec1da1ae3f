// PNG import: samples as stored, colour types, palettes and tRNS, pHYs, interlacing, damaged
// CRCs and cut files.
#include "Image/PNGImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Image/ImageFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Open;
using TestFixtures::PngOptions;

// Reads the decoded data to its end; a temporary image is fine as the argument, since the result
// is an independent string.
std::string Samples(const Image& image) {
    return TestFixtures::ReadAll(*image.GetDecodedData());
}

TEST(PNGImage, PhysGivesTheResolution) {
    struct Case {
        bool phys;
        png_uint_32 x, y;
        int unit;
        double dpi_x, dpi_y;
    };
    // Pixels per metre are multiplied by 0.0254 and rounded to whole numbers: 2835 gives 72.009
    // and so 72, 5906 gives 150.01 and so 150. That is why exact comparison works below. One
    // direction that rounds to 0 discards the other as well, even a usable 2835.
    const Case cases[] = {
        {true, 2835, 5906, PNG_RESOLUTION_METER, 72, 150},
        // 1 per metre rounds to 0: both fall back.
        {true, 1, 2835, PNG_RESOLUTION_METER, 96, 96},
        {true, 2835, 2835, PNG_RESOLUTION_UNKNOWN, 96, 96},
        {false, 0, 0, 0, 96, 96},
    };
    for (const Case& c : cases) {
        PngOptions options;
        options.phys = c.phys;
        options.phys_x = c.x;
        options.phys_y = c.y;
        options.phys_unit = c.unit;
        const std::unique_ptr<Image> image = Open(TestFixtures::Png(1, 1, {"abc"}, options));
        EXPECT_EQ(c.dpi_x, image->GetDPIX()) << c.x;
        EXPECT_EQ(c.dpi_y, image->GetDPIY()) << c.y;
    }
}

TEST(PNGImage, ColourTypesAndTransparency) {
    PngOptions rgb_key;
    rgb_key.trans_color = true;
    rgb_key.trans_value.red = 255;
    const std::unique_ptr<Image> keyed =
        Open(TestFixtures::Png(2, 1, {std::string("\xFF\0\0\1\2\3", 6)}, rgb_key));
    EXPECT_EQ(ImageFormat::PNG, keyed->GetFormat());
    EXPECT_EQ(ColorKind::RGB, keyed->GetColorKind());
    EXPECT_TRUE(keyed->HasAlpha());
    // The key makes HasAlpha() true without adding a component, so the component count alone does
    // not tell whether an image is transparent. The samples are untouched, including the pixel
    // that matches the key.
    EXPECT_EQ(3, keyed->GetComponentCount());
    ASSERT_EQ(3u, keyed->GetColorKey().GetCount());
    EXPECT_EQ(255, keyed->GetColorKey()[0]);
    EXPECT_EQ(0, keyed->GetColorKey()[1]);
    EXPECT_EQ(0, keyed->GetColorKey()[2]);
    EXPECT_EQ(std::string("\xFF\0\0\1\2\3", 6), Samples(*keyed));
    // A PNG offers no encoded form: the stream exists but is empty, unlike that of a JPEG, which
    // returns the whole file.
    EXPECT_EQ("", TestFixtures::ReadAll(*keyed->GetEncodedData()));

    // A 4-bit palette of 16 entries, tRNS on the first 2.
    PngOptions palette;
    palette.color_type = PNG_COLOR_TYPE_PALETTE;
    palette.bit_depth = 4;
    for (int i = 0; i < 16; ++i) {
        palette.palette.push_back(png_color{static_cast<png_byte>(i), 0, 0});
    }
    palette.trans_alpha = {0, 100};
    // Three 4-bit indices, 0, 1 and 15, and a padding nibble. They come back packed as stored, not
    // spread to one byte each.
    const std::unique_ptr<Image> indexed = Open(TestFixtures::Png(3, 1, {"\x01\xF0"}, palette));
    EXPECT_EQ(ColorKind::Indexed, indexed->GetColorKind());
    EXPECT_EQ(1, indexed->GetComponentCount());
    EXPECT_EQ(4, indexed->GetBitsPerComponent());
    EXPECT_TRUE(indexed->HasAlpha());
    // Four bytes per entry, the alpha last: 16 * 4 = 64. Bytes 3 and 7 are the alphas of entries 0
    // and 1 from tRNS. Byte 11 belongs to entry 2, which tRNS does not cover, so it is opaque.
    // Byte 60 is the red of entry 15.
    ASSERT_EQ(64u, indexed->GetPalette().GetCount());
    EXPECT_EQ(0, indexed->GetPalette()[3]);
    EXPECT_EQ(100, indexed->GetPalette()[7]);
    EXPECT_EQ(255, indexed->GetPalette()[11]);
    EXPECT_EQ(15, indexed->GetPalette()[60]);
    EXPECT_EQ(std::string("\x01\xF0", 2), Samples(*indexed));

    PngOptions gray_alpha;
    gray_alpha.color_type = PNG_COLOR_TYPE_GRAY_ALPHA;
    gray_alpha.bit_depth = 16;
    const std::unique_ptr<Image> wide =
        Open(TestFixtures::Png(1, 1, {std::string("\x12\x34\xFF\xFE", 4)}, gray_alpha));
    EXPECT_EQ(ColorKind::Gray, wide->GetColorKind());
    // A real alpha channel is counted as a component and stays interleaved with the colour, and
    // 16-bit samples keep their big-endian order.
    EXPECT_EQ(2, wide->GetComponentCount());
    EXPECT_EQ(16, wide->GetBitsPerComponent());
    EXPECT_TRUE(wide->HasAlpha());
    EXPECT_EQ(std::string("\x12\x34\xFF\xFE", 4), Samples(*wide));

    PngOptions rgba;
    rgba.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    const std::unique_ptr<Image> with_alpha = Open(TestFixtures::Png(1, 1, {"abcd"}, rgba));
    EXPECT_EQ(4, with_alpha->GetComponentCount());
    EXPECT_TRUE(with_alpha->HasAlpha());
    // Transparency comes from either a key or an alpha channel; with a channel the key is empty.
    EXPECT_TRUE(with_alpha->GetColorKey().IsEmpty());
}

TEST(PNGImage, InterlacedRowsEqualPlainOnes) {
    std::vector<std::string> rows;
    // 11 by 9 is no multiple of the 8 by 8 interlacing pattern, so incomplete blocks at the right
    // and bottom edges are covered too. The cast wraps the values modulo 256.
    for (int y = 0; y < 9; ++y) {
        std::string row;
        for (int x = 0; x < 11 * 3; ++x) {
            row.push_back(static_cast<char>(x * 7 + y * 31));
        }
        rows.push_back(row);
    }
    PngOptions interlaced;
    interlaced.interlaced = true;
    const std::unique_ptr<Image> plain = Open(TestFixtures::Png(11, 9, rows, {}));
    const std::unique_ptr<Image> adam7 = Open(TestFixtures::Png(11, 9, rows, interlaced));
    EXPECT_EQ(Samples(*plain), Samples(*adam7));
    // Rows follow each other without padding: 11 * 9 * 3 = 297 bytes.
    EXPECT_EQ(11u * 9 * 3, Samples(*adam7).size());
}

TEST(PNGImage, DamagedCRCsAndCutDataStillImport) {
    std::string file = TestFixtures::Png(2, 1, {"abcdef"}, {});
    // The CRC of IHDR (bytes 29 to 32).
    file[30] = static_cast<char>(file[30] ^ 0x55);
    EXPECT_EQ("abcdef", Samples(*Open(file)));

    // Stored deflate blocks: the rows after the cut read as zeros.
    std::vector<std::string> rows;
    for (int y = 0; y < 64; ++y) {
        rows.push_back(std::string(60, static_cast<char>('A' + y % 26)));
    }
    PngOptions stored;
    // Level 0 stores the rows uncompressed, so half of the file holds about half of the rows.
    // Compressed, these repetitive rows would be so small that the cut could not be related to a
    // row.
    stored.compression_level = 0;
    const std::string whole = TestFixtures::Png(20, 64, rows, stored);
    const std::unique_ptr<Image> cut = Open(whole.substr(0, whole.size() / 2));
    const std::string samples = Samples(*cut);
    // The decoded size is that of the full image although the file ends early. The first row must
    // be intact and the last one zero; where exactly the zeros begin is not checked.
    ASSERT_EQ(64u * 60, samples.size());
    EXPECT_EQ(rows[0], samples.substr(0, 60));
    EXPECT_EQ(std::string(60, '\0'), samples.substr(63 * 60));
}

// A chunk whose length claims far more than the file holds ends the decode at the end of the
// data (no image, as for any PNG that fails to decode) instead of reading the claimed length
// as zeros.
TEST(PNGImage, AChunkLongerThanTheDataEndsTheDecode) {
    const std::string whole = TestFixtures::Png(2, 1, {"abcdef"}, {});
    // Signature (8) and IHDR (25), then an ancillary chunk of 2^31 - 16 bytes with 4 of them.
    std::string cut = whole.substr(0, 33);
    // 0x7FFFFFF0 is below the PNG limit of 2^31 - 1, so the length is legal in itself and only the
    // end of the data shows that it is wrong. No image data comes before it, so there are no rows
    // to keep, unlike in the cut file above.
    cut += std::string("\x7f\xff\xff\xf0", 4) + "teSt" + "abcd";
    EXPECT_EQ("Failed to embed PNG image", TestSupport::CaughtMessage([&cut] { Open(cut); }));
}

}  // namespace
}  // namespace Img
}  // namespace qel
