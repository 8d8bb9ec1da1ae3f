/*
 * Each test has TestFixtures::Tiff turn a TiffPage into the bytes of a file, opens those bytes as
 * an Image and compares the leading decoded bytes with values worked out by hand. The first tests
 * cover sample layout and colour conversion, the later ones damaged strips and tiles, impossible
 * sizes and where libtiff's reports go. Damage is done to the bytes of a finished file, and a page
 * that libtiff would not write is put together byte by byte. The handler test changes process-wide
 * libtiff state and has to put it back before it ends.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Image/Image.h"
#include "Image/TIFFImage.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/Image/TIFFFixtures.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Tiff;
using TestFixtures::TiffPage;

// The bytes of a literal, NUL bytes included.
template <std::size_t N>
std::string B(const char (&bytes)[N]) {
    // N counts the terminating NUL of the literal, which N - 1 drops. Building the string from a
    // plain pointer would stop at the first zero sample: "\x64\x32\0\xC8" would give 2 bytes, not
    // 4.
    return std::string(bytes, N - 1);
}

// Decodes the whole image and keeps at most `count` bytes. Data that ends early gives a shorter
// string, so a comparison with the expected bytes fails on the length.
std::string Rows(const Image& image, std::size_t count) {
    return TestFixtures::ReadAll(*image.GetDecodedData()).substr(0, count);
}

// Sets just the fields that the tests vary most; the others keep the defaults of TiffPage until a
// test changes them. `samples` holds the packed bytes to be stored, with 16-bit samples low byte
// first: 0x1234 is given as 34 12 and expected back as 12 34.
TiffPage Page(std::uint32_t width, std::uint32_t height, std::uint16_t spp, std::uint16_t bps,
              int photometric, const std::string& samples) {
    TiffPage page;
    page.width = width;
    page.height = height;
    page.spp = spp;
    page.bps = bps;
    page.photometric = photometric;
    page.samples = samples;
    return page;
}

// A page of `width` by `height` pixels of one RGB colour.
std::string Flat(std::uint32_t width, std::uint32_t height, const std::string& rgb) {
    std::string samples;
    for (std::uint32_t i = 0; i < width * height; ++i) {
        samples += rgb;
    }
    return samples;
}

TEST(TIFFSamples, LayoutOfTheDecodedSamples) {
    // With separate planes the six bytes are red 1 2, green 3 4 and blue 5 6, so the two pixels
    // decode to 1 3 5 and 2 4 6.
    TiffPage planar = Page(2, 1, 3, 8, PHOTOMETRIC_RGB, "\1\2\3\4\5\6");
    planar.planar = PLANARCONFIG_SEPARATE;
    planar.rows_per_strip = 1;
    // The byte 9A holds two grey samples. Stored as a separate plane, each nibble becomes the high
    // half of a byte of its own, 90 and A0, while the same byte in a contiguous page stays packed.
    TiffPage planar_4_bits = Page(2, 1, 1, 4, PHOTOMETRIC_MINISBLACK, "\x9A");
    planar_4_bits.planar = PLANARCONFIG_SEPARATE;
    // Five samples with two extras decode to four components: the first extra, 4, is dropped and
    // the last, 5, is taken as alpha.
    TiffPage unspecified_extras = Page(1, 1, 5, 8, PHOTOMETRIC_RGB, "\1\2\3\4\5");
    unspecified_extras.extra = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
    // The second pixel has red 250 over alpha 100, which premultiplied colour cannot have. That
    // one pixel keeps the whole image as stored: the first pixel, which could be divided, is
    // expected unchanged too.
    TiffPage premultiplied = Page(2, 1, 4, 8, PHOTOMETRIC_RGB, B("\x64\x32\0\xC8\xFA\0\0\x64"));
    premultiplied.extra = {EXTRASAMPLE_ASSOCALPHA};
    // Dividing by the alpha of 200 gives 100 * 255 / 200 = 127.5 and 50 * 255 / 200 = 63.75, both
    // cut down, so 7F and 3F are expected.
    TiffPage premultiplied_ok = Page(1, 1, 4, 8, PHOTOMETRIC_RGB, B("\x64\x32\0\xC8"));
    premultiplied_ok.extra = {EXTRASAMPLE_ASSOCALPHA};
    // A0 is the bit pairs 10 10 00 00, grey before alpha. Inverting the grey bit alone gives 00 00
    // 10 10, which is 0A; inverting the alpha as well would give 5F.
    TiffPage bilevel_alpha = Page(4, 1, 2, 1, PHOTOMETRIC_MINISWHITE, "\xA0");
    bilevel_alpha.extra = {EXTRASAMPLE_UNASSALPHA};
    // The samples are the indexes 1 and 0, low byte first. The length is given because three of
    // the four bytes are zero.
    TiffPage palette16 = Page(2, 1, 1, 16, PHOTOMETRIC_PALETTE, std::string("\1\0\0\0", 4));
    palette16.tags = [](TIFF* tif) {
        // libtiff reads 2^bits entries from each of the three colour arrays, which is 65536 for
        // 16-bit samples, although just entry 1 has a colour here.
        static std::vector<std::uint16_t> red(65536, 0);
        static std::vector<std::uint16_t> green(65536, 0);
        static std::vector<std::uint16_t> blue(65536, 0);
        red[1] = 0x1122;
        green[1] = 0x3344;
        blue[1] = 0x5566;
        TIFFSetField(tif, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    };
    // Tiles of 16 over 20 by 18 pixels make a 2 by 2 grid whose right tiles have 4 columns on the
    // page and whose bottom tiles have 2 rows, so the padding has to be cut off.
    TiffPage tiled = Page(20, 18, 3, 8, PHOTOMETRIC_RGB, "");
    for (int i = 0; i < 20 * 18 * 3; ++i) {
        // Steps of 7 repeat after 256 samples and a row has 60, so a tile or row put in the wrong
        // place changes the result.
        tiled.samples += static_cast<char>(i * 7);
    }
    tiled.tile = 16;
    // Each 2 by 2 block is four luma bytes followed by Cb and Cr, so the 3 by 2 page takes two
    // blocks of 6 bytes. The second block reaches one column past the page, and its lumas 3C and
    // 50 do not show up in the result.
    TiffPage ycbcr = Page(3, 2, 3, 8, PHOTOMETRIC_YCBCR,
                          std::string("\x80\0\xFF\x64\x80\x80\x32\x3C\x46\x50\x80\x80", 12));
    ycbcr.compression = COMPRESSION_LZW;
    ycbcr.tags = [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2); };
    // Two lumas of 100 share the chroma 90, 200, so both pixels come out as CA 3D 22. The co-sited
    // position leads to no blending of chroma between pixels.
    TiffPage ycbcr_cosited_horizontal = Page(2, 1, 3, 8, PHOTOMETRIC_YCBCR, "\x64\x64\x5A\xC8");
    ycbcr_cosited_horizontal.tags = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 1);
        TIFFSetField(tif, TIFFTAG_YCBCRPOSITIONING, YCBCRPOSITION_COSITED);
    };

    const struct {
        const char* name;
        TiffPage page;
        // Depth of a decoded component, which can differ from the stored one: the 12-bit samples
        // ABC and 123 keep their top eight bits, AB and 12.
        std::uint16_t bpc;
        std::uint16_t components;
        bool alpha;
        // The expected bytes from the start of the data; their number also sets how many decoded
        // bytes are compared.
        std::string samples;
    } cases[] = {
        {"12-bit grey to 8 bits", Page(2, 1, 1, 12, PHOTOMETRIC_MINISBLACK, "\xAB\xC1\x23"), 8, 1,
         false, "\xAB\x12"},
        {"4-bit grey stays", Page(2, 1, 1, 4, PHOTOMETRIC_MINISBLACK, "\x9A"), 4, 1, false, "\x9A"},
        {"4-bit planes to 8 bits", planar_4_bits, 8, 1, false, "\x90\xA0"},
        {"16-bit RGB big-endian", Page(1, 1, 3, 16, PHOTOMETRIC_RGB, "\x34\x12\x78\x56\xBC\x9A"),
         16, 3, false, "\x12\x34\x56\x78\x9A\xBC"},
        {"planes interleaved", planar, 8, 3, false, "\1\3\5\2\4\6"},
        {"unspecified extras keep the last", unspecified_extras, 8, 4, true, "\1\2\3\5"},
        {"premultiplied colour above its alpha stays", premultiplied, 8, 4, true,
         B("\x64\x32\0\xC8\xFA\0\0\x64")},
        {"premultiplied alpha is divided out", premultiplied_ok, 8, 4, true, B("\x7F\x3F\0\xC8")},
        {"bilevel white-is-zero keeps its alpha", bilevel_alpha, 1, 2, true, "\x0A"},
        {"16-bit palette to RGB", palette16, 16, 3, false,
         std::string("\x11\x22\x33\x44\x55\x66\0\0\0\0\0\0", 12)},
        {"tiles", tiled, 8, 3, false, tiled.samples},
        {"LZW YCbCr 2 by 2", ycbcr, 8, 3, false,
         std::string("\x81\x7F\x81\x01\x00\x01\x33\x31\x33\xFF\xFE\xFF\x65\x63\x65\x47\x45\x47",
                     18)},
        {"YCbCr 2 by 1 co-sited", ycbcr_cosited_horizontal, 8, 3, false,
         "\xCA\x3D\x22\xCA\x3D\x22"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Image> image = TestFixtures::Open(Tiff(c.page));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.bpc, image->GetBitsPerComponent());
        EXPECT_EQ(c.components, image->GetComponentCount());
        EXPECT_EQ(c.alpha, image->HasAlpha());
        EXPECT_EQ(c.samples, Rows(*image, c.samples.size()));
    }
}

// The page is declared as YCbCr but filled with RGB: the JPEG colour mode makes libtiff's codec
// convert while writing. A tile size of 0 stands for strips.
TEST(TIFFSamples, JPEGYCbCrComesAsRGBFromStripsAndTiles) {
    for (const std::uint32_t tile : {0u, 16u}) {
        SCOPED_TRACE(tile);
        TiffPage page = Page(32, 32, 3, 8, PHOTOMETRIC_YCBCR, Flat(32, 32, "\xC8\x64\x32"));
        page.compression = COMPRESSION_JPEG;
        page.tile = tile;
        // libtiff's JPEG codec wants strips whose height is a multiple of the MCU height, which is
        // 16 rows with chroma halved vertically.
        page.rows_per_strip = 16;
        page.scanlines = tile == 0;
        page.tags = [](TIFF* tif) {
            TIFFSetField(tif, TIFFTAG_JPEGQUALITY, 100);
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        };
        const std::unique_ptr<Image> image = TestFixtures::Open(Tiff(page));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(ColorKind::RGB, image->GetColorKind());
        const std::string rows = Rows(*image, 32 * 32 * 3);
        // The loop below reads three bytes per step, so a wrong length has to end the test first.
        ASSERT_EQ(32u * 32 * 3, rows.size());
        for (std::size_t i = 0; i < rows.size(); i += 3) {
            // JPEG is lossy, so C8 64 32 is checked as 200, 100, 50 within 3 rather than exactly.
            ASSERT_NEAR(200, static_cast<std::uint8_t>(rows[i]), 3) << i;
            ASSERT_NEAR(100, static_cast<std::uint8_t>(rows[i + 1]), 3) << i;
            ASSERT_NEAR(50, static_cast<std::uint8_t>(rows[i + 2]), 3) << i;
        }
    }
}

// `file` with the bytes of its strip or tile `strip` overwritten by bytes LZW cannot decode.
std::string Damaged(std::string file, std::uint32_t strip) {
    // The pair holds the stored bytes and their offset in the file. The replacement has the same
    // length, which leaves the other offsets and byte counts of the file valid.
    const auto raw = TestFixtures::RawStrip(file, strip);
    file.replace(static_cast<std::size_t>(raw.second), raw.first.size(),
                 std::string(raw.first.size(), '\xFF'));
    return file;
}

// Four rows of 8 grey pixels in strips of one row, the third damaged.
std::string DamagedThirdStrip() {
    TiffPage page = Page(8, 4, 1, 8, PHOTOMETRIC_MINISBLACK, std::string(32, '\x55'));
    page.compression = COMPRESSION_LZW;
    page.rows_per_strip = 1;
    // Strips count from 0, so with one row in each, strip 2 is the third row.
    return Damaged(Tiff(page), 2);
}

TEST(TIFFSamples, ADamagedStripLeavesZerosFromThereOn) {
    const std::unique_ptr<Image> image = TestFixtures::Open(DamagedThirdStrip());
    ASSERT_NE(nullptr, image);
    // Rows 0 and 1 survive as 16 bytes of 55. Row 3 is expected as zeros although its own strip is
    // intact, since decoding does not resume after the damaged strip.
    EXPECT_EQ(std::string(16, '\x55') + std::string(16, '\0'), Rows(*image, 32));
}

TEST(TIFFSamples, ADamagedTileLeavesZerosInItsPlaceOnly) {
    // Three tiles across one row of tiles; the middle one cannot be decoded.
    TiffPage page = Page(48, 16, 1, 8, PHOTOMETRIC_MINISBLACK, std::string(48 * 16, '\x55'));
    page.compression = COMPRESSION_LZW;
    page.tile = 16;
    // Tile 1 covers columns 16 to 31. Unlike with strips, the tile after the damaged one is still
    // decoded.
    const std::unique_ptr<Image> image = TestFixtures::Open(Damaged(Tiff(page), 1));
    ASSERT_NE(nullptr, image);
    const std::string row =
        std::string(16, '\x55') + std::string(16, '\0') + std::string(16, '\x55');
    std::string rows;
    for (int r = 0; r < 16; ++r) {
        rows += row;
    }
    EXPECT_EQ(rows, Rows(*image, rows.size()));
}

TEST(TIFFSamples, AStripByteCountAsLargeAsTheFileRaises) {
    TiffPage page = Page(8, 4, 1, 8, PHOTOMETRIC_MINISBLACK, std::string(32, '\x55'));
    page.compression = COMPRESSION_LZW;
    // Strip data starts behind the 8-byte header, so a byte count equal to the file size must run
    // past the end of the file.
    const std::string file = Tiff(page);
    const std::string damaged = TestFixtures::RewrittenEntry(
        file, TIFFTAG_STRIPBYTECOUNTS, TIFFTAG_STRIPBYTECOUNTS, static_cast<int>(file.size()));
    const Common::Exception error = Testing::Raised([&] { TestFixtures::Open(damaged); });
    EXPECT_STREQ("Corrupt TIFF image\n", error.GetMessage());
}

// Writes the low `bytes` bytes of the value, lowest first: LE(0x1234, 2) is 34 12. `bytes` may be
// at most 4, as a 32-bit value cannot be shifted by 32 or more.
std::string LE(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

TEST(TIFFSamples, SizesBeyondSixtyFourBitsRaise) {
    // Rows of 2^33 bytes (2^26 pixels of 64 16-bit samples) times 2^31 rows, in 4 strips of
    // 2^62 bytes: both products are 2^64, which 64 bits hold as 0. libtiff does not write such
    // a page, so its directory is written here, after the arrays it points to.
    const std::uint32_t samples = 64;
    const std::uint32_t strips = 4;
    // These two bytes, at file offset 8, are the data of all four strips: each strip offset is 8
    // and each byte count 2.
    std::string data(2, '\0');
    auto array = [&data](std::uint32_t count, int bytes, std::uint32_t value) {
        // The 8 is the length of the file header, which turns a position in `data` into a file
        // offset. The first array lands at 10, the second at 26.
        const auto at = static_cast<std::uint32_t>(8 + data.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            data += LE(value, bytes);
        }
        return at;
    };
    const std::uint32_t offsets = array(strips, 4, 8);
    const std::uint32_t counts = array(strips, 4, 2);
    const std::uint32_t bits = array(samples, 2, 16);
    // Of the 64 samples three are RGB, which leaves 61 that have to be declared as extra.
    const std::uint32_t extra = array(samples - 3, 2, EXTRASAMPLE_UNSPECIFIED);
    // Tag, type, count and value of each entry, in the ascending tag order TIFF asks for. Where
    // the values do not fit into four bytes, the last column is the offset of an array.
    const std::uint32_t entries[][4] = {
        {TIFFTAG_IMAGEWIDTH, TIFF_LONG, 1, 1u << 26},
        {TIFFTAG_IMAGELENGTH, TIFF_LONG, 1, 1u << 31},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, samples, bits},
        {TIFFTAG_COMPRESSION, TIFF_SHORT, 1, COMPRESSION_NONE},
        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, 1, PHOTOMETRIC_RGB},
        {TIFFTAG_STRIPOFFSETS, TIFF_LONG, strips, offsets},
        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1, samples},
        {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, 1, 1u << 29},
        {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, strips, counts},
        {TIFFTAG_PLANARCONFIG, TIFF_SHORT, 1, PLANARCONFIG_CONTIG},
        {TIFFTAG_EXTRASAMPLES, TIFF_SHORT, samples - 3, extra},
    };
    // The header is the little-endian mark, the number 42 and the offset of the directory, which
    // follows `data` directly and opens with its number of entries.
    std::string file = std::string("II*\0", 4) +
                       LE(static_cast<std::uint32_t>(8 + data.size()), 4) + data +
                       LE(std::size(entries), 2);
    for (const auto& e : entries) {
        // An entry takes 12 bytes. A single SHORT written as four little-endian bytes has its
        // value in the first two, where TIFF expects it.
        file += LE(e[0], 2) + LE(e[1], 2) + LE(e[2], 4) + LE(e[3], 4);
    }
    // A next-directory offset of 0 ends the list of pages.
    file += LE(0, 4);
    const Common::Exception error = Testing::Raised([&] { TestFixtures::Open(file); });
    // Where libtiff's sizes have 32 bits, a strip of 2^62 bytes already fails the open.
    EXPECT_STREQ(sizeof(tmsize_t) < 8 ? "Failed to open the given TIFF image\n"
                                      : "Cannot handle tiff images larger than 4GB",
                 error.GetMessage());
}

// A TIFFErrorHandler is a plain function without a user pointer, so the count has to live outside
// the test.
int g_global_tiff_reports = 0;

void CountGlobalReport(const char*, const char*, va_list) {
    ++g_global_tiff_reports;
}

TEST(TIFFSamples, LibtiffReportsStayWithTheHandle) {
    // An entry libtiff does not know makes a warning, a damaged strip an error.
    TiffPage page = Page(1, 1, 1, 8, PHOTOMETRIC_MINISBLACK, "x");
    // This entry is there to be renumbered to 65000, a tag libtiff has no definition for.
    page.tags = [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_SOFTWARE, "test"); };
    const std::string unknown_entry =
        TestFixtures::RewrittenEntry(Tiff(page), TIFFTAG_SOFTWARE, 65000);

    g_global_tiff_reports = 0;
    // Setting a handler returns the one before it, which is kept so that the end of the test can
    // put it back.
    const TIFFErrorHandler error_handler = TIFFSetErrorHandler(CountGlobalReport);
    const TIFFErrorHandler warning_handler = TIFFSetWarningHandler(CountGlobalReport);
    TestSupport::WarningRecorder warnings;
    EXPECT_NE(nullptr, TestFixtures::Open(unknown_entry));
    // Checked before the damaged file is opened: the warning about the unknown entry is dropped,
    // whereas the later error is recorded.
    EXPECT_TRUE(warnings.Get().empty());
    EXPECT_NE(nullptr, TestFixtures::Open(DamagedThirdStrip()));
    // The process-wide handlers are neither called nor replaced.
    EXPECT_EQ(CountGlobalReport, TIFFSetErrorHandler(error_handler));
    // One call both restores the old handler and proves that the counting one was still installed
    // after the two opens.
    EXPECT_EQ(CountGlobalReport, TIFFSetWarningHandler(warning_handler));
    EXPECT_EQ(0, g_global_tiff_reports);
    // The error goes to the warning hook.
    ASSERT_FALSE(warnings.Get().empty());
    EXPECT_EQ("libtiff", warnings.Get()[0].condition);
    EXPECT_EQ("Image/TIFFImage", warnings.Get()[0].file);
    EXPECT_FALSE(warnings.Get()[0].message.empty());
}

}  // namespace
}  // namespace Img
}  // namespace qel
