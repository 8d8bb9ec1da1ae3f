/*
 * Checks how TIFFImage opens files: which page it picks, what it raises on bad input, what its
 * encoded data are, and how CALS files are turned into TIFFs. Decode wraps the bytes in an input
 * filter and goes through Image::Create with the page number in the options, while some tests call
 * the constructor or ConvertCALSToTIFF directly. Grey and Cals build the input, and Rows reads the
 * start of the decoded samples. TiffTempPath gives one path per process, so its users must finish
 * with the file before the next one writes it.
 */
#include "Image/TIFFImage.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Image/Image.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/Image/TIFFFixtures.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Tiff;
using TestFixtures::TiffPage;

std::unique_ptr<Image> Decode(const std::string& file, std::int32_t page_number = -1) {
    FilterHolder input = std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(file.data()),
        static_cast<std::uint32_t>(file.size()));
    FilterHolder second;
    TIFFOptions options;
    options.m_page_number = page_number;
    return Image::Create(input, second, options);
}

std::string Pixels(const Image& image) {
    return TestFixtures::ReadAll(*image.GetDecodedData());
}

// The first `count` bytes of the decoded samples (strip reading may leave zeros after them).
std::string Rows(const Image& image, std::size_t count) {
    return Pixels(image).substr(0, count);
}

Common::Exception DecodeError(const std::string& file, std::int32_t page_number = -1) {
    return Testing::Raised([&] { Decode(file, page_number); });
}

TiffPage Grey(std::uint8_t value) {
    TiffPage page;
    page.samples = std::string(1, static_cast<char>(value));
    return page;
}

TEST(TIFFImage, PageNumbersChooseTheDirectory) {
    const std::string file = Tiff({Grey(10), Grey(20), Grey(30)});
    // Page numbers count from zero, and a negative one, whether -1 or -5, selects the first page.
    const struct {
        std::int32_t page_number;
        char value;
    } cases[] = {{-1, 10}, {0, 10}, {1, 20}, {2, 30}, {-5, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page_number);
        const std::unique_ptr<Image> image = Decode(file, c.page_number);
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(std::string(1, c.value), Rows(*image, 1));
        EXPECT_EQ(ImageFormat::TIFF, image->GetFormat());
    }
    // 3 is the first number past the three pages, so it tests the boundary itself.
    for (const std::int32_t past : {3, 7}) {
        const Common::Exception e = DecodeError(file, past);
        EXPECT_STREQ("Failed to open a page", e.GetMessage());
        EXPECT_EQ("TIFFImage", e.GetFunction());
    }
    // The constructor's own page overrides the options.
    FilterHolder input = std::make_unique<Filters::ExtBufInputFilter>(
        reinterpret_cast<const std::uint8_t*>(file.data()),
        static_cast<std::uint32_t>(file.size()));
    TIFFOptions options;
    options.m_page_number = 0;
    // Page 2 holds the value 30, while the options ask for page 0, which holds 10.
    EXPECT_EQ(std::string(1, 30), Rows(TIFFImage(input, options, 2), 1));
    // The constructor takes the filter over and leaves the caller's holder empty.
    EXPECT_EQ(nullptr, input);
}

TEST(TIFFImage, BytesLibtiffRefusesRaise) {
    // The first input is empty. The second has a valid little-endian header, but its directory
    // offset, 0x7FFFFFFF, lies far beyond the 72 bytes of the file. The constructor is called
    // directly, without the format choice of Image::Create.
    for (const std::string& bytes :
         {std::string(), std::string("II\x2A\0\xFF\xFF\xFF\x7F", 8) + std::string(64, '\0')}) {
        FilterHolder input = std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::uint32_t>(bytes.size()));
        const Common::Exception e =
            Testing::Raised([&] { TIFFImage image(input, TIFFOptions(), 0); });
        EXPECT_STREQ("Failed to open the given TIFF image\n", e.GetMessage());
        EXPECT_EQ("image != 0", e.GetCondition());
    }
}

TEST(TIFFImage, EncodedDataAreTheFileAndCompressionIsNamed) {
    TiffPage page = Grey(7);
    page.compression = COMPRESSION_LZW;
    const std::string file = Tiff(page);
    const std::unique_ptr<Image> image = Decode(file);
    // The encoded data are the whole file, header and directory included, and not just the
    // compressed strip.
    EXPECT_EQ(file, TestFixtures::ReadAll(*image->GetEncodedData()));
    EXPECT_EQ("LZW", static_cast<TIFFImage&>(*image).GetCompression().ToString());
    EXPECT_EQ(std::string(1, 7), Rows(*image, 1));
}

