#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/DCTDecode.h"
#include "Tests/Filters/ImageFixtures.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::Join;
using Testing::ReadAll;
using Testing::WindowedSource;
using Testing::Windows;

// How a fixture is coded by libjpeg.
struct JpegSpec {
    int width = 24;
    int height = 20;
    int components = 3;
    // The JPEG colour space the samples are converted to (JCS_YCbCr, JCS_RGB, JCS_CMYK,
    // JCS_YCCK, JCS_GRAYSCALE); the input is RGB, CMYK or grey by the components.
    J_COLOR_SPACE coded_as = JCS_YCbCr;
    bool jfif = false;
    bool adobe = false;
    bool progressive = false;
    // A long APP1 marker that the decoder skips.
    bool app1 = false;
};

// Samples of a test picture: a gradient with a few solid blocks.
Bytes Picture(const JpegSpec& spec) {
    Bytes pixels;
    for (int y = 0; y < spec.height; ++y) {
        for (int x = 0; x < spec.width; ++x) {
            for (int c = 0; c < spec.components; ++c) {
                const bool block = (x / 8 + y / 8) % 3 == 0;
                pixels.push_back(static_cast<std::uint8_t>(block ? 40 + 70 * c
                                                                 : (x * 9 + y * 5 + c * 60) % 256));
            }
        }
    }
    return pixels;
}

// One colour everywhere.
Bytes Solid(const JpegSpec& spec, const std::vector<std::uint8_t>& colour) {
    Bytes pixels;
    for (int i = 0; i < spec.width * spec.height; ++i) {
        pixels.insert(pixels.end(), colour.begin(), colour.end());
    }
    return pixels;
}

Bytes CompressJpeg(const JpegSpec& spec, const Bytes& pixels,
                   const std::vector<jpeg_scan_info>* scans = nullptr) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(spec.width);
    cinfo.image_height = static_cast<JDIMENSION>(spec.height);
    cinfo.input_components = spec.components;
    cinfo.in_color_space = spec.components == 1   ? JCS_GRAYSCALE
                           : spec.components == 3 ? JCS_RGB
                                                  : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, spec.coded_as);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (spec.progressive) {
        jpeg_simple_progression(&cinfo);
    }
    if (scans != nullptr) {
        cinfo.scan_info = scans->data();
        cinfo.num_scans = static_cast<int>(scans->size());
    }
    cinfo.write_JFIF_header = spec.jfif ? TRUE : FALSE;
    cinfo.write_Adobe_marker = spec.adobe ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    if (spec.app1) {
        const Bytes app1(3000, 0x5A);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(),
                          static_cast<unsigned int>(app1.size()));
    }
    const std::size_t row = static_cast<std::size_t>(spec.width) * spec.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW line = const_cast<JSAMPROW>(pixels.data() + cinfo.next_scanline * row);
        jpeg_write_scanlines(&cinfo, &line, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes jpeg(out, out + size);
    std::free(out);
    return jpeg;
}

// Our rows, one window each.
std::vector<Bytes> DecodeRows(const Bytes& jpeg, std::int32_t color_transform,
                              std::uint32_t window = 4096) {
    DCTDecode decoder(std::make_unique<WindowedSource>(jpeg, window), color_transform);
    return Windows(decoder);
}

// Grey samples as pdfimages writes them for JPEG images: RGB with equal parts.
Bytes AsRgb(const Bytes& samples, int components) {
    if (components == 3) {
        return samples;
    }
    Bytes rgb;
    for (const std::uint8_t v : samples) {
        rgb.insert(rgb.end(), {v, v, v});
    }
    return rgb;
}

// The first pixel of the decoded image.
std::vector<int> FirstPixel(const Bytes& jpeg, std::int32_t color_transform, int components) {
    const Bytes rows = Join(DecodeRows(jpeg, color_transform));
    return std::vector<int>(rows.begin(), rows.begin() + components);
}

void ExpectNear(const std::vector<int>& actual, const std::vector<int>& expected,
                const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 3) << what << " sample " << i;
    }
}

TEST(DCTDecodeTest, ColorTransformDecidesWithoutAnAdobeMarker) {
    JpegSpec three;
    three.width = three.height = 16;
    const Bytes red = Solid(three, {255, 0, 0});
    const Bytes ycc = CompressJpeg(three, red);
    JpegSpec rgb_spec = three;
    rgb_spec.coded_as = JCS_RGB;
    const Bytes rgb = CompressJpeg(rgb_spec, red);
    // Red in YCbCr is (76, 85, 255).
    ExpectNear(FirstPixel(ycc, -1, 3), {254, 0, 0}, "YCbCr, no parameter");
    ExpectNear(FirstPixel(ycc, 1, 3), {254, 0, 0}, "YCbCr, ColorTransform 1");
    ExpectNear(FirstPixel(ycc, 0, 3), {76, 85, 255}, "YCbCr, ColorTransform 0");
    ExpectNear(FirstPixel(rgb, 0, 3), {255, 0, 0}, "RGB, ColorTransform 0");

    // An Adobe marker says itself whether the data are transformed.
    rgb_spec.adobe = true;
    ExpectNear(FirstPixel(CompressJpeg(rgb_spec, red), 1, 3), {255, 0, 0}, "Adobe RGB");

    JpegSpec four = three;
    four.components = 4;
    four.coded_as = JCS_CMYK;
    const Bytes cmyk = CompressJpeg(four, Solid(four, {10, 20, 30, 40}));
    ExpectNear(FirstPixel(cmyk, -1, 4), {10, 20, 30, 40}, "CMYK, no parameter");
    // Taken as YCCK: Y 10, Cb 20, Cr 30 give R 0, G 117, B 0, inverted into C, M and Y.
    ExpectNear(FirstPixel(cmyk, 1, 4), {255, 138, 255, 40}, "CMYK taken as YCCK");
}

