// The format detection of image bytes, the factory's results and errors, and the channel names
// of the base image.
#include "Image/Image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Filters/ExtBufInputFilter.h"
#include "Tests/Image/ImageFixtures.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestFixtures::Open;
using TestSupport::CaughtMessage;

// The samples are given up once: an image that holds them decoded keeps none afterwards, and
// one that decodes on demand (JPEG) keeps its data.
TEST(Image, TakeDecodedSamplesGivesTheSamplesOnce) {
    // Two rows of two RGB pixels, 6 bytes each. The explicit length makes the string independent
    // of terminators.
    const std::vector<std::string> rows = {std::string("\x01\x02\x03\x04\x05\x06", 6),
                                           std::string("\x07\x08\x09\x0A\x0B\x0C", 6)};
    const std::vector<GifColorType> colours = {{0, 0, 0}, {255, 255, 255}};
    TestFixtures::GifFrame frame;
    frame.width = 2;
    frame.height = 2;
    frame.indices = {0, 1, 1, 0};
    struct Case {
        std::string file;
        // True when the decoded data can still be read after the samples were taken.
        bool keeps_data;
    };
    const Case cases[] = {
        {TestFixtures::Png(2, 2, rows, TestFixtures::PngOptions()), false},
        {TestFixtures::Gif(2, 2, colours, {frame}), false},
        {TestFixtures::Jpeg(8, 8, TestFixtures::JpegOptions()), true},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Image> image = Open(c.file);
        ASSERT_NE(image, nullptr);
        // Must be read before the samples are taken, as it is the reference for both comparisons
        // below.
        const std::string samples = TestFixtures::ReadAll(*image->GetDecodedData());
        // Without this check an image that decodes to nothing would pass the comparisons with
        // empty strings.
        ASSERT_FALSE(samples.empty());
        const FlexVector<std::uint8_t> taken = image->TakeDecodedSamples();
        EXPECT_EQ(std::string(taken.begin(), taken.end()), samples);
        // Once its samples are gone, an image still returns a readable stream, just an empty one,
        // so callers get no null and no exception to tell them.
        EXPECT_EQ(TestFixtures::ReadAll(*image->GetDecodedData()),
                  c.keeps_data ? samples : std::string());
    }
}

TEST(Image, DetectFormatReadsTheFirstBytes) {
    struct Case {
        std::string bytes;
        ImageFormat format;
    };
    // Literals with zero bytes are given a length, since std::string would otherwise stop at the
    // first zero. Some formats match on a short prefix, such as GIF on 3 bytes and JPEG 2000 on 10
    // of the 12 bytes of its signature box, while PNG needs all 8: the same bytes less one are
    // unrecognized. Inputs shorter than a signature, down to none at all, must simply not match.
    const Case cases[] = {
        {std::string("\xFF\xD8", 2), ImageFormat::JPEG},
        {std::string("\0\0\0\x0CjP  \r\n", 10), ImageFormat::JPEG2000},
        // A bare codestream and a first box that is not the signature box.
        {std::string("\xFF\x4F\xFF\x51", 4), ImageFormat::Unrecognized},
        {std::string("\0\0\0\x0CjP2 ", 8), ImageFormat::Unrecognized},
        {std::string("\x89PNG\r\n\x1A\n", 8), ImageFormat::PNG},
        {std::string("\x89PNG\r\n\x1A", 7), ImageFormat::Unrecognized},
        {"GIF", ImageFormat::GIF},
        {"II\xBC", ImageFormat::HDPhoto},
        {std::string("II\x2A\0", 4), ImageFormat::TIFF},
        {std::string("MM\0\x2A", 4), ImageFormat::TIFF},
        {"II\x2B", ImageFormat::Unrecognized},
        {"srcdocid:", ImageFormat::CALS},
        {"BM", ImageFormat::BMP},
        {"BX", ImageFormat::Unrecognized},
        {"\xFF", ImageFormat::Unrecognized},
        {"", ImageFormat::Unrecognized},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format,
                  Image::DetectFormat(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                      c.bytes.size()))
            << testing::PrintToString(c.bytes);
    }
}

