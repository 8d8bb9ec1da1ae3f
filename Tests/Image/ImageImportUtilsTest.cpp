// The sample rewriting routines: alpha separation, narrowing, unpacking, unpremultiplying,
// inverting and the number formats.
#include "Image/ImageImportUtils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace Img {
namespace {

using TestSupport::CaughtMessage;

// Takes ints so that test data can be written as plain literals: a braced list of ints would be a
// narrowing error for bytes, while the iterator constructor converts each one. Values belong in 0
// to 255, as anything above wraps modulo 256.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<std::uint8_t>(values.begin(), values.end());
}

// The routines under test rewrite a buffer in place and lower the length they are given, but the
// vector keeps its size. Comparing just the first length bytes leaves out the stale tail. The
// length must not exceed the size of the vector.
std::vector<std::uint8_t> Head(const std::vector<std::uint8_t>& bytes, std::uint64_t length) {
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length));
}

// Copies into a std::vector so that gtest can compare the result with Bytes() and print both sides
// on a mismatch.
std::vector<std::uint8_t> Items(const FlexVector<std::uint8_t>& vector) {
    return std::vector<std::uint8_t>(vector.begin(), vector.end());
}

TEST(ImageImportUtils, SeparateESSplitsAlphaOut) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> samples;
        // comps counts the extra samples too: RGBA is comps 4 with extra 1, which leaves three
        // colour samples per pixel.
        std::uint32_t width, height, bpc, comps, extra;
        bool last_is_colour;
        std::vector<std::uint8_t> colour, alpha;
        // The expected return value: true when no alpha sample is below the maximum, which
        // includes images without any pixel.
        bool all_max;
    };
    // The 1-bit case, traced: the first row 01 11 01 00 holds the colour bits 0, 1, 0 and the
    // alpha bits 1, 1, 1. The colour byte becomes 010 followed by the old 10100, the alpha byte
    // 111 followed by 11111. The second row 11 01 10 00 gives colour 101 and alpha 110, in a byte
    // of its own.
    const Case cases[] = {
        {"RGBA opaque", Bytes({1, 2, 3, 255, 4, 5, 6, 255}), 2, 1, 8, 4, 1, false,
         Bytes({1, 2, 3, 4, 5, 6}), Bytes({255, 255}), true},
        {"RGBA one 254", Bytes({1, 2, 3, 255, 4, 5, 6, 254}), 2, 1, 8, 4, 1, false,
         Bytes({1, 2, 3, 4, 5, 6}), Bytes({255, 254}), false},
        {"16-bit gray alpha", Bytes({0x12, 0x34, 0xFF, 0xFF, 0x56, 0x78, 0xFF, 0xFE}), 2, 1, 16, 2,
         1, false, Bytes({0x12, 0x34, 0x56, 0x78}), Bytes({0xFF, 0xFF, 0xFF, 0xFE}), false},
        {"16-bit gray alpha opaque", Bytes({0x12, 0x34, 0xFF, 0xFF}), 1, 1, 16, 2, 1, false,
         Bytes({0x12, 0x34}), Bytes({0xFF, 0xFF}), true},
        // 1-bit colour and alpha of width 3 per row: bits c a c a c a and padding; two rows.
        // Only the samples' bits are written: the rest of a target byte keeps what it held
        // (input bits for the colour, the new bytes' 1 bits for the alpha).
        {"1-bit width 3", Bytes({0b01110100, 0b11011000}), 3, 2, 1, 2, 1, false,
         Bytes({0b01010100, 0b10111000}), Bytes({0b11111111, 0b11011111}), false},
        // Colour, alpha, then one more colour sample.
        {"last is colour", Bytes({1, 200, 2, 3, 255, 4}), 2, 1, 8, 3, 1, true, Bytes({1, 2, 3, 4}),
         Bytes({200, 255}), false},
        {"no rows", Bytes({}), 4, 0, 8, 4, 1, false, Bytes({}), Bytes({}), true},
        // Rows of no bytes need no data.
        {"no width", Bytes({}), 0, 2, 8, 4, 1, false, Bytes({}), Bytes({}), true},
        {"no width 16-bit", Bytes({}), 0, 3, 16, 2, 1, false, Bytes({}), Bytes({}), true},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> samples = c.samples;
        // One spare byte keeps data() a real pointer in the cases without samples, since data() of
        // an empty vector may be null. The length passed on is taken from c.samples and does not
        // count it.
        samples.resize(samples.size() + 1);
        std::uint64_t length = c.samples.size();
        FlexVector<std::uint8_t> alpha;
        // Goes in as the size of the mixed samples and comes back as the size of the colour
        // samples alone, so 8 bytes of RGBA end as 6.
        EXPECT_EQ(c.all_max, SeparateES(alpha, samples.data(), length, c.width, c.height, c.bpc,
                                        c.comps, c.extra, c.last_is_colour))
            << c.name;
        EXPECT_EQ(c.colour, Head(samples, length)) << c.name;
        EXPECT_EQ(c.alpha, Items(alpha)) << c.name;
    }
}