// Every fixture decodes to rows of width x components bytes, the same through windows of any
// size, and the same as pdfimages (poppler's decoder) makes of a PDF image of it.
TEST(DCTDecodeTest, RowsEqualPdfimagesOnEveryFixture) {
    struct Case {
        const char* name;
        JpegSpec spec;
    };
    std::vector<Case> cases;
    JpegSpec grey;
    grey.components = 1;
    grey.coded_as = JCS_GRAYSCALE;
    grey.jfif = true;
    cases.push_back({"grey JFIF", grey});
    grey.jfif = false;
    grey.progressive = true;
    cases.push_back({"grey progressive", grey});
    JpegSpec colour;
    colour.jfif = true;
    colour.app1 = true;
    cases.push_back({"YCbCr JFIF with APP1", colour});
    colour.jfif = false;
    colour.app1 = false;
    cases.push_back({"YCbCr without markers", colour});
    colour.progressive = true;
    cases.push_back({"YCbCr progressive", colour});
    colour.progressive = false;
    colour.coded_as = JCS_RGB;
    colour.adobe = true;
    cases.push_back({"Adobe RGB", colour});
    JpegSpec cmyk;
    cmyk.components = 4;
    cmyk.coded_as = JCS_CMYK;
    cmyk.adobe = true;
    cases.push_back({"Adobe CMYK", cmyk});
    cmyk.coded_as = JCS_YCCK;
    cmyk.progressive = true;
    cases.push_back({"Adobe YCCK progressive", cmyk});

    for (const Case& c : cases) {
        const Bytes jpeg = CompressJpeg(c.spec, Picture(c.spec));
        const std::vector<Bytes> rows = DecodeRows(jpeg, -1);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.spec.height)) << c.name;
        EXPECT_EQ(rows[0].size(), static_cast<std::size_t>(c.spec.width * c.spec.components))
            << c.name;
        EXPECT_EQ(DecodeRows(jpeg, -1, 7), rows) << c.name;

        const char* space = c.spec.components == 1   ? "/DeviceGray"
                            : c.spec.components == 3 ? "/DeviceRGB"
                                                     : "/DeviceCMYK";
        const std::string entries =
            "/Width " + std::to_string(c.spec.width) + " /Height " + std::to_string(c.spec.height) +
            " /BitsPerComponent 8 /ColorSpace " + space + " /Filter /DCTDecode";
        const Bytes pdf = Testing::OneImagePdf(entries, jpeg);
        if (c.spec.components == 4) {
            EXPECT_EQ(Testing::PdfimagesTiffData(pdf), Join(rows)) << c.name;
        } else {
            EXPECT_EQ(Testing::PdfimagesImage(pdf).data, AsRgb(Join(rows), c.spec.components))
                << c.name;
        }
    }
}

TEST(DCTDecodeTest, LeadingGarbageInTheFirstWindowIsSkipped) {
    const JpegSpec spec;
    const Bytes jpeg = CompressJpeg(spec, Picture(spec));
    Bytes prefixed = {'x', 0xFF, 0x00, '\n', 0xFF};
    prefixed.insert(prefixed.end(), jpeg.begin(), jpeg.end());
    EXPECT_EQ(DecodeRows(prefixed, -1), DecodeRows(jpeg, -1));
}