TEST(Image, UnknownFormatsGiveNoImageAndKeepTheInput) {
    // The second string has no explicit length, so it ends before the zero and is 3 bytes long.
    for (const std::string& bytes : {std::string("plain text"), std::string("II\x2B\0")}) {
        FilterHolder input = std::make_unique<Filters::ExtBufInputFilter>(
            reinterpret_cast<const std::uint8_t*>(bytes.data()),
            static_cast<std::uint32_t>(bytes.size()));
        // Create takes the holder by reference and could move the filter out of it. The raw
        // pointer lets the test prove that the very same object is still there.
        Filters::Filter* const filter = input.get();
        FilterHolder second;
        // An unknown format is reported by a null result, not by an exception, unlike a known
        // format with bad content.
        EXPECT_EQ(nullptr, Image::Create(input, second, TIFFOptions()));
        EXPECT_EQ(filter, input.get());
        EXPECT_EQ(bytes.size(), filter->Size());
    }
}

TEST(Image, InvalidImagesRaiseTheMessageOfTheirFormat) {
    // A PNG header of width 0, a GIF of a screen without area; a bitmap too large for memory
    // fails in its decoder instead.
    std::string png = TestFixtures::Png(1, 1, {std::string("\0\0\0\0", 4)}, {});
    // The IHDR width is at bytes 16 to 19, after the signature (8), the chunk length (4) and the
    // chunk type (4).
    png[16] = png[17] = png[18] = png[19] = 0;
    const std::string gif = TestFixtures::Gif(0, 0, {{0, 0, 0}, {1, 1, 1}}, {{0, 0, 0, 0, {}}});
    // 54 bytes are the file header (14) and the info header (40) with no pixel data behind them.
    std::string bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    // Little-endian fields: the width is 0x00FFFFFF (16777215) and the height 0x7F7F (32639). At
    // 24 bits per pixel that is about 1.6 * 10^12 bytes.
    bmp[18] = bmp[19] = bmp[20] = '\xFF';
    bmp[22] = bmp[23] = '\x7F';
    bmp[26] = 1;
    bmp[28] = 24;
    EXPECT_EQ("Failed to embed PNG image", CaughtMessage([&] { Open(png); }));
    // The newline belongs to the GIF message; the comparison is exact.
    EXPECT_EQ("Failed to embed GIF image\n", CaughtMessage([&] { Open(gif); }));
    EXPECT_EQ("BMP decoding failed!", CaughtMessage([&] { Open(bmp); }));
}

TEST(Image, ChannelNamesFollowTheComponentCount) {
    // RGB without and with a colour key, gray.
    TestFixtures::PngOptions keyed;
    // The colour key adds no sample to the pixels, yet the image then names an Alpha channel at
    // index 3, right after the three colours.
    keyed.trans_color = true;
    const std::unique_ptr<Image> rgb = Open(TestFixtures::Png(1, 1, {"abc"}, {}));
    const std::unique_ptr<Image> alpha = Open(TestFixtures::Png(1, 1, {"abc"}, keyed));
    TestFixtures::PngOptions gray_options;
    gray_options.color_type = PNG_COLOR_TYPE_GRAY;
    const std::unique_ptr<Image> gray = Open(TestFixtures::Png(1, 1, {"a"}, gray_options));
    EXPECT_EQ("Red", rgb->GetChannelName(0).ToString());
    EXPECT_EQ("Blue", rgb->GetChannelName(2).ToString());
    // An index past the last channel gives an empty name instead of an error, and so does each
    // index tested on the gray image.
    EXPECT_EQ("", rgb->GetChannelName(3).ToString());
    EXPECT_EQ("Alpha", alpha->GetChannelName(3).ToString());
    EXPECT_EQ("", alpha->GetChannelName(4).ToString());
    EXPECT_EQ("", gray->GetChannelName(0).ToString());
    // An RGB image without a profile answers null for the channel colour and -1 for the transform,
    // but asking for its ICC profile raises, so callers have to look at the colour kind first.
    EXPECT_EQ(nullptr, rgb->GetChannelColor(0));
    EXPECT_EQ(-1, rgb->GetColorTransform());
    EXPECT_EQ("GetICCProfile() cannot be called on this image.",
              CaughtMessage([&] { rgb->GetICCProfile(); }));
}

}  // namespace
}  // namespace Img
}  // namespace qel
