/*
 * Writes small TIFF pages with libtiff, decodes them and checks how their tags decide the colour
 * kind, the components, the channel names, the resolution and the sample values. Page fills in the
 * common fields, a test adds further tags through the `tags` callback, which runs before the
 * samples are written, and Tiff turns the page into file bytes held in memory. Decode opens those
 * bytes as an Image, from which Rows and Names read back what the tests compare. Pages that the
 * decoder refuses are checked by their exact messages.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Image/Image.h"
#include "Image/TIFFImage.h"
#include "Tests/Common/RaisedException.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/Image/TIFFFixtures.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Tiff;
using TestFixtures::TiffPage;

std::unique_ptr<Image> Decode(const std::string& file) {
    return TestFixtures::Open(file);
}

std::string Rows(const Image& image, std::size_t count) {
    return TestFixtures::ReadAll(*image.GetDecodedData()).substr(0, count);
}

std::vector<std::string> Names(const Image& image) {
    std::vector<std::string> names;
    // The loop goes one past the last component on purpose: an index out of range must give an
    // empty name, which is why the expected lists end in "".
    for (std::uint32_t i = 0; i < image.GetComponentCount() + 1u; ++i) {
        names.push_back(image.GetChannelName(i).ToString());
    }
    return names;
}

TiffPage Page(std::uint16_t spp, int photometric, const std::string& samples) {
    TiffPage page;
    page.spp = spp;
    page.photometric = photometric;
    page.samples = samples;
    return page;
}

// A Photoshop block naming the first extra channel "Spot" and the second "", with the Lab
// colour 50, -20, 30 for the first.
std::string PhotoshopBlock() {
    // The lengths are explicit because the literals contain zero bytes, at which a plain const
    // char* conversion would stop. They must agree with the sizes in the headers below: 12 + 4 =
    // 16 (0x10) for the names and 4 + 6 + 8 = 18 (0x12) for the colours. The components are
    // hundredths: 0x1388 is 5000 for 50, 0xF830 is -2000 for -20 and 0x0BB8 is 3000 for 30.
    const std::string names = std::string("\0\0\0\4\0S\0p\0o\0t", 12) + std::string(4, '\0');
    const std::string spots = std::string("\0\1\0\1", 4) + std::string("\0\0\0\1\0\7", 6) +
                              std::string("\x13\x88\xF8\x30\x0B\xB8\0\0", 8);
    return std::string("8BIM\x04\x15\0\0\0\0\0\x10", 12) + names +
           std::string("8BIM\x04\x2B\0\0\0\0\0\x12", 12) + spots;
}

TEST(TIFFColorModel, MissingPhotometricDependsOnTheCompression) {
    // The photometric of -1 leaves the tag out. Group 4 data are then taken as white-is-zero, so
    // 0xF0 comes out inverted as 0x0F, while LZW data come out as stored.
    TiffPage page = Page(1, -1, std::string("\xF0", 1));
    page.width = 8;
    page.bps = 1;
    page.compression = COMPRESSION_CCITTFAX4;
    EXPECT_EQ(std::string("\x0F", 1), Rows(*Decode(Tiff(page)), 1));
    page.compression = COMPRESSION_LZW;
    EXPECT_EQ(std::string("\xF0", 1), Rows(*Decode(Tiff(page)), 1));
}

TEST(TIFFColorModel, Resolution) {
    // Where x is set, y is 100. Centimetres are scaled by 2.54: 300 gives 762 and 100 gives 254.
    // 10000 per centimetre would be 25400 dpi, above the limit, and then both axes fall back to
    // 96, although y alone would fit. A zero is replaced by 72 on its own axis and leaves the
    // other as it is. A negative x or unit means that the tag is not written.
    const struct {
        const char* name;
        float x;
        int unit;
        double dpi_x;
        double dpi_y;
    } cases[] = {
        {"per centimetre", 300, RESUNIT_CENTIMETER, 762, 254},
        {"above 20000 dpi", 10000, RESUNIT_CENTIMETER, 96, 96},
        {"no unit tag means inch", 150, -1, 150, 100},
        {"unit none", 150, RESUNIT_NONE, 96, 96},
        {"zero", 0, RESUNIT_INCH, 72, 100},
        {"no resolution", -1, -1, 96, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TiffPage page = Page(1, PHOTOMETRIC_MINISBLACK, "x");
        page.tags = [&c](TIFF* tif) {
            if (c.x >= 0) {
                TIFFSetField(tif, TIFFTAG_XRESOLUTION, c.x);
                TIFFSetField(tif, TIFFTAG_YRESOLUTION, 100.0f);
            }
            if (c.unit >= 0) {
                TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(c.unit));
            }
        };
        const std::unique_ptr<Image> image = Decode(Tiff(page));
        EXPECT_NEAR(c.dpi_x, image->GetDPIX(), 0.001);
        EXPECT_NEAR(c.dpi_y, image->GetDPIY(), 0.001);
    }
}

TEST(TIFFColorModel, KindsComponentsAndNames) {
    TiffPage cmyk_alpha = Page(5, PHOTOMETRIC_SEPARATED, "\1\2\3\4\5");
    // With no Photoshop names, an extra sample of unspecified meaning is taken as alpha. The same
    // sample type becomes a spot channel in the next page, which carries a block of names.
    cmyk_alpha.extra = {EXTRASAMPLE_UNSPECIFIED};

    TiffPage spots = Page(6, PHOTOMETRIC_SEPARATED, std::string("\1\2\3\4\x10\x20", 6));
    spots.extra = {EXTRASAMPLE_UNSPECIFIED, EXTRASAMPLE_UNSPECIFIED};
    spots.tags = [](TIFF* tif) {
        const std::string block = PhotoshopBlock();
        TIFFSetField(tif, TIFFTAG_PHOTOSHOP, static_cast<std::uint32_t>(block.size()),
                     block.data());
    };

    TiffPage two_alphas = Page(6, PHOTOMETRIC_SEPARATED, "\1\2\3\4\5\6");
    // Six samples are stored but five components are expected: the second alpha is dropped from
    // the pixels as well as from the names.
    two_alphas.extra = {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNASSALPHA};

    TiffPage inks = Page(3, PHOTOMETRIC_SEPARATED, "\1\2\3");
    inks.tags = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_INKSET, static_cast<std::uint16_t>(INKSET_MULTIINK));
        TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, static_cast<std::uint16_t>(3));
        // The length of 6 counts the zero that ends each of the three names.
        TIFFSetField(tif, TIFFTAG_INKNAMES, 6, "A\0B\0C\0");
    };

    TiffPage palette = Page(1, PHOTOMETRIC_PALETTE, std::string(1, '\1'));
    // One bit per sample calls for a colour map of two entries, the length of the arrays below.
    palette.bps = 1;
    palette.tags = [](TIFF* tif) {
        static std::uint16_t red[] = {0x1000, 0xFF00};
        static std::uint16_t green[] = {0x2000, 0x0100};
        static std::uint16_t blue[] = {0x3000, 0x00FF};
        TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue);
    };

    TiffPage signed_grey = Page(1, PHOTOMETRIC_MINISBLACK, "\x85");
    signed_grey.tags = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, static_cast<std::uint16_t>(SAMPLEFORMAT_INT));
    };

    // `names` has one more item than the image has components, because Names reads one past the
    // end. In the spot case the first spot is expected inverted, 0x10 becoming 255 - 16 = 0xEF,
    // while the second, with neither name nor colour, keeps 0x20 and gets a generated name.
    const struct {
        const char* name;
        TiffPage page;
        ColorKind kind;
        std::vector<std::string> names;
        bool alpha;
        std::string samples;
    } cases[] = {
        {"CMYK with an unspecified extra sample",
         cmyk_alpha,
         ColorKind::CMYK,
         {"Cyan", "Magenta", "Yellow", "Black", "Alpha", ""},
         true,
         "\1\2\3\4\5"},
        {"CMYK with named spot channels",
         spots,
         ColorKind::DeviceN,
         {"Cyan", "Magenta", "Yellow", "Black", "Spot", "separation_0", ""},
         false,
         std::string("\1\2\3\4\xEF\x20", 6)},
        {"CMYK with two alphas keeps the first",
         two_alphas,
         ColorKind::CMYK,
         {"Cyan", "Magenta", "Yellow", "Black", "Alpha", ""},
         true,
         "\1\2\3\4\5"},
        {"named inks", inks, ColorKind::DeviceN, {"A", "B", "C", ""}, false, "\1\2\3"},
        {"palette", palette, ColorKind::Indexed, {"", ""}, false, std::string(1, '\1')},
        {"signed grey reads as unsigned", signed_grey, ColorKind::Gray, {"", ""}, false, "\x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<Image> image = Decode(Tiff(c.page));
        ASSERT_NE(nullptr, image);
        EXPECT_EQ(c.kind, image->GetColorKind());
        EXPECT_EQ(c.names, Names(*image));
        EXPECT_EQ(c.names.size() - 1, image->GetComponentCount());
        EXPECT_EQ(c.alpha, image->HasAlpha());
        EXPECT_EQ(c.samples, Rows(*image, c.samples.size()));
    }

    // Component 4 is the first spot and has the Lab colour of the block. Component 5 has no entry
    // there and component 0 is a process colour, so both give null.
    const std::unique_ptr<Image> spot_image = Decode(Tiff(spots));
    ASSERT_NE(nullptr, spot_image->GetChannelColor(4));
    EXPECT_DOUBLE_EQ(50, spot_image->GetChannelColor(4)[0]);
    EXPECT_DOUBLE_EQ(-20, spot_image->GetChannelColor(4)[1]);
    EXPECT_DOUBLE_EQ(30, spot_image->GetChannelColor(4)[2]);
    EXPECT_EQ(nullptr, spot_image->GetChannelColor(5));
    EXPECT_EQ(nullptr, spot_image->GetChannelColor(0));
    // Palette entries keep the high byte of each 16-bit map value, so 0x0100 becomes 1 and 0x00FF
    // becomes 0. The temporary image lives until the end of the full expression, long enough for
    // the bytes to be copied into the string.
    EXPECT_EQ(std::string("\x10\x20\x30\xFF\x01\x00", 6),
              std::string(
                  reinterpret_cast<const char*>(Decode(Tiff(palette))->GetPalette().GetData()), 6));
}

TEST(TIFFColorModel, PagesThatCannotBeRead) {
    TiffPage no_names = Page(3, PHOTOMETRIC_SEPARATED, "\1\2\3");
    no_names.tags = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_INKSET, static_cast<std::uint16_t>(INKSET_MULTIINK));
        TIFFSetField(tif, TIFFTAG_NUMBEROFINKS, static_cast<std::uint16_t>(3));
    };
    // Samples are 32 bits wide here, hence four bytes for each.
    auto with_format = [](std::uint16_t spp, int photometric, std::uint16_t format) {
        TiffPage page = Page(spp, photometric, std::string(spp * 4u, '\0'));
        page.bps = 32;
        page.tags = [format](TIFF* tif) { TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, format); };
        return page;
    };
    TiffPage palette = Page(1, PHOTOMETRIC_PALETTE, "\1");
    palette.tags = [](TIFF* tif) {
        static std::vector<std::uint16_t> map(256, 0);
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data(), map.data());
    };
    // With 2 by 2 subsampling, the four pixels share one Cb and one Cr, so the page is 4 + 2 = 6
    // bytes.
    TiffPage cosited = Page(3, PHOTOMETRIC_YCBCR, "\1\2\3\4\5\6");
    cosited.width = 2;
    cosited.height = 2;
    cosited.tags = [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
        TIFFSetField(tif, TIFFTAG_YCBCRPOSITIONING, YCBCRPOSITION_COSITED);
    };
    TiffPage ycbcr_4_bits = Page(3, PHOTOMETRIC_YCBCR, "\1\2");
    ycbcr_4_bits.bps = 4;
    // libtiff assumes 2 by 2 subsampling when the tag is absent. Setting 1 by 1 leaves the bit
    // depth as the reason for the refusal.
    ycbcr_4_bits.tags = [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 1, 1); };
    // Messages are compared whole, including the newline that some of them end in. The ink set tag
    // separates the two three-sample separated pages: with it the ink names are missed, without it
    // the page counts as CMYK and lacks a fourth channel.
    const struct {
        const char* name;
        TiffPage page;
        const char* message;
    } cases[] = {
        {"YCbCr subsampled both ways and co-sited", cosited, "Unexpected YCbCr pixel format"},
        {"YCbCr of 4 bits", ycbcr_4_bits, "Unexpected YCbCr pixel format"},
        {"ink set without names", no_names, "mismatched inks and component numbers"},
        {"CMYK of three samples", Page(3, PHOTOMETRIC_SEPARATED, "\1\2\3"),
         "Separated CMYK image must have at least 4 channels"},
        {"Lab", Page(3, PHOTOMETRIC_CIELAB, "\1\2\3"), "Unknown color space encountered\n"},
        {"transparency mask", Page(1, PHOTOMETRIC_MASK, "\1"), "Unknown color space encountered\n"},
        {"signed RGB", with_format(3, PHOTOMETRIC_RGB, SAMPLEFORMAT_INT),
         "Cannot handle this type of sample format\n"},
        {"floating-point grey", with_format(1, PHOTOMETRIC_MINISBLACK, SAMPLEFORMAT_IEEEFP),
         "Cannot handle this type of sample format\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Common::Exception e = Testing::Raised([&] { Decode(Tiff(c.page)); });
        EXPECT_STREQ(c.message, e.GetMessage());
    }
    // A compression libtiff has no codec for.
    TiffPage lzw = Page(1, PHOTOMETRIC_MINISBLACK, "\1");
    // The page is written with a codec libtiff has, and the compression value is then patched in
    // the finished file. Passing the same tag twice to RewrittenEntry changes the value alone.
    lzw.compression = COMPRESSION_LZW;
    const Common::Exception e = Testing::Raised([&] {
        Decode(TestFixtures::RewrittenEntry(Tiff(lzw), TIFFTAG_COMPRESSION, TIFFTAG_COMPRESSION,
                                            9999));
    });
    EXPECT_STREQ("Compression scheme is not supported\n", e.GetMessage());
}

}  // namespace
}  // namespace Img
}  // namespace qel