// A CALS file of 128-byte records (the last byte of each ends its text) and `data` after them.
std::string Cals(const std::vector<std::string>& records, const std::string& data) {
    std::string header;
    // The header has a fixed 16 * 128 = 2048 bytes, so records that are not given are filled with
    // spaces. The data must start right after it.
    for (std::size_t r = 0; r < 16; ++r) {
        std::string record = r < records.size() ? records[r] : std::string();
        // Shorter records are padded, and a longer one would be cut to keep the offsets right.
        record.resize(128, ' ');
        header += record;
    }
    return header + data;
}

TEST(TIFFImage, CALSFilesBecomeOnePageTIFFs) {
    const std::string cals =
        Cals({"srcdocid: test", "rorient: 090,270", "rpelcnt: 001728,002200"}, "\x01\x02\x03");
    const FlexVector<std::uint8_t> tiff = TIFFImage::ConvertCALSToTIFF(
        reinterpret_cast<const std::uint8_t*>(cals.data()), cals.size());
    // The 3 data bytes follow the 8-byte TIFF header, and the remaining 138 bytes come after them.
    ASSERT_EQ(3u + 8 + 138, tiff.GetCount());
    const std::string bytes(reinterpret_cast<const char*>(tiff.GetData()), tiff.GetCount());
    // The directory offset is 0x0B because the directory starts directly after the data, at 8 + 3
    // = 11.
    EXPECT_EQ(std::string("II\x2A\0\x0B\0\0\0\x01\x02\x03", 11), bytes.substr(0, 11));
    // The directory read back by libtiff.
    const std::string path = TestFixtures::TiffTempPath();
    {
        // The inner scope closes the stream, which flushes the bytes before libtiff opens the
        // file.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(nullptr, tif);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t rows = 0;
    std::uint16_t compression = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tif, TIFFTAG_ROWSPERSTRIP, &rows);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    // The zero-padded counts are read as decimal, and the "rorient" record does not swap width and
    // height. The rows per strip equal the height, so the page is one strip.
    EXPECT_EQ(1728u, width);
    EXPECT_EQ(2200u, height);
    EXPECT_EQ(2200u, rows);
    EXPECT_EQ(COMPRESSION_CCITTFAX4, compression);
    TIFFClose(tif);
    std::remove(path.c_str());

    // A length of 2048 covers the header and no data, for which the result is empty.
    EXPECT_EQ(0u,
              TIFFImage::ConvertCALSToTIFF(reinterpret_cast<const std::uint8_t*>(cals.data()), 2048)
                  .GetCount());
}

TEST(TIFFImage, CALSImagesDecodeTheirGroup4Data) {
    // A G4 page of 8 by 2 pixels, white-is-zero: the first row black, the second white.
    TiffPage page;
    page.width = 8;
    page.height = 2;
    page.bps = 1;
    page.photometric = PHOTOMETRIC_MINISWHITE;
    page.compression = COMPRESSION_CCITTFAX4;
    page.samples = std::string("\xFF\x00", 2);
    // RawStrip takes the bare Group 4 bytes out of a TIFF that libtiff wrote, so they can follow a
    // CALS header.
    const std::string g4 = TestFixtures::RawStrip(Tiff(page), 0).first;
    const std::string cals = Cals({"srcdocid: test", "rpelcnt: 8,2"}, g4);
    const std::unique_ptr<Image> image = Decode(cals);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(ImageFormat::TIFF, image->GetFormat());
    EXPECT_EQ(8u, image->GetWidth());
    EXPECT_EQ(2u, image->GetHeight());
    // Decoded grey has black as zero, so the black row stored as 0xFF reads as 0x00, and the white
    // one the other way round.
    EXPECT_EQ(std::string("\x00\xFF", 2), Rows(*image, 2));
    const FlexVector<std::uint8_t> tiff = TIFFImage::ConvertCALSToTIFF(
        reinterpret_cast<const std::uint8_t*>(cals.data()), cals.size());
    // For a CALS file the encoded data are the converted TIFF, not the bytes that were passed in.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tiff.GetData()), tiff.GetCount()),
              TestFixtures::ReadAll(*image->GetEncodedData()));
    EXPECT_EQ("CCITT Group 4", static_cast<TIFFImage&>(*image).GetCompression().ToString());

    // Without an "rpelcnt" record the page has no size.
    const Common::Exception e = DecodeError(Cals({"srcdocid: test"}, g4));
    EXPECT_FALSE(std::string(e.GetMessage()).empty());
}

}  // namespace
}  // namespace Img
}  // namespace qel
