// BMP import: every depth, bit fields, run-length data, row orders, cut data and bad headers.
#include "Image/BMPImage.h"

#include <gtest/gtest.h>

#include <string>

#include "Tests/Image/ImageFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Open;
using TestSupport::CaughtMessage;

std::string Little16(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8)};
}

std::string Little32(std::uint32_t value) {
    return Little16(value) + Little16(value >> 16);
}

// A BMP file with a 40-byte information header, then `table` (colour table or masks) and the
// pixel data.
std::string Bmp(std::int32_t width, std::int32_t height, std::uint32_t bits,
                std::uint32_t compression, const std::string& table, const std::string& pixels,
                std::uint32_t colours = 0) {
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(table.size());
    return "BM" + Little32(offset + static_cast<std::uint32_t>(pixels.size())) + Little32(0) +
           Little32(offset) + Little32(40) + Little32(static_cast<std::uint32_t>(width)) +
           Little32(static_cast<std::uint32_t>(height)) + Little16(1) + Little16(bits) +
           Little32(compression) + Little32(0) + Little32(3780) + Little32(3780) +
           Little32(colours) + Little32(0) + table + pixels;
}

// Table entries B, G, R, 0 of red, green, blue and white.
const std::string kTable("\0\0\xFF\0\0\xFF\0\0\xFF\0\0\0\xFF\xFF\xFF\0", 16);

std::string Samples(const Image& image) {
    return TestFixtures::ReadAll(*image.GetDecodedData());
}

TEST(BMPImage, DepthsAndLayouts) {
    struct Case {
        const char* name;
        std::string file;
        std::string samples;
    };
    const std::string red("\xFF\0\0", 3), green("\0\xFF\0", 3), blue("\0\0\xFF", 3),
        white("\xFF\xFF\xFF", 3);
    const Case cases[] = {
        // Rows bottom-up, each padded to 4 bytes.
        {"24-bit", Bmp(1, 2, 24, 0, "", std::string("\xFF\0\0\0\0\0\xFF\0", 8)), red + blue},
        {"24-bit top-down", Bmp(1, -2, 24, 0, "", std::string("\xFF\0\0\0\0\0\xFF\0", 8)),
         blue + red},
        {"8-bit", Bmp(3, 1, 8, 0, kTable, std::string("\0\x01\x03\0", 4), 4), red + green + white},
        {"4-bit", Bmp(3, 1, 4, 0, kTable, std::string("\x12\x30\0\0", 4), 4), green + blue + white},
        {"2-bit", Bmp(4, 1, 2, 0, kTable, std::string("\x1B\0\0\0", 4), 4),
         red + green + blue + white},
        {"1-bit", Bmp(2, 1, 1, 0, kTable, std::string("\x40\0\0\0", 4), 2), red + green},
        // 5-5-5 by default: 0x7C00 is red.
        {"16-bit", Bmp(2, 1, 16, 0, "", std::string("\x00\x7C\x1F\x00", 4)), red + blue},
        // 5-6-5 masks: 0x07E0 is green.
        {"16-bit fields",
         Bmp(1, 1, 16, 3, Little32(0xF800) + Little32(0x07E0) + Little32(0x1F),
             std::string("\xE0\x07\0\0", 4)),
         green},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Image> image = Open(c.file);
        ASSERT_NE(nullptr, image) << c.name;
        EXPECT_EQ(ImageFormat::BMP, image->GetFormat());
        EXPECT_EQ(3, image->GetComponentCount()) << c.name;
        EXPECT_FALSE(image->HasAlpha()) << c.name;
        EXPECT_EQ(c.samples, Samples(*image)) << c.name;
        EXPECT_EQ(96, image->GetDPIX()) << c.name;
    }
}

TEST(BMPImage, RunLengthData) {
    const std::string red("\xFF\0\0", 3), green("\0\xFF\0", 3), blue("\0\0\xFF", 3),
        black("\0\0\0", 3);
    // Row 0 (bottom): a run of 2 of index 1, end of line; row 1: absolute 0 2 3 (padded),
    // end of bitmap.
    const std::string rle8("\x02\x01\x00\x00\x00\x03\x00\x02\x03\x00\x00\x01", 12);
    const std::unique_ptr<Image> eight = Open(Bmp(3, 2, 8, 1, kTable, rle8, 4));
    EXPECT_EQ(red + blue + "\xFF\xFF\xFF" + green + green + black, Samples(*eight));
    // RLE4: a run of 3 alternating 1 and 2, end of line, an absolute run of 3 nibbles.
    const std::string rle4("\x03\x12\x00\x00\x00\x03\x30\x10\x00\x01", 10);
    const std::unique_ptr<Image> four = Open(Bmp(3, 2, 4, 2, kTable, rle4, 4));
    EXPECT_EQ("\xFF\xFF\xFF" + red + green + green + blue + green, Samples(*four));
    // A run of one, a delta of one pixel and one row, a run of one.
    const std::string delta("\x01\x10\x00\x02\x01\x01\x01\x20\x00\x01", 10);
    const std::unique_ptr<Image> moved = Open(Bmp(3, 2, 4, 2, kTable, delta, 4));
    EXPECT_EQ(black + black + blue + green + black + black, Samples(*moved));
}

TEST(BMPImage, ThirtyTwoBitsKeepTheirAlpha) {
    const std::string pixels("\x01\x02\x03\x00\x04\x05\x06\xFF", 8);
    const std::unique_ptr<Image> image = Open(Bmp(2, 1, 32, 0, "", pixels));
    EXPECT_EQ(4, image->GetComponentCount());
    EXPECT_TRUE(image->HasAlpha());
    EXPECT_EQ(std::string("\x03\x02\x01\x00\x06\x05\x04\xFF", 8), Samples(*image));
}

TEST(BMPImage, CutDataLeavesZeros) {
    const std::string pixels("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const std::string file = Bmp(2, 2, 24, 0, "", pixels).substr(0, 54 + 5);
    const std::unique_ptr<Image> image = Open(file);
    // The bottom row holds the first pixel only.
    EXPECT_EQ(std::string(6, '\0') + std::string("\x03\x02\x01\0\0\0", 6), Samples(*image));
}

TEST(BMPImage, BadHeadersRaise) {
    for (const std::string& file :
         {std::string("BM"), Bmp(0, 1, 24, 0, "", "abcd"), Bmp(1, 0, 24, 0, "", "abcd"),
          Bmp(1, 1, 3, 0, "", "abcd"), Bmp(1, 1, 24, 1, "", "abcd"), Bmp(1, 1, 8, 2, "", "abcd"),
          Bmp(1, 1, 32, 3, "", "abcd"),
          // A canvas of 65536 x 65536 pixels is more than the decoder allocates.
          Bmp(65536, 65536, 24, 0, "", "abcd")}) {
        EXPECT_EQ("BMP decoding failed!", CaughtMessage([&] { Open(file); }));
    }
}

}  // namespace
}  // namespace Img
}  // namespace qel