TEST(DCTDecodeTest, TruncatedDataStillGiveEveryRow) {
    for (const bool progressive : {false, true}) {
        JpegSpec spec;
        spec.width = 64;
        spec.height = 64;
        spec.progressive = progressive;
        const Bytes jpeg = CompressJpeg(spec, Picture(spec));
        const Bytes half(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
        const std::vector<Bytes> rows = DecodeRows(half, -1, 100);
        EXPECT_EQ(rows.size(), 64u) << progressive;
        if (!progressive) {
            EXPECT_EQ(rows[0], DecodeRows(jpeg, -1)[0]);
        }
    }
}

// The error raised at the first read of the data.
Common::Exception FirstReadError(const Bytes& data) {
    DCTDecode decoder(std::make_unique<WindowedSource>(data, 4096), -1);
    try {
        ReadAll(decoder);
    } catch (const Common::Exception& e) {
        return e;
    }
    ADD_FAILURE() << "no exception";
    return Common::Exception("", 0, "", "", "");
}

TEST(DCTDecodeTest, BadDataRaiseLibjpegsMessageAtTheFirstRead) {
    const Common::Exception e = FirstReadError(Testing::BytesOf("%PDF-1.7 is no JPEG"));
    EXPECT_EQ(e.GetFunction(), "Initialize");
    EXPECT_EQ(e.GetFileName(), "DCTDecode");
    EXPECT_EQ(std::string(e.GetMessage()).rfind("Not a JPEG file", 0), 0u) << e.GetMessage();
    EXPECT_EQ(FirstReadError(Bytes{}).GetFunction(), "Initialize");
}

// The data with the last scan (its marker up to the end-of-image marker) given `extra` times
// more.
Bytes WithLastScanRepeated(const Bytes& jpeg, int extra) {
    std::size_t last = 0;
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            last = i;
        }
    }
    const Bytes scan(jpeg.begin() + static_cast<std::ptrdiff_t>(last), jpeg.end() - 2);
    Bytes out(jpeg.begin(), jpeg.end() - 2);
    for (int k = 0; k < extra; ++k) {
        out.insert(out.end(), scan.begin(), scan.end());
    }
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

TEST(DCTDecodeTest, ScansBeyondTheMostOfAValidProgressionAreRefused) {
    // Each of the 63 AC coefficients in a scan of its own, refined bit by bit from bit 10 (the
    // most libjpeg writes for 8-bit data): 1 + 63 x 11 = 694 scans. A valid progression of one
    // component has at most 64 x 14 = 896 (bit positions 0 to 13).
    JpegSpec spec;
    spec.width = spec.height = 8;
    spec.components = 1;
    spec.coded_as = JCS_GRAYSCALE;
    std::vector<jpeg_scan_info> scans;
    scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        scans.push_back({1, {0}, k, k, 0, 10});
        for (int bit = 10; bit > 0; --bit) {
            scans.push_back({1, {0}, k, k, bit, bit - 1});
        }
    }
    const Bytes valid = CompressJpeg(spec, Picture(spec), &scans);
    const Bytes picture = Join(DecodeRows(valid, -1));
    ExpectNear({picture[0], picture[63]}, {Picture(spec)[0], Picture(spec)[63]}, "694 scans");

    EXPECT_EQ(Join(DecodeRows(WithLastScanRepeated(valid, 896 - 694), -1)).size(), 64u);
    const Common::Exception e = FirstReadError(WithLastScanRepeated(valid, 897 - 694));
    EXPECT_STREQ(e.GetMessage(), "JPEG data with more than 896 scans");
    EXPECT_EQ(e.GetFunction(), "Initialize");
}

// A progressive grey header (of our picture, cut after the first scan's header, a few hundred
// bytes) that declares width x height pixels.
Bytes ProgressiveGreyHeader(int width, int height) {
    JpegSpec spec;
    spec.components = 1;
    spec.coded_as = JCS_GRAYSCALE;
    spec.progressive = true;
    Bytes jpeg = CompressJpeg(spec, Picture(spec));
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC2) {
            jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<std::uint8_t>(height & 0xFF);
            jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<std::uint8_t>(width & 0xFF);
        }
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            jpeg.resize(i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]));
            break;
        }
    }
    return jpeg;
}

TEST(DCTDecodeTest, WholeImageBuffersAreBoundByTheHeaderAndTheData) {
    // 8192 x 8192 samples (2^26) need no more data than a header: decoded, the missing data
    // filled in. One row of blocks more needs a byte of data for every 1024 samples.
    {
        DCTDecode decoder(std::make_unique<WindowedSource>(ProgressiveGreyHeader(8192, 8192), 100),
                          -1);
        EXPECT_EQ(decoder.Size(), 8192u);
    }
    // A real picture of that size and one row more, its data read in windows: every row.
    {
        JpegSpec spec;
        spec.width = 8192;
        spec.height = 8193;
        spec.components = 1;
        spec.coded_as = JCS_GRAYSCALE;
        spec.progressive = true;
        Bytes pixels(std::size_t{8192} * 8193);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>((i % 8192) / 64 + (i / 8192) / 64);
        }
        DCTDecode decoder(std::make_unique<WindowedSource>(CompressJpeg(spec, pixels), 4096), -1);
        const std::vector<Bytes> rows = Windows(decoder);
        ASSERT_EQ(rows.size(), 8193u);
        const Bytes& last = rows.back();
        ExpectNear({last[0], last[8191]}, {pixels[pixels.size() - 8192], pixels[pixels.size() - 1]},
                   "last row");
    }
    const struct {
        int width;
        int height;
        const char* message;
    } refused[] = {
        {8192, 8193, "JPEG image is too large for its data"},
        // 65500 x 65500 samples would need 8.6 GB: refused before anything is allocated.
        {65500, 65500, "JPEG image is too large to decode"},
    };
    for (const auto& c : refused) {
        const Common::Exception e = FirstReadError(ProgressiveGreyHeader(c.width, c.height));
        EXPECT_STREQ(e.GetMessage(), c.message) << c.height;
        EXPECT_EQ(e.GetFunction(), "Initialize");
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
