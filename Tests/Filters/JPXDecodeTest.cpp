/*
 * Checks JPEG 2000 decoding and encoding against three references: the source samples, the
 * OpenJPEG command-line tools, and poppler's pdfimages. Seeded pictures are turned into files
 * either by the encoder under test or by opj_compress, then decoded through a windowed source and
 * compared byte for byte where the coding is lossless. Other tests edit header bytes of a finished
 * codestream to reach size limits and false lengths. The tool-based tests run external programs
 * and go through temporary files, so those programs must be installed. Decoder construction
 * already parses the data, which is why refusals are expected there and not at the first read.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Filters/JPXDecode.h"
#include "Filters/JPXEncode.h"
#include "Filters/Private/JP2Boxes.h"
#include "Tests/Filters/ImageFixtures.h"
#include "Tests/Filters/WindowedTestFilters.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::Join;
using Testing::ReadAll;
using Testing::WindowedSource;
using Testing::Windows;

// Samples of a picture of width x height pixels of `components` interleaved samples.
Bytes Picture(std::uint32_t width, std::uint32_t height, std::uint32_t components,
              std::uint32_t seed) {
    // The standard fixes the mt19937 sequence, so a seed gives the same picture on any platform.
    // Random bytes fall on the diagonals where x + y is a multiple of 16, and the rest is a smooth
    // ramp: pixel (1, 0), component 2 is 7 + 0 + 100 = 107.
    std::mt19937 random(seed);
    Bytes samples;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            for (std::uint32_t c = 0; c < components; ++c) {
                samples.push_back(static_cast<std::uint8_t>(
                    (x + y) % 16 == 0 ? random() % 256 : (x * 7 + y * 3 + c * 50) % 256));
            }
        }
    }
    return samples;
}

// Our JP2 file of the samples.
Bytes OurJp2(const Bytes& samples, std::int32_t width, std::int32_t height, std::int32_t components,
             std::int32_t color_code) {
    // The row size passed below is in bytes, one per sample: 40 pixels of 3 components make 120.
    // The samples and the reader stay alive until ReadAll has drained the encoded file.
    ExtBufInputFilter input(samples.data(), static_cast<std::uint32_t>(samples.size()));
    FilterReader reader(&input);
    const std::unique_ptr<MemoryFilter> file =
        JPXEncodeRows(reader, width, height, static_cast<std::uint32_t>(width * components),
                      color_code, components, true);
    return ReadAll(*file);
}

// A file made by opj_compress from a PGM or PPM of the samples (1 or 3 components).
Bytes OpjFile(const Bytes& samples, std::uint32_t width, std::uint32_t height,
              std::uint32_t components, const std::string& extension) {
    // The counter gives each call its own file stem, so the fixtures of one test do not overwrite
    // one another. The extension selects the output: .j2k is a bare codestream, .jp2 wraps it in
    // boxes.
    static int counter = 0;
    const std::string stem = Testing::TempPath("opj-" + std::to_string(++counter));
    Testing::PnmImage image;
    image.kind = components == 1 ? '5' : '6';
    image.width = width;
    image.height = height;
    image.maxval = 255;
    image.data = samples;
    const std::string source = stem + (components == 1 ? ".pgm" : ".ppm");
    Testing::WritePnm(source, image);
    Testing::RunTool("opj_compress -i " + source + " -o " + stem + extension + " -n 2");
    return Testing::ReadFileBytes(stem + extension);
}

// The defaults describe plain 8-bit output without a fourth byte or scaling. The component count
// is what the caller expects, not what the file holds; a mismatch is a case of its own, tested
// below.
std::unique_ptr<JPXDecode> MakeDecoder(const Bytes& data, std::int32_t components,
                                       bool four_components = false, std::int32_t bits = 8,
                                       bool scale = false) {
    return std::make_unique<JPXDecode>(std::make_unique<WindowedSource>(data, 1000), components,
                                       four_components, bits, scale);
}

// Grey samples as RGB pixels of equal parts.
Bytes AsRgb(const Bytes& grey) {
    Bytes rgb;
    for (const std::uint8_t v : grey) {
        rgb.insert(rgb.end(), {v, v, v});
    }
    return rgb;
}

// The success flag comes back through `ok`, so callers may leave it uninitialised. The properties
// are returned on failure too and mean something only when `ok` is true.
JPXImageProperties PropertiesOf(const Bytes& data, bool& ok) {
    WindowedSource source(data, 4096);
    JPXImageProperties properties;
    ok = JPXDecode::GetImagePropertiesWithOffset(source, 0, properties);
    return properties;
}

TEST(JPXDecodeTest, PropertiesTellTheColourKind) {
    const Bytes rgb = Picture(40, 36, 3, 1);
    const Bytes grey = Picture(40, 36, 1, 2);
    const Bytes cmyk = Picture(40, 36, 4, 3);
    struct Case {
        const char* name;
        Bytes data;
        std::int32_t components;
        std::int32_t channels;
        std::int32_t kind;
    };
    // A raw codestream has no boxes to declare a colour space, hence 0 channels and kind 5. The
    // last case shows that channels and kind follow the declared colour: three components written
    // with colour code 0 still give 1 channel and kind 3.
    const std::vector<Case> cases = {
        {"raw codestream", OpjFile(rgb, 40, 36, 3, ".j2k"), 3, 0, 5},
        {"opj RGB", OpjFile(rgb, 40, 36, 3, ".jp2"), 3, 3, 2},
        {"opj grey", OpjFile(grey, 40, 36, 1, ".jp2"), 1, 1, 3},
        {"our grey", OurJp2(grey, 40, 36, 1, 1), 1, 1, 3},
        {"our RGB", OurJp2(rgb, 40, 36, 3, 3), 3, 3, 2},
        {"our CMYK", OurJp2(cmyk, 40, 36, 4, 4), 4, 4, 1},
        {"RGB samples called grey", OurJp2(rgb, 40, 36, 3, 0), 3, 1, 3},
    };
    for (const Case& c : cases) {
        bool ok;
        const JPXImageProperties p = PropertiesOf(c.data, ok);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(p.width, 40) << c.name;
        EXPECT_EQ(p.height, 36) << c.name;
        EXPECT_EQ(p.num_components, c.components) << c.name;
        EXPECT_EQ(p.num_channels, c.channels) << c.name;
        EXPECT_EQ(p.bit_depth, 8) << c.name;
        EXPECT_EQ(p.color_kind, c.kind) << c.name;
    }
    bool ok;
    PropertiesOf(Testing::BytesOf("no JPEG 2000 data"), ok);
    EXPECT_FALSE(ok);
}

// Checks the encoder with a foreign parser, so that an error shared by our encoder and decoder
// cannot hide. A JP2 file opens with a box whose first 4 bytes are its length and whose next 4 are
// the type, which is why bytes 4 to 7 are compared.
TEST(JPXDecodeTest, OurJp2FileIsOneThatOpjDumpReads) {
    const Bytes file = OurJp2(Picture(40, 36, 3, 4), 40, 36, 3, 3);
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin() + 4, file.begin() + 8), "jP  ");
    const std::string path = Testing::TempPath("ours.jp2");
    Testing::WriteFileBytes(path, file);
    const std::string dump = Testing::RunTool("opj_dump -i " + path);
    EXPECT_NE(dump.find("x1=40, y1=36"), std::string::npos) << dump;
    EXPECT_NE(dump.find("numcomps=3"), std::string::npos) << dump;
    EXPECT_NE(dump.find("numlayers=12"), std::string::npos) << dump;
}

// 100 rows split into stripes of 32, 32, 32 and 4. A row is 10 pixels of 3 bytes, so the first
// window holds 960 bytes and the last 120.
TEST(JPXDecodeTest, ComponentsComeInStripesOfAtMost32Rows) {
    const Bytes samples = Picture(10, 100, 3, 5);
    const std::unique_ptr<JPXDecode> decoder = MakeDecoder(OurJp2(samples, 10, 100, 3, 3), 3);
    const std::vector<Bytes> windows = Windows(*decoder);
    ASSERT_EQ(windows.size(), 4u);
    EXPECT_EQ(windows[0].size(), 32u * 30);
    EXPECT_EQ(windows[3].size(), 4u * 30);
    // Lossless coding: the very samples.
    EXPECT_EQ(Join(windows), samples);
}

// The odd size 33 x 41 leaves a partial stripe of 9 rows after the first 32. The colour codes 0
// and 2 used here complement the 1 and 3 of the properties test; both pairs stand for grey and
// RGB.
TEST(JPXDecodeTest, EncodedRowsDecodeToThemselves) {
    for (const std::int32_t components : {1, 3, 4}) {
        const Bytes samples = Picture(33, 41, static_cast<std::uint32_t>(components), 6);
        const Bytes file = OurJp2(samples, 33, 41, components,
                                  components == 1   ? 0
                                  : components == 3 ? 2
                                                    : 4);
        EXPECT_EQ(ReadAll(*MakeDecoder(file, components)), samples) << components;
    }
}

TEST(JPXDecodeTest, CompositorGivesRgbWhenTheComponentsDoNotFit) {
    const Bytes rgb = Picture(40, 36, 3, 7);
    const Bytes file = OpjFile(rgb, 40, 36, 3, ".jp2");
    // Expected 3: the components themselves, in stripes; expected 1: the composed image, RGB,
    // one row per window.
    const std::unique_ptr<JPXDecode> stripes = MakeDecoder(file, 3);
    // Asking for 1 component of a 3-component file forces the composed path. Its window count
    // tells the paths apart, since the joined bytes are equal: 36 single rows against stripes of
    // 32 and 4.
    const std::unique_ptr<JPXDecode> composed = MakeDecoder(file, 1);
    const std::vector<Bytes> stripe_windows = Windows(*stripes);
    const std::vector<Bytes> composed_windows = Windows(*composed);
    EXPECT_EQ(stripe_windows.size(), 2u);
    EXPECT_EQ(composed_windows.size(), 36u);
    EXPECT_EQ(Join(stripe_windows), rgb);
    EXPECT_EQ(Join(composed_windows), rgb);

    // Grey becomes equal red, green and blue; CMYK (255 - C)(255 - K) / 255 and so on; with the
    // four-component flag each pixel has an opaque fourth byte.
    const Bytes grey = Picture(40, 36, 1, 8);
    Bytes grey_rgba;
    for (const std::uint8_t v : grey) {
        grey_rgba.insert(grey_rgba.end(), {v, v, v, 255});
    }
    EXPECT_EQ(ReadAll(*MakeDecoder(OurJp2(grey, 40, 36, 1, 1), 3, true)), grey_rgba);
    const Bytes cmyk = Picture(40, 36, 4, 9);
    Bytes cmyk_rgb;
    for (std::size_t i = 0; i < cmyk.size(); i += 4) {
        const int k = 255 - cmyk[i + 3];
        for (int c = 0; c < 3; ++c) {
            // Integer division drops the fraction, and the decoder must round the same way. With C
            // = 55 and K = 105 the result is 200 * 150 / 255 = 117.
            cmyk_rgb.push_back(static_cast<std::uint8_t>((255 - cmyk[i + c]) * k / 255));
        }
    }
    EXPECT_EQ(ReadAll(*MakeDecoder(OurJp2(cmyk, 40, 36, 4, 4), 3)), cmyk_rgb);
    // Without a stream to tell the components (-1), the compositor.
    EXPECT_EQ(ReadAll(*MakeDecoder(OurJp2(grey, 40, 36, 1, 1), -1)).size(), 40u * 36 * 3);
}

TEST(JPXDecodeTest, LowPrecisionSamplesAreWidenedWithTheScaleFlag) {
    // 4-bit grey samples, as opj_compress codes raw input of that depth.
    const std::string stem = Testing::TempPath("four-bits");
    Bytes samples;
    for (int i = 0; i < 40 * 36; ++i) {
        samples.push_back(static_cast<std::uint8_t>(i % 16));
    }
    Testing::WriteFileBytes(stem + ".raw", samples);
    // Raw input has no header, so -F supplies width, height, component count, bit depth and
    // signedness. The file holds one byte per sample although just 4 bits are used.
    Testing::RunTool("opj_compress -i " + stem + ".raw -o " + stem + ".j2k -F 40,36,1,4,u -n 2");
    const Bytes file = Testing::ReadFileBytes(stem + ".j2k");
    bool ok;
    EXPECT_EQ(PropertiesOf(file, ok).bit_depth, 4);
    Bytes scaled;
    for (const std::uint8_t v : samples) {
        // Widening puts the 4 bits on top and fills the low bits with ones: 0 becomes 15, 7
        // becomes 127 and 15 becomes 255. Without the flag the samples keep their range of 0 to
        // 15.
        scaled.push_back(static_cast<std::uint8_t>(16 * (v + 1) - 1));
    }
    EXPECT_EQ(ReadAll(*MakeDecoder(file, 1, false, 4, false)), samples);
    EXPECT_EQ(ReadAll(*MakeDecoder(file, 1, false, 4, true)), scaled);
}

// What pdfimages (poppler) makes of a PDF image of each fixture equals our rows.
TEST(JPXDecodeTest, RowsEqualPdfimagesOnEveryFixture) {
    const Bytes rgb = Picture(40, 36, 3, 10);
    const Bytes grey = Picture(40, 36, 1, 11);
    struct Case {
        const char* name;
        Bytes file;
        std::int32_t components;
    };
    const std::vector<Case> cases = {
        {"opj J2K RGB", OpjFile(rgb, 40, 36, 3, ".j2k"), 3},
        {"opj JP2 RGB", OpjFile(rgb, 40, 36, 3, ".jp2"), 3},
        {"opj JP2 grey", OpjFile(grey, 40, 36, 1, ".jp2"), 1},
        {"our JP2 RGB", OurJp2(rgb, 40, 36, 3, 2), 3},
        {"our JP2 grey", OurJp2(grey, 40, 36, 1, 0), 1},
    };
    // Two comparisons are made per fixture: with pdfimages, which reads the same file as an image
    // inside a small PDF, and with the samples the fixture was built from. The second catches an
    // error that both decoders might share.
    for (const Case& c : cases) {
        const std::string entries =
            std::string("/Width 40 /Height 36 /BitsPerComponent 8 ") + "/ColorSpace " +
            (c.components == 1 ? "/DeviceGray" : "/DeviceRGB") + " /Filter /JPXDecode";
        const Testing::PnmImage image =
            Testing::PdfimagesImage(Testing::OneImagePdf(entries, c.file));
        // pdfimages writes grey JPEG 2000 images as RGB.
        const Bytes ours = ReadAll(*MakeDecoder(c.file, c.components));
        EXPECT_EQ(image.data, image.kind == '6' && c.components == 1 ? AsRgb(ours) : ours)
            << c.name;
        EXPECT_EQ(ours, c.components == 1 ? grey : rgb) << c.name;
    }
}

TEST(JPXDecodeTest, TruncatedCodestreamStillGivesEveryRow) {
    const Bytes file = OurJp2(Picture(64, 64, 3, 12), 64, 64, 3, 2);
    // Two thirds of the file are kept, which cuts into the coded data. The test compares the byte
    // count and not the samples, because the lost data cannot be restored.
    const Bytes half(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(file.size() * 2 / 3));
    TestSupport::WarningRecorder warnings;
    EXPECT_EQ(ReadAll(*MakeDecoder(half, 3)).size(), 64u * 64 * 3);
}

TEST(JPXDecodeTest, TilePartLengthsBeyondTheDataAreCutToThem) {
    const Bytes samples = Picture(40, 36, 3, 14);
    for (const char* extension : {".j2k", ".jp2"}) {
        Bytes file = OpjFile(samples, 40, 36, 3, extension);
        std::size_t start;
        std::size_t end;
        ASSERT_TRUE(FindCodestream(file.data(), file.size(), start, end)) << extension;
        // The SOT segment is the marker FF 90, a 2-byte segment length, a 2-byte tile index and
        // then the 4-byte tile-part length, which therefore starts at offset 6.
        std::size_t sot = start;
        while (!(file[sot] == 0xFF && file[sot + 1] == 0x90)) {
            ++sot;
        }
        // OpenJPEG would allocate the length given before reading the tile part.
        file[sot + 6] = 0xE7;
        file[sot + 7] = file[sot + 8] = file[sot + 9] = 0;
        Bytes clamped = file;
        ClampTilePartLengths(clamped.data(), clamped.size());
        // The tile-part length counts from the first byte of the SOT marker, so the largest value
        // the data can bear is the distance from there to the codestream's end.
        const std::size_t rest = end - sot;
        EXPECT_EQ(clamped[sot + 6] << 24 | clamped[sot + 7] << 16 | clamped[sot + 8] << 8 |
                      clamped[sot + 9],
                  static_cast<int>(rest))
            << extension;
        // This decodes `file`, which still has the false length, and not the clamped copy: the
        // decoder has to deal with the length by itself.
        EXPECT_EQ(ReadAll(*MakeDecoder(file, 3)), samples) << extension;
    }
}

// The message of the exception the construction raises.
std::string ConstructionError(const Bytes& data) {
    try {
        MakeDecoder(data, 3);
    } catch (const Common::Exception& e) {
        return e.GetMessage();
    }
    // A construction that succeeds yields this text, so the comparison in the caller fails with a
    // readable message.
    return "no exception";
}

TEST(JPXDecodeTest, UnreadableOrOversizedDataAreRefusedAtConstruction) {
    EXPECT_EQ(ConstructionError(Testing::BytesOf("not JPEG 2000 at all")),
              "unable to read JPX codestream");
    EXPECT_EQ(ConstructionError(Bytes{}), "unable to read JPX codestream");
    try {
        // Built directly because MakeDecoder supplies a source in all cases.
        JPXDecode decoder(nullptr, 3, false, 8, false);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ(e.GetMessage(), "null source filter");
    }
    // A codestream header that claims one tile of 30000 x 30000 pixels.
    Bytes huge = OpjFile(Picture(40, 36, 3, 13), 40, 36, 3, ".j2k");
    ASSERT_EQ(huge[2], 0xFF);
    ASSERT_EQ(huge[3], 0x51);  // SIZ: Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz
    // The offsets are those of Xsiz, Ysiz, XTsiz and YTsiz, counted from the start of a bare
    // codestream. Image and tile grow together so that the picture remains a single tile. Each
    // field is big-endian: 30000 is written as 00 00 75 30.
    for (const std::size_t at : {8u, 12u, 24u, 28u}) {
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = 30000 >> 8;
        huge[at + 3] = 30000 & 0xFF;
    }
    EXPECT_EQ(ConstructionError(huge), "JPX image is too large to decode");
}

// A codestream header (of a small grey picture) whose one tile and image are width x height.
Bytes GreyCodestreamDeclaring(std::uint32_t width, std::uint32_t height) {
    Bytes data = OpjFile(Picture(16, 16, 1, 3), 16, 16, 1, ".j2k");
    EXPECT_EQ(data[3], 0x51);  // SIZ: Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz
    for (const std::size_t at : {8u, 24u, 12u, 28u}) {
        // Offsets 8 and 24 hold the image and tile width, 12 and 28 the heights. The coded data
        // still belong to the 16 x 16 picture, so the result declares far more samples than it
        // carries.
        const std::uint32_t value = at == 8u || at == 24u ? width : height;
        for (std::size_t k = 0; k < 4; ++k) {
            data[at + k] = static_cast<std::uint8_t>(value >> (24 - 8 * k));
        }
    }
    return data;
}

TEST(JPXDecodeTest, DeclaredSamplesAreBoundByTheData) {
    // 8192 x 8192 samples (2^26) need no more data than a header and a small tile part; one row
    // more needs a byte of data for every 1024 samples.
    const Bytes at_bound = GreyCodestreamDeclaring(8192, 8192);
    // Shows that the case below the limit passes without data to match: at one byte per 1024
    // samples, 2^26 samples would need 65536 bytes. The 8193-row case needs 65544 and is refused.
    ASSERT_LT(at_bound.size(), 1000u);
    EXPECT_EQ(ReadAll(*MakeDecoder(at_bound, 1)).size(), 8192u * 8192);
    try {
        MakeDecoder(GreyCodestreamDeclaring(8192, 8193), 1);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ(e.GetMessage(), "JPX image is too large for its data");
    }
}

TEST(JPXDecodeTest, An8000By6000PhotographDecodes) {
    // 144 million samples, beyond a bound of 2^27 samples.
    const std::uint32_t width = 8000;
    const std::uint32_t height = 6000;
    // Bands of colour across, a little lighter every 24 rows.
    Bytes row(std::size_t{width} * 3);
    for (std::size_t i = 0; i < row.size(); ++i) {
        // The shade changes every 96 bytes, which is 32 pixels, and the three components lie 40
        // apart. Sums above 255 wrap: the last byte of the row is 249 + 80 = 329, stored as 73.
        row[i] = static_cast<std::uint8_t>(i / 96 + i % 3 * 40);
    }
    Bytes samples;
    // Reserving the 144 million bytes at once spares repeated copying as the vector grows.
    samples.reserve(row.size() * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint8_t& v : row) {
            v = static_cast<std::uint8_t>(v + (y % 24 == 0));
        }
        samples.insert(samples.end(), row.begin(), row.end());
    }
    const Bytes file = OpjFile(samples, width, height, 3, ".jp2");
    // Comparing inside EXPECT_TRUE keeps the sample values out of a failure message.
    EXPECT_TRUE(ReadAll(*MakeDecoder(file, 3)) == samples);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
