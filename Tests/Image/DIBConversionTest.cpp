// The conversion of DIBs into rows of 32-bit pixels and into BMP files that BMP import reads.
#include "Image/DIBConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Image/ImageFixtures.h"

namespace qel {
namespace Img {
namespace {

const std::uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

std::string Text(const FlexVector<std::uint8_t>& vector) {
    return std::string(vector.begin(), vector.end());
}

std::string Little32(std::uint32_t value) {
    return {static_cast<char>(value), static_cast<char>(value >> 8), static_cast<char>(value >> 16),
            static_cast<char>(value >> 24)};
}

// A 40-byte information header (and what follows it).
std::string Header(std::int32_t width, std::int32_t height, std::uint32_t bits,
                   std::uint32_t compression, std::uint32_t colours, std::uint32_t ppm,
                   const std::string& table) {
    return Little32(40) + Little32(static_cast<std::uint32_t>(width)) +
           Little32(static_cast<std::uint32_t>(height)) + std::string("\x01\0", 2) +
           std::string{static_cast<char>(bits), 0} + Little32(compression) + Little32(0) +
           Little32(ppm) + Little32(ppm) + Little32(colours) + Little32(0) + table;
}

TEST(DIBConversion, RowConverters) {
    const std::string table("\x10\x20\x30\x40\x50\x60\x70\x80", 8);
    const DIBColorTable two{Data(table), 2};
    FlexVector<std::uint8_t> out;
    // An index past the table reads as FF in every byte.
    const std::string eight("\x01\x05\0\0", 4);
    ConvertDIBRows8(Data(eight), eight.size(), 2, 1, out, two);
    EXPECT_EQ(std::string("\x50\x60\x70\x80\xFF\xFF\xFF\xFF", 8), Text(out));
    // Width 3: two source bytes a row, then the padding.
    const std::string four("\x01\x10\xEE\xEE\x10\x00\xEE\xEE", 8);
    ConvertDIBRows4(Data(four), four.size(), 3, 2, out, two);
    EXPECT_EQ(std::string("\x10\x20\x30\xFF\x50\x60\x70\xFF\x50\x60\x70\xFF"
                          "\x50\x60\x70\xFF\x10\x20\x30\xFF\x10\x20\x30\xFF",
                          24),
              Text(out));
    const std::string sixteen("\xFF\x7F\x00\x80", 4);
    ConvertDIBRows16(Data(sixteen), sixteen.size(), 2, 1, out);
    EXPECT_EQ(std::string("\xFF\xFF\xFF\x00\x00\x00\x00\xFF", 8), Text(out));

    // 1 bit: gray entries are picked by the bit, colours by the inverted bit.
    const std::string bit("\x80\0\0\0", 4);
    const std::string black_white("\0\0\0\0\xFF\xFF\xFF\0", 8);
    const std::string red_blue("\0\0\xFF\0\xFF\0\0\0", 8);
    ConvertDIBRows1(Data(bit), bit.size(), 1, 1, out, false, false, {Data(black_white), 2});
    EXPECT_EQ(std::string("\xFF\xFF\xFF\0", 4), Text(out));
    ConvertDIBRows1(Data(bit), bit.size(), 1, 1, out, false, false, {Data(red_blue), 2});
    EXPECT_EQ(std::string("\0\0\xFF\0", 4), Text(out));
    // Without a table, flipped and inverted.
    const std::string rows("\x80\0\0\0\x00\0\0\0", 8);
    ConvertDIBRows(Data(rows), rows.size(), 1, 2, out, true, true);
    EXPECT_EQ(std::string("\xFF\xFF\xFF\xFF\0\0\0\xFF", 8), Text(out));
    // Rows that do not fit in the bits give nothing.
    ConvertDIBRows8(Data(eight), 3, 2, 1, out, two);
    EXPECT_TRUE(out.IsEmpty());
}

TEST(DIBConversion, ADIBBecomesABMPFileThatImports) {
    const std::string table("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);
    const std::string header = Header(2, 2, 8, 0, 2, 0, table);
    const std::string bits("\x00\x01\0\0\x01\x00\0\0", 8);
    const FlexVector<std::uint8_t> file =
        ConvertDIBToBMP(Data(header), header.size(), Data(bits), bits.size(), 0, false, 0);
    const std::string bmp = Text(file);
    // The data area holds rows widened to 4 pixels a padded source row.
    ASSERT_EQ(70u + 32, bmp.size());
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ(Little32(70), bmp.substr(10, 4));
    EXPECT_EQ(Little32(56), bmp.substr(14, 4));
    EXPECT_EQ(std::string("\x20\0", 2), bmp.substr(28, 2));
    // No resolution: 2835 per metre.
    EXPECT_EQ(Little32(2835), bmp.substr(38, 4));
    const std::unique_ptr<Image> image = TestFixtures::Open(bmp);
    ASSERT_NE(nullptr, image);
    // 32-bit pixels whose fourth byte is the table entries' reserved byte.
    EXPECT_EQ(4, image->GetComponentCount());
    EXPECT_EQ(std::string("\0\xFF\0\0\xFF\0\0\0\xFF\0\0\0\0\xFF\0\0", 16),
              TestFixtures::ReadAll(*image->GetDecodedData()));
}

// A count of colours beyond what the depth indexes keeps only the entries a pixel can name: an
// RLE8 file holds a table of 256 entries, not of a million.
TEST(DIBConversion, APaletteLongerThanItsDepthKeepsTheEntriesAPixelNames) {
    const std::string header = Header(2, 1, 8, 1, 1000000, 0, "");
    const std::string bits("\x02\x00\x00\x01", 4);
    const std::string bmp =
        Text(ConvertDIBToBMP(Data(header), header.size(), Data(bits), bits.size(), 0, false, 4));
    ASSERT_EQ(54u + 256 * 4 + bits.size(), bmp.size());
    EXPECT_EQ(Little32(54 + 256 * 4), bmp.substr(10, 4));
    EXPECT_EQ(Little32(256), bmp.substr(46, 4));
}

TEST(DIBConversion, EmptyResults) {
    const std::string bits(64, '\x11');
    struct Case {
        const char* name;
        std::string header;
        std::int64_t available;
    };
    const Case cases[] = {
        {"no header", "", 0},
        {"depth 0", Header(2, 2, 0, 0, 0, 0, ""), 0},
        {"depth 33", Header(2, 2, 33, 0, 0, 0, ""), 0},
        {"depth 3", Header(2, 2, 3, 0, 0, 0, ""), 0},
        {"24-bit bits beyond the record", Header(2, 2, 24, 0, 0, 0, ""), 10},
        {"16-bit rows beyond the bits", Header(40, 2, 16, 0, 0, 0, ""), 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ConvertDIBToBMP(c.header.empty() ? nullptr : Data(c.header), c.header.size(),
                                    Data(bits), bits.size(), 0, false, c.available)
                        .IsEmpty())
            << c.name;
    }
    // The widened depths without a pixel give a file of its headers alone.
    for (const std::uint32_t depth : {1u, 4u, 8u, 16u}) {
        const std::string empty = Header(0, 2, depth, 0, 0, 0, "");
        EXPECT_EQ(70u,
                  ConvertDIBToBMP(Data(empty), empty.size(), Data(bits), bits.size(), 0, false, 64)
                      .GetCount())
            << depth;
    }
    // 32 bits with per-pixel alpha: a zero alpha takes the background.
    const std::string header = Header(2, 1, 32, 0, 0, 2835, "");
    const std::string pixels("\x01\x02\x03\x00\x04\x05\x06\x07", 8);
    const std::string bmp = Text(ConvertDIBToBMP(Data(header), header.size(), Data(pixels),
                                                 pixels.size(), 0x00AABBCC, true, 8));
    EXPECT_EQ(std::string("\xCC\xBB\xAA\xFF\x04\x05\x06\x07", 8), bmp.substr(70));
}

}  // namespace
}  // namespace Img
}  // namespace qel