TEST(ImageImportUtils, SeparateESRaisesWhenTheSamplesAreShort) {
    // Two RGBA pixels of 8 bits need 8 bytes; these are 7.
    std::vector<std::uint8_t> samples = Bytes({1, 2, 3, 4, 5, 6, 7});
    std::uint64_t length = samples.size();
    FlexVector<std::uint8_t> alpha;
    EXPECT_EQ("The image is invalid because it does not contain enough data.", CaughtMessage([&] {
                  SeparateES(alpha, samples.data(), length, 2, 1, 8, 4, 1, false);
              }));
    // After the raise the length still has its old value, but the alpha vector already has room
    // for both pixels. A filled alpha vector is therefore no sign that the separation succeeded.
    EXPECT_EQ(7u, length);
    EXPECT_EQ(2u, alpha.GetCount());
}

TEST(ImageImportUtils, NarrowingAndUnpacking) {
    std::vector<std::uint8_t> wide = Bytes({0x12, 0x34, 0x56, 0x78, 0x9A});
    std::uint64_t length = 4;
    // Keeps the first byte of each pair, the high one of a big-endian sample: 0x1234 becomes 0x12
    // and 0x5678 becomes 0x56.
    Reduce16To8(wide.data(), length);
    EXPECT_EQ(Bytes({0x12, 0x56}), Head(wide, length));
    // With an odd length the last byte has no partner and is dropped: 5 bytes give 2. The buffer
    // was already rewritten by the first call, so just the length is checked here.
    length = 5;
    Reduce16To8(wide.data(), length);
    EXPECT_EQ(2u, length);

    struct Case {
        std::vector<std::uint8_t> samples;
        std::uint32_t width, bits, per_pixel;
        std::vector<std::uint8_t> bytes;
    };
    // A sample moves to the top of its byte and is not scaled to the full range: the 4-bit value 3
    // becomes 0x30, not 0x33. Samples wider than 8 bits keep their top 8 bits, so 0xFFF becomes
    // 0xFF. In the last case the data ends inside the second of four samples: 0xABC gives 0xAB,
    // the lone 0xD gives 0xD0, and the other two samples are not made up.
    const Case cases[] = {
        {Bytes({0xF3}), 2, 4, 1, Bytes({0xF0, 0x30})},
        {Bytes({0xFF, 0xF0}), 1, 12, 1, Bytes({0xFF})},
        // Rows of 3 two-bit samples start on a byte boundary.
        {Bytes({0b11100100, 0b01101100}), 3, 2, 1, Bytes({0xC0, 0x80, 0x40, 0x40, 0x80, 0xC0})},
        // A final partial sample gets zero bits.
        {Bytes({0xAB, 0xCD}), 4, 12, 1, Bytes({0xAB, 0xD0})},
    };
    for (const Case& c : cases) {
        FlexVector<std::uint8_t> out;
        // No height is passed: the number of rows follows from the size of the data and the width.
        ConvertSamplesTo8Bit(out, c.samples.data(), c.samples.size(), c.width, c.bits, c.per_pixel);
        EXPECT_EQ(c.bytes, Items(out)) << c.bits;
    }

    std::vector<std::uint8_t> pixels = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    length = pixels.size();
    FlexVector<std::uint8_t> extra;
    // The component count of 2 includes the one extra, so each 4-byte pixel is a 16-bit colour
    // sample followed by a 16-bit extra. Both parts stay in pixel order.
    SplitExtraSamples(extra, pixels.data(), length, 16, 2, 1);
    EXPECT_EQ(Bytes({1, 2, 5, 6}), Head(pixels, length));
    EXPECT_EQ(Bytes({3, 4, 7, 8}), Items(extra));

    std::vector<std::uint8_t> swapped = Bytes({1, 2, 3, 4, 5, 6});
    SwapSampleBytes(swapped.data(), swapped.size(), 16);
    EXPECT_EQ(Bytes({2, 1, 4, 3, 6, 5}), swapped);
    // Samples of 8 bits have nothing to swap, so the buffer must stay as the 16-bit call left it.
    SwapSampleBytes(swapped.data(), swapped.size(), 8);
    EXPECT_EQ(Bytes({2, 1, 4, 3, 6, 5}), swapped);
    // Ties the test to little-endian hosts; on a big-endian one this expectation fails.
    EXPECT_FALSE(IsBigEndianHost());
}

