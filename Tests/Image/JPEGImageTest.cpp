// JPEG import: the bytes kept, the colour space and transform, the RGB ICC profile, the
// resolution from EXIF, JFIF or Photoshop data, the orientation, and cut files.
#include "Image/JPEGImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Image/ImageFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::JpegOptions;
using TestFixtures::Open;
using TestSupport::CaughtMessage;

// Writes the low 16 bits, high byte first; higher bits are dropped by the casts. Big32 relies on
// this when it passes its whole value for the lower half.
std::string Big16(std::uint32_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string Big32(std::uint32_t value) {
    return Big16(value >> 16) + Big16(value);
}

// The data of an EXIF APP1 marker (big-endian TIFF): resolution num/den for both directions
// when num is not 0, ResolutionUnit when unit is not 0, Orientation when it is not 0.
std::string Exif(std::uint32_t num, std::uint32_t den, std::uint32_t unit,
                 std::uint32_t orientation) {
    // One directory entry of the TIFF block, written as 12 bytes: tag, type, a count that is fixed
    // at 1, and the value or its offset.
    struct Entry {
        std::uint32_t tag, type, value;
    };
    std::vector<Entry> entries;
    if (orientation != 0) {
        // A 16-bit value sits at the front of the 4-byte field in big-endian order, hence the
        // shift: orientation 6 is written as 00 06 00 00. Entries are added in ascending tag
        // order, as TIFF requires.
        entries.push_back({274, 3, orientation << 16});
    }
    // The offset of the resolution value from the start of the TIFF block: header (8), entry count
    // (2), room for four entries (48) and the next-directory offset (4), 62 in all. It is the same
    // however many entries are written.
    const std::uint32_t data = 8 + 2 + 12 * 4 + 4;
    if (num != 0) {
        // Both directions point to the same fraction, so one num/den pair serves for x and y.
        entries.push_back({282, 5, data});
        entries.push_back({283, 5, data});
    }
    if (unit != 0) {
        entries.push_back({296, 3, unit << 16});
    }
    std::string tiff =
        std::string("MM\0\x2A", 4) + Big32(8) + Big16(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& e : entries) {
        tiff += Big16(e.tag) + Big16(e.type) + Big32(1) + Big32(e.value);
    }
    // Fills up to offset 62 with zeros. They stand for entries left out and for the next-directory
    // offset, where 0 means that no further directory follows.
    tiff.resize(data, '\0');
    // The segment's TIFF block counts 2 bytes less than it holds: padding keeps the values in.
    tiff += Big32(num) + Big32(den) + std::string(8, '\0');
    return std::string("Exif\0\0", 6) + tiff;
}

// The data of a Photoshop APP13 marker whose first resource is the resolution.
std::string Photoshop(std::uint32_t x, std::uint32_t y) {
    // An octal escape takes at most three digits, so \000 ends before the 8 of 8BIM. The resource
    // has 16 bytes of data, eight fields of 2 bytes: x and y are each a whole part with a fraction
    // of 0, followed by two fields set to 1.
    return std::string("Photoshop 3.0\0008BIM\x03\xED\0\0", 22) + Big32(16) + Big16(x) + Big16(0) +
           Big16(1) + Big16(1) + Big16(y) + Big16(0) + Big16(1) + Big16(1);
}

TEST(JPEGImage, ResolutionComesFromTheFirstSourceThatGivesIt) {
    struct Case {
        const char* name;
        JpegOptions options;
        double dpi_x, dpi_y;
    };
    auto With = [](std::uint8_t unit, std::uint16_t density,
                   std::vector<std::pair<int, std::string>> markers) {
        JpegOptions options;
        options.density_unit = unit;
        options.density = density;
        options.markers = std::move(markers);
        return options;
    };
    const std::string xmp("http://ns.adobe.com/xap/1.0/\0<x/>", 34);
    // The expected order is EXIF, then JFIF or Photoshop, then 96. 118 per centimetre is 118 *
    // 2.54 = 299.72 per inch, and 200/2 without a unit is 100. A denominator of 0 makes EXIF count
    // as absent, so JFIF's 72 is used. When the first APP1 marker is XMP, the EXIF data in the
    // second one is not used, and with no JFIF unit 96 remains.
    const Case cases[] = {
        {"EXIF beats JFIF", With(1, 72, {{JPEG_APP0 + 1, Exif(300, 1, 2, 0)}}), 300, 300},
        {"EXIF per centimetre", With(0, 1, {{JPEG_APP0 + 1, Exif(118, 1, 3, 0)}}), 299.72, 299.72},
        {"EXIF without a unit is per inch", With(0, 1, {{JPEG_APP0 + 1, Exif(200, 2, 0, 0)}}), 100,
         100},
        {"EXIF denominator 0", With(1, 72, {{JPEG_APP0 + 1, Exif(300, 0, 2, 0)}}), 72, 72},
        {"XMP first hides EXIF",
         With(0, 1, {{JPEG_APP0 + 1, xmp}, {JPEG_APP0 + 1, Exif(300, 1, 2, 0)}}), 96, 96},
        {"JFIF per inch", With(1, 72, {}), 72, 72},
        {"JFIF per centimetre", With(2, 100, {}), 254, 254},
        {"JFIF aspect ratio only", With(0, 1, {}), 96, 96},
        {"Photoshop", With(0, 1, {{JPEG_APP0 + 13, Photoshop(150, 200)}}), 150, 200},
        // FF ED inside a comment opens no Photoshop block; the APP13 marker after it does.
        {"Photoshop after a stray FF ED",
         With(0, 1,
              {{JPEG_COM, std::string("x\xFF\xED\x00\x30 not a block", 17)},
               {JPEG_APP0 + 13, Photoshop(150, 200)}}),
         150, 200},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Image> image = Open(TestFixtures::Jpeg(8, 8, c.options));
        ASSERT_NE(nullptr, image) << c.name;
        // Conversions from centimetres are not exact in floating point, hence the tolerance.
        EXPECT_NEAR(c.dpi_x, image->GetDPIX(), 1e-9) << c.name;
        EXPECT_NEAR(c.dpi_y, image->GetDPIY(), 1e-9) << c.name;
        // 1 is also the answer when there is no EXIF data or when it has no orientation entry.
        EXPECT_EQ(1, image->GetOrientation()) << c.name;
    }
    JpegOptions rotated;
    // EXIF data with an orientation alone: the orientation is taken and the resolution still falls
    // back to 96.
    rotated.markers = {{JPEG_APP0 + 1, Exif(0, 0, 0, 6)}};
    const std::unique_ptr<Image> image = Open(TestFixtures::Jpeg(8, 8, rotated));
    EXPECT_EQ(6, image->GetOrientation());
    EXPECT_EQ(96, image->GetDPIX());
}

TEST(JPEGImage, ColourSpaceAndTransform) {
    struct Case {
        const char* name;
        J_COLOR_SPACE input, stored;
        bool adobe;
        ColorKind kind;
        std::uint16_t components;
        std::int32_t transform;
    };
    // Just RGB stored without an Adobe marker reports transform 0; the same samples with the
    // marker give -1, as do the other colour spaces. The kind follows the decoded colours, not the
    // stored ones: YCbCr counts as RGB and YCCK as CMYK.
    const Case cases[] = {
        {"gray", JCS_GRAYSCALE, JCS_GRAYSCALE, false, ColorKind::Gray, 1, -1},
        {"RGB without Adobe marker", JCS_RGB, JCS_RGB, false, ColorKind::RGB, 3, 0},
        {"RGB with Adobe marker", JCS_RGB, JCS_RGB, true, ColorKind::RGB, 3, -1},
        {"YCbCr", JCS_RGB, JCS_YCbCr, false, ColorKind::RGB, 3, -1},
        {"CMYK", JCS_CMYK, JCS_CMYK, true, ColorKind::CMYK, 4, -1},
        {"YCCK", JCS_CMYK, JCS_YCCK, true, ColorKind::CMYK, 4, -1},
    };
    for (const Case& c : cases) {
        JpegOptions options;
        options.input = c.input;
        options.stored = c.stored;
        options.adobe = c.adobe;
        // A JFIF marker would make the reader take 3 components for YCbCr.
        options.jfif = c.stored != JCS_RGB;
        const std::string file = TestFixtures::Jpeg(5, 3, options);
        const std::unique_ptr<Image> image = Open(file);
        ASSERT_NE(nullptr, image) << c.name;
        EXPECT_EQ(ImageFormat::JPEG, image->GetFormat());
        EXPECT_EQ(c.kind, image->GetColorKind()) << c.name;
        EXPECT_EQ(c.components, image->GetComponentCount()) << c.name;
        EXPECT_EQ(c.transform, image->GetColorTransform()) << c.name;
        EXPECT_EQ(5u, image->GetWidth());
        EXPECT_EQ(3u, image->GetHeight());
        EXPECT_EQ(8, image->GetBitsPerComponent());
        EXPECT_FALSE(image->HasAlpha());
        // Import keeps the JPEG file byte for byte, while the decoded data is computed from it: 5
        // * 3 pixels, one byte per component.
        EXPECT_EQ(file, TestFixtures::ReadAll(*image->GetEncodedData())) << c.name;
        EXPECT_EQ(15u * c.components, TestFixtures::ReadAll(*image->GetDecodedData()).size())
            << c.name;
    }
}

TEST(JPEGImage, OnlyAnRGBProfileIsKept) {
    // The smallest profile that serves here: a 128-byte header and a tag count of 0. The size is
    // at offset 0, the device class at 12 and the colour space at 16.
    std::string profile(132, '\0');
    profile.replace(0, 4, Big32(132));
    profile.replace(12, 8, "mntrRGB ");
    JpegOptions options;
    options.icc = profile;
    const std::unique_ptr<Image> with_rgb = Open(TestFixtures::Jpeg(4, 4, options));
    EXPECT_EQ(ColorKind::ICC, with_rgb->GetColorKind());
    EXPECT_EQ(profile, TestFixtures::ReadAll(*with_rgb->GetICCProfile()));

    // Changes nothing but the colour space of the profile. The import still succeeds, but the
    // profile is dropped and the image is plain RGB, so asking for the profile raises.
    options.icc.replace(16, 4, "GRAY");
    const std::unique_ptr<Image> with_gray = Open(TestFixtures::Jpeg(4, 4, options));
    EXPECT_EQ(ColorKind::RGB, with_gray->GetColorKind());
    EXPECT_EQ("GetICCProfile() cannot be called on this image.",
              CaughtMessage([&] { with_gray->GetICCProfile(); }));
}

TEST(JPEGImage, ACutFileImportsWhenItsHeaderIsWhole) {
    const std::string file = TestFixtures::Jpeg(16, 16, JpegOptions());
    // FF DA is the marker that starts the scan; all headers the import needs come before the
    // compressed data behind it.
    const std::size_t scan = file.find("\xFF\xDA");
    ASSERT_NE(std::string::npos, scan);
    // Keeps the scan marker and a few bytes after it. Nearly all of the compressed data is gone,
    // but the header can be read in full, and that is enough for the import.
    const std::unique_ptr<Image> cut = Open(file.substr(0, scan + 20));
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(16u, cut->GetWidth());
    // Cuts right after the 2-byte start marker, early among the headers, and shortly before the
    // scan. The braces give all three values the type std::size_t, without which the list would
    // have no common type.
    for (const std::size_t length : {std::size_t{2}, std::size_t{30}, scan - 10}) {
        EXPECT_EQ("Failed to process JPEG image header\n",
                  CaughtMessage([&] { Open(file.substr(0, length)); }))
            << length;
    }
}

}  // namespace
}  // namespace Img
}  // namespace qel