TEST(ImageImportUtils, UnpremultiplyAlpha) {
    struct Case {
        std::vector<std::uint8_t> pixel;
        bool check;
        std::vector<std::uint8_t> result;
    };
    // Each colour sample becomes sample * 255 / alpha, rounded down: 100 * 255 / 128 is 199.2 and
    // gives 199, 50 gives 99. Alpha 0 allows no division and turns the colours to 255, and alpha
    // 255 changes nothing. The alpha sample itself is kept.
    const Case cases[] = {
        {Bytes({100, 50, 0, 128}), false, Bytes({199, 99, 0, 128})},
        {Bytes({100, 50, 0, 0}), false, Bytes({255, 255, 255, 0})},
        {Bytes({100, 50, 0, 255}), false, Bytes({100, 50, 0, 255})},
        // A colour sample above its alpha stops the checked form.
        {Bytes({200, 50, 0, 128}), true, Bytes({200, 50, 0, 128})},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pixel = c.pixel;
        UnpremultiplyAlpha(pixel.data(), pixel.size(), 1, 1, 8, 4, c.check);
        EXPECT_EQ(c.result, pixel);
    }
    // 16-bit samples are big-endian: 0x4000 over alpha 0x8000.
    std::vector<std::uint8_t> wide = Bytes({0x40, 0x00, 0x80, 0x00});
    // 0x4000 * 65535 / 0x8000 is 32767.5, and the result 0x7FFF is rounded down as for 8 bits.
    UnpremultiplyAlpha(wide.data(), wide.size(), 1, 1, 16, 2, false);
    EXPECT_EQ(Bytes({0x7F, 0xFF, 0x80, 0x00}), wide);
    // 32-bit samples too: 0x40000000 over alpha 0x80000000.
    std::vector<std::uint8_t> widest = Bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0});
    UnpremultiplyAlpha(widest.data(), widest.size(), 1, 1, 32, 2, false);
    // The exact quotient is 2147483647.5. At this width the expected value is the upper neighbour
    // 0x80000000, unlike the 16-bit case above.
    EXPECT_EQ(Bytes({0x80, 0, 0, 0, 0x80, 0, 0, 0}), widest);
}

TEST(ImageImportUtils, InvertSamples) {
    std::vector<std::uint8_t> all = Bytes({0x00, 0x0F, 0xF0, 0x80});
    // With the alpha flag set the last sample of each pixel is left alone, and an empty list means
    // all colour samples: 0x00 becomes 0xFF and 0xF0 becomes 0x0F, while 0x0F and 0x80 stay.
    InvertSamples(all.data(), all.size(), 1, 2, 8, 2, true, {});
    EXPECT_EQ(Bytes({0xFF, 0x0F, 0x0F, 0x80}), all);
    std::vector<std::uint8_t> listed = Bytes({0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    // The list holds component indices within a pixel, not positions in the buffer. Index 1
    // inverts the second sample of all three pixels; index 5 lies beyond the two components and
    // has no effect.
    InvertSamples(listed.data(), listed.size(), 1, 3, 8, 2, false, {1, 5});
    EXPECT_EQ(Bytes({0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}), listed);
    // The alpha of 32-bit samples keeps its value too.
    std::vector<std::uint8_t> wide = Bytes({0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78});
    InvertSamples(wide.data(), wide.size(), 1, 1, 32, 2, true, {});
    EXPECT_EQ(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78}), wide);
}

TEST(ImageImportUtils, NumberFormatsBecomeBytes) {
    // Single precision 1.0 and 0.5, little-endian.
    std::vector<std::uint8_t> floats = Bytes({0, 0, 0x80, 0x3F, 0, 0, 0, 0x3F});
    std::uint64_t length = floats.size();
    // 1.0 maps to 255 and 0.5 to 127, as 127.5 is rounded down. Four bytes shrink to one per
    // sample, so the length goes from 8 to 2.
    FloatToByteSamples(floats.data(), length, 32);
    EXPECT_EQ(Bytes({255, 127}), Head(floats, length));
    // Half precision 1.0.
    std::vector<std::uint8_t> halves = Bytes({0x00, 0x3C});
    length = halves.size();
    FloatToByteSamples(halves.data(), length, 16);
    EXPECT_EQ(Bytes({255}), Head(halves, length));
    // 16-bit fixed point 1.0 (1 << 13) and 0.5.
    std::vector<std::uint8_t> fixed = Bytes({0x00, 0x20, 0x00, 0x10});
    length = fixed.size();
    FixedToByteSamples(fixed.data(), length, 16);
    EXPECT_EQ(Bytes({255, 127}), Head(fixed, length));

    // A pixel's fourth byte is an exponent shared by its three mantissas: a channel is mantissa *
    // 2^(exponent - 136). With 129 the mantissa 128 is 1.0 and 64 is 0.5, giving 255 and 127; with
    // 136 the mantissa 1 is already 1.0. Four bytes become three, so 8 shrink to 6.
    std::vector<std::uint8_t> rgbe = Bytes({128, 64, 0, 129, 1, 1, 1, 136});
    length = rgbe.size();
    RGBEToRGB(rgbe.data(), length);
    EXPECT_EQ(Bytes({255, 127, 0, 255, 255, 255}), Head(rgbe, length));

    std::vector<std::uint8_t> other = Bytes({1, 2, 3});
    length = other.size();
    // 24 bits is not a float width the routine converts: it returns without raising and leaves the
    // length alone.
    FloatToByteSamples(other.data(), length, 24);
    EXPECT_EQ(3u, length);
}

}  // namespace
}  // namespace Img
}  // namespace qel
