/*
 * Checks the PNG and TIFF predictor filters against rows worked out by hand, against plain
 * arithmetic written here, and by round trips through Flate. To decode, a WindowedSource hands out
 * the encoded bytes in windows of a chosen size and ReadAll drains the decoder built on it. To
 * encode, WriteAll and then Flush push rows through the encoder into a WindowedSink, which the
 * encoder owns and the helper reads through a reference taken beforehand. Window and buffer sizes
 * are varied because the result must not depend on where a row is split.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FlateDecode.h"
#include "Filters/FlateEncode.h"
#include "Filters/PNGPredictorDecode.h"
#include "Filters/PNGPredictorEncode.h"
#include "Filters/PredictorRow.h"
#include "Filters/TIFFPredictorDecode.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::ReadAll;
using Testing::WindowedSink;
using Testing::WindowedSource;
using Testing::WriteAll;

struct Layout {
    std::int32_t columns;
    std::int32_t colors;
    std::int32_t bits;
    // Rounds up to whole bytes: 13 columns of 1 bit give (13 + 7) / 8 = 2. The product is formed
    // in signed 32-bit arithmetic, so this is for small layouts; the out-of-range ones below do
    // not call it.
    std::uint32_t RowBytes() const {
        return (static_cast<std::uint32_t>(columns * colors * bits) + 7) / 8;
    }
};

// The same seed gives the same bytes on each run, so a failure can be repeated.
Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 random(seed);
    Bytes bytes(n);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    return bytes;
}

Bytes DecodePNG(const Bytes& encoded, Layout layout, std::uint32_t source_window = 4096,
                std::uint32_t buffer_size = 256) {
    PNGPredictorDecode decoder(std::make_unique<WindowedSource>(encoded, source_window),
                               layout.columns, layout.colors, layout.bits, buffer_size);
    return ReadAll(decoder);
}

Bytes EncodePNG(const Bytes& rows, Layout layout, std::uint8_t type,
                std::uint32_t buffer_size = 256) {
    auto sink = std::make_unique<WindowedSink>(4096);
    // The reference is taken before the pointer is moved away. It stays valid as long as the
    // encoder, which owns the sink from then on, so the bytes must be fetched before the encoder
    // is destroyed.
    WindowedSink& collected = *sink;
    PNGPredictorEncode encoder(std::move(sink), layout.columns, type, layout.colors, layout.bits,
                               buffer_size);
    WriteAll(encoder, rows);
    // Without this, rows still in the encoder's buffer would be missing from the sink.
    encoder.Flush();
    return collected.Written();
}

Bytes DecodeTIFF(const Bytes& encoded, Layout layout, std::uint32_t source_window = 4096) {
    TIFFPredictorDecode decoder(std::make_unique<WindowedSource>(encoded, source_window),
                                layout.columns, layout.colors, layout.bits);
    return ReadAll(decoder);
}

// Independent of the filters: rows of samples packed most significant bit first, each row
// padded with 0 bits to a whole byte.
Bytes PackRows(const std::vector<std::uint32_t>& samples, Layout layout) {
    // Samples per row, counting each colour. The number of samples must be a multiple of it, or
    // the loop below would read past their end.
    const std::size_t per_row = static_cast<std::size_t>(layout.columns) * layout.colors;
    Bytes out;
    for (std::size_t start = 0; start < samples.size(); start += per_row) {
        std::vector<bool> bits;
        for (std::size_t i = start; i < start + per_row; ++i) {
            for (int b = layout.bits - 1; b >= 0; --b) {
                bits.push_back(((samples[i] >> b) & 1) != 0);
            }
        }
        // Three samples of 4 bits make 12 bits, which grow to 16 here.
        bits.resize((bits.size() + 7) / 8 * 8, false);
        for (std::size_t i = 0; i < bits.size(); i += 8) {
            std::uint8_t byte = 0;
            for (std::size_t b = 0; b < 8; ++b) {
                byte = static_cast<std::uint8_t>((byte << 1) | (bits[i + b] ? 1 : 0));
            }
            out.push_back(byte);
        }
    }
    return out;
}

// TIFF horizontal differencing: each sample after the first pixel of a row minus the same
// component of the pixel before, modulo 2 to the power of the sample width.
std::vector<std::uint32_t> Differences(const std::vector<std::uint32_t>& samples, Layout layout) {
    // Shifting a 32-bit value by 32 is undefined, so that width has its own mask.
    const std::uint32_t mask = layout.bits == 32 ? 0xFFFFFFFFu : (1u << layout.bits) - 1;
    const std::size_t per_row = static_cast<std::size_t>(layout.columns) * layout.colors;
    // Starting from a copy leaves the first pixel of each row as it is. The differences are taken
    // between the original samples, not between values already replaced.
    std::vector<std::uint32_t> out(samples);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i % per_row >= static_cast<std::size_t>(layout.colors)) {
            // Unsigned subtraction wraps, and the mask cuts the result to the sample width: with 8
            // bits, 1 - 2 gives 255.
            out[i] = (samples[i] - samples[i - layout.colors]) & mask;
        }
    }
    return out;
}

std::vector<std::uint32_t> RandomSamples(std::size_t n, std::int32_t bits, std::uint32_t seed) {
    std::mt19937 random(seed);
    const std::uint32_t mask = bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    std::vector<std::uint32_t> samples(n);
    for (std::uint32_t& s : samples) {
        s = static_cast<std::uint32_t>(random()) & mask;
    }
    return samples;
}

// Compresses bytes as the writer of a Flate stream does.
Bytes Deflate(const Bytes& data) {
    auto sink = std::make_unique<WindowedSink>(4096);
    WindowedSink& collected = *sink;
    FlateEncode encoder(std::move(sink), -1, 4096);
    WriteAll(encoder, data);
    encoder.Flush();
    return collected.Written();
}

TEST(PredictorRow, SizesFollowColumnsColorsAndBits) {
    const PredictorRow row8(5, 3, 8, "f", "g");
    EXPECT_EQ(15u, row8.row_bytes);
    EXPECT_EQ(3u, row8.pixel_bytes);
    // 13 bits need 2 bytes, and a pixel smaller than a byte still counts as 1 byte, which is the
    // distance the PNG filters look back.
    const PredictorRow row1(13, 1, 1, "f", "g");
    EXPECT_EQ(2u, row1.row_bytes);
    EXPECT_EQ(1u, row1.pixel_bytes);
    const PredictorRow row4(3, 1, 4, "f", "g");
    EXPECT_EQ(2u, row4.row_bytes);
    const PredictorRow row16(2, 3, 16, "f", "g");
    EXPECT_EQ(12u, row16.row_bytes);
    EXPECT_EQ(6u, row16.pixel_bytes);
}

TEST(PredictorRow, AbsurdParametersAreRejected) {
    // Zero or negative columns, then colours and bits just outside their ranges, then rows that
    // are too long: 134217728 * 32 and 16777216 * 256 are both exactly 2^32 bits, one more than 32
    // bits can hold. One column fewer, 134217727 * 32 bits, is 0x1FFFFFFC bytes and is accepted at
    // the end.
    const Layout bad[] = {{0, 1, 8},         {-5, 1, 8}, {1, 0, 8},          {1, 257, 8},
                          {1, 1, 0},         {1, 1, 33}, {134217728, 1, 32}, {2147483647, 256, 32},
                          {16777216, 256, 1}};
    for (const Layout& l : bad) {
        SCOPED_TRACE(testing::Message() << l.columns << " " << l.colors << " " << l.bits);
        for (int filter = 0; filter < 3; ++filter) {
            try {
                if (filter == 0) {
                    PNGPredictorDecode(std::make_unique<WindowedSource>(Bytes{}, 16), l.columns,
                                       l.colors, l.bits, 256);
                } else if (filter == 1) {
                    TIFFPredictorDecode(std::make_unique<WindowedSource>(Bytes{}, 16), l.columns,
                                        l.colors, l.bits);
                } else {
                    PNGPredictorEncode(std::make_unique<WindowedSink>(16), l.columns, 2, l.colors,
                                       l.bits, 256);
                }
                // Reached only when the constructor did not raise.
                ADD_FAILURE() << "accepted by filter " << filter;
            } catch (const Common::Exception& e) {
                // rfind with position 0 finds the text only at the very start, so this tests a
                // prefix and lets the message go on after it.
                EXPECT_EQ(
                    0,
                    std::string(e.GetMessage()).rfind("Predictor parameters are out of range", 0))
                    << e.GetMessage();
            }
        }
    }
    // The largest row that fits 32 bits of row length is accepted by the size rule.
    EXPECT_EQ(0x1FFFFFFCu, PredictorRow(134217727, 1, 32, "f", "g").row_bytes);
}

TEST(PNGPredictorDecode, UndoesEachRowFilterType) {
    struct Case {
        const char* name;
        Layout layout;
        Bytes encoded;
        Bytes expected;
    };
    // Each encoded row begins with its type: 0 none, 1 sub, 2 up, 3 average, 4 Paeth. Sums are
    // taken byte by byte without carry, even for 16-bit samples: 0xFF + 0x02 gives 0x01 and leaves
    // the high byte alone. The average needs more than 8 bits before it is halved: in "average
    // past 255" the last byte is 1 + (127 + 255) / 2 = 192.
    const Case cases[] = {
        {"none then up",
         {5, 1, 8},
         {0, 1, 2, 3, 4, 5, 2, 1, 1, 1, 1, 1},
         {1, 2, 3, 4, 5, 2, 3, 4, 5, 6}},
        {"up on the first row adds zeros", {5, 1, 8}, {2, 9, 8, 7, 6, 5}, {9, 8, 7, 6, 5}},
        {"sub, three colours",
         {3, 3, 8},
         {1, 1, 2, 3, 1, 1, 1, 255, 0, 1},
         {1, 2, 3, 2, 3, 4, 1, 3, 5}},
        {"sub, one bit", {16, 1, 1}, {1, 0x0F, 0x01}, {0x0F, 0x10}},
        {"sub, sixteen bits", {2, 1, 16}, {1, 0x01, 0xFF, 0x01, 0x02}, {0x01, 0xFF, 0x02, 0x01}},
        {"average", {3, 1, 8}, {0, 10, 20, 30, 3, 1, 2, 3}, {10, 20, 30, 6, 15, 25}},
        {"average past 255", {2, 1, 8}, {0, 255, 255, 3, 0, 1}, {255, 255, 127, 192}},
        {"paeth", {4, 1, 8}, {0, 10, 20, 30, 40, 4, 1, 2, 3, 4}, {10, 20, 30, 40, 11, 22, 33, 44}},
        {"paeth first pixel uses above",
         {2, 3, 8},
         {0, 1, 2, 3, 4, 5, 6, 4, 1, 1, 1, 1, 1, 1},
         {1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7}},
        {"unknown types pass rows",
         {2, 1, 8},
         {5, 7, 8, 255, 9, 10, 16, 1, 2},
         {7, 8, 9, 10, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, DecodePNG(c.encoded, c.layout));
        // Once more with a source window and a buffer of one byte, so that each row is split at
        // every point.
        EXPECT_EQ(c.expected, DecodePNG(c.encoded, c.layout, 1, 1));
    }
}

TEST(PNGPredictorDecode, PaethBreaksTiesLeftThenAboveThenUpperLeft) {
    // Row 1 is (upper-left, above), row 2 is (left - upper-left, 0) filtered with Paeth, so that
    // its first byte decodes to left and its second to the predictor itself.
    struct Case {
        int left, above, upper_left, expected;
    };
    // Paeth picks the neighbour nearest to left + above - upper-left. For 4, 22, 10 that is 16, at
    // distances 12, 6 and 6, so above wins over upper-left. For 250, 250, 5 it is 495, which must
    // not be wrapped to a byte before the distances are taken.
    const Case cases[] = {
        {10, 20, 30, 10},  // left nearest
        {10, 20, 15, 15},  // upper-left nearest
        {4, 13, 10, 4},    // left and upper-left tie: left
        {4, 22, 10, 22},   // above and upper-left tie: above
        {10, 10, 25, 10},  // all three tie on equal values
        {200, 100, 250, 100}, {250, 250, 5, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.above << " " << c.upper_left);
        // The first byte of a row has nothing to its left, so its predictor is the byte above,
        // here upper_left. Adding the difference gives left modulo 256: 4 - 10 is stored as 250,
        // and 250 + 10 = 260 becomes 4.
        const Bytes encoded = {
            0, static_cast<std::uint8_t>(c.upper_left),          static_cast<std::uint8_t>(c.above),
            4, static_cast<std::uint8_t>(c.left - c.upper_left), 0};
        const Bytes decoded = DecodePNG(encoded, {2, 1, 8});
        ASSERT_EQ(4u, decoded.size());
        EXPECT_EQ(c.left, decoded[2]);
        EXPECT_EQ(c.expected, decoded[3]);
    }
}

TEST(PNGPredictorDecode, ShortLastRowDeliversTheBytesItHas) {
    // The second row is of type up and has 2 of its 5 bytes, which decode to 1 + 1 and 2 + 1.
    const Bytes encoded = {0, 1, 2, 3, 4, 5, 2, 1, 1};
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5, 2, 3}), DecodePNG(encoded, {5, 1, 8}));
    // A type byte alone ends the data without a row.
    EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), DecodePNG({0, 1, 2, 3, 4, 5, 2}, {5, 1, 8}));
    EXPECT_TRUE(DecodePNG({}, {5, 1, 8}).empty());
}

TEST(PNGPredictorDecode, FlushCommitsWhatWasReadAndFlushesTheSource) {
    auto source = std::make_unique<WindowedSource>(Bytes{0, 1, 2, 0, 3, 4, 0, 5, 6}, 4096);
    WindowedSource& raw = *source;
    PNGPredictorDecode decoder(std::move(source), 2, 1, 8, 2);
    // Asking for the size makes the decoder read its first row: the type byte and 2 data bytes,
    // the 3 that the source must count as used although its window offered all 9.
    ASSERT_EQ(2u, decoder.Size());
    decoder.Flush();
    EXPECT_EQ(3u, raw.Count());
    EXPECT_EQ(1, raw.Flushes());
}

TEST(PNGPredictorDecode, AttachFilterSwitchesToTheNewSource) {
    PNGPredictorDecode decoder(std::make_unique<WindowedSource>(Bytes{0, 1, 2, 0, 3, 4}, 4096), 2,
                               1, 8, 2);
    ASSERT_EQ(2u, decoder.Size());
    decoder.Consume(2);
    // The row still waiting in the old source, 0 3 4, is not delivered. The new row is of type up,
    // so it shows which row the decoder remembers: 1 + 1 and 2 + 1.
    decoder.AttachFilter(std::make_unique<WindowedSource>(Bytes{2, 1, 1}, 4096));
    // The previous row stays the prediction base for the next one.
    EXPECT_EQ((Bytes{2, 3}), ReadAll(decoder));
}

TEST(PNGPredictorEncode, WritesTheTypeByteAndTheFilteredRows) {
    EXPECT_STREQ("PNGPredictorEncode",
                 PNGPredictorEncode(std::make_unique<WindowedSink>(16), 3, 2, 1, 8, 256).GetName());
    // Up subtracts the row above, taken as zeros for the first row, so the second row becomes 0 0
    // 1.
    EXPECT_EQ((Bytes{2, 1, 2, 3, 2, 0, 0, 1}), EncodePNG({1, 2, 3, 1, 2, 4}, {3, 1, 8}, 2));
    // Sub subtracts the byte to the left, and each row starts afresh from 0.
    EXPECT_EQ((Bytes{1, 1, 1, 1, 1, 1, 1, 2}), EncodePNG({1, 2, 3, 1, 2, 4}, {3, 1, 8}, 1));
    // A type without a filter is written as given, with the row unchanged.
    EXPECT_EQ((Bytes{9, 1, 2, 3, 9, 1, 2, 4}), EncodePNG({1, 2, 3, 1, 2, 4}, {3, 1, 8}, 9));
}

TEST(PNGPredictorEncode, PassesOnWholeRowsOnly) {
    // The last two bytes do not fill a row of three, so they are left out even after the flush.
    EXPECT_EQ((Bytes{2, 1, 2, 3}), EncodePNG({1, 2, 3, 1, 2}, {3, 1, 8}, 2));
    // A row that straddles two fillings of the buffer is joined before it is filtered.
    const Bytes rows = RandomBytes(7 * 50, 1);
    // With 10 bytes of buffer the first filling ends inside the second row, bytes 7 to 13; with
    // 4096 all 350 bytes fit at once.
    EXPECT_EQ(EncodePNG(rows, {7, 1, 8}, 4, 4096), EncodePNG(rows, {7, 1, 8}, 4, 10));
}

TEST(PNGPredictorEncode, RowsLongerThanTheBuffer) {
    const Bytes rows = RandomBytes(300 * 4, 2);
    const Bytes encoded = EncodePNG(rows, {300, 1, 8}, 2, 16);
    // Each of the 4 rows gains one type byte, although a row is far longer than the buffer of 16.
    EXPECT_EQ(301u * 4, encoded.size());
    EXPECT_EQ(rows, DecodePNG(encoded, {300, 1, 8}));
}

TEST(PNGPredictorEncode, RoundTripsEveryTypeThroughFlate) {
    const Layout layouts[] = {{5, 1, 8}, {7, 3, 8}, {13, 1, 1}, {4, 2, 16},
                              {9, 4, 2}, {1, 1, 8}, {33, 1, 4}, {20, 4, 8}};
    for (const Layout& layout : layouts) {
        // The random bytes also fill the padding bits of layouts such as 13 columns of 1 bit. They
        // must come back too, as the PNG filters work on whole bytes.
        const Bytes rows = RandomBytes(layout.RowBytes() * 6, layout.RowBytes());
        // 7 is a type without a filter, so it has to pass rows unchanged in both directions.
        for (std::uint8_t type : {0, 1, 2, 3, 4, 7}) {
            SCOPED_TRACE(testing::Message()
                         << "columns " << layout.columns << ", colors " << layout.colors
                         << ", bits " << layout.bits << ", type " << int{type});
            auto sink = std::make_unique<WindowedSink>(4096);
            WindowedSink& collected = *sink;
            PNGPredictorEncode encoder(std::make_unique<FlateEncode>(std::move(sink), -1, 4096),
                                       layout.columns, type, layout.colors, layout.bits, 256);
            WriteAll(encoder, rows);
            // The flush has to travel through the predictor and the Flate encoder before the sink
            // holds the complete stream.
            encoder.Flush();

            // The chain is undone in reverse order, Flate first, with the compressed bytes
            // arriving 5 at a time.
            PNGPredictorDecode decoder(
                std::make_unique<FlateDecode>(
                    std::make_unique<WindowedSource>(collected.Written(), 5), 4096),
                layout.columns, layout.colors, layout.bits, 256);
            EXPECT_EQ(rows, ReadAll(decoder));
        }
    }
}

TEST(PNGPredictorDecode, RowsMayChangeTheirFilterType) {
    // The "Predictor" 15 case: every row chooses its own filter.
    const Layout layout = {11, 3, 8};
    const std::uint32_t n = layout.RowBytes();
    const Bytes rows = RandomBytes(n * 10, 3);
    Bytes encoded;
    // The row above the first counts as zeros.
    Bytes prior(n, 0);
    Bytes filtered(n);
    for (std::uint32_t r = 0; r < 10; ++r) {
        // Ten rows use each of the types 0 to 4 twice.
        const std::uint8_t type = static_cast<std::uint8_t>(r % 5);
        FilterPNGRow(type, filtered.data(), rows.data() + r * n, prior.data(), n, 3);
        encoded.push_back(type);
        encoded.insert(encoded.end(), filtered.begin(), filtered.end());
        // The next row is predicted from the original bytes of this one, not from the filtered
        // ones, since the decoder has the restored row at hand.
        prior.assign(rows.begin() + r * n, rows.begin() + (r + 1) * n);
    }
    // A buffer of 7 bytes is smaller than the 33 bytes of a row, so each row goes out in several
    // pieces.
    PNGPredictorDecode decoder(
        std::make_unique<FlateDecode>(std::make_unique<WindowedSource>(Deflate(encoded), 3), 4096),
        layout.columns, layout.colors, layout.bits, 7);
    EXPECT_EQ(rows, ReadAll(decoder));
}

TEST(TIFFPredictorDecode, AddsDifferencesModuloTheSampleWidth) {
    struct Case {
        const char* name;
        Layout layout;
        Bytes encoded;
        Bytes expected;
    };
    // TIFF rows carry no type byte. 16-bit samples are added whole, high byte first: 0xFFF0 +
    // 0x0020 gives 0x0010. In the 4-bit case the samples 3, F, 2 become 3, 2, 4, and the padding A
    // comes out as 0. With 1 bit the sum is an exclusive or, which turns 10110001 into 11011110.
    const Case cases[] = {
        {"8 bits, 3 colours",
         {3, 3, 8},
         {10, 20, 30, 1, 2, 3, 255, 254, 253},
         {10, 20, 30, 11, 22, 33, 10, 20, 30}},
        {"16 bits",
         {3, 1, 16},
         {0xFF, 0xF0, 0x00, 0x20, 0xFF, 0xFF},
         {0xFF, 0xF0, 0x00, 0x10, 0x00, 0x0F}},
        {"4 bits, padding", {3, 1, 4}, {0x3F, 0x2A}, {0x32, 0x40}},
        {"1 bit", {8, 1, 1}, {0xB1}, {0xDE}},
        {"2 bits, 2 colours", {2, 2, 2}, {0x1F}, {0x1C}},
        {"rows start over", {2, 1, 8}, {5, 1, 7, 1}, {5, 6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, DecodeTIFF(c.encoded, c.layout));
        EXPECT_EQ(c.expected, DecodeTIFF(c.encoded, c.layout, 1));
    }
}

TEST(TIFFPredictorDecode, DeliversOneRowPerWindow) {
    // Ten bytes of 1 make two rows of 5. Each window ends with its row although the source has
    // more to give, and a size of 0 marks the end.
    TIFFPredictorDecode decoder(std::make_unique<WindowedSource>(Bytes(10, 1), 4096), 5, 1, 8);
    EXPECT_STREQ("TIFFPredictorDecode", decoder.GetName());
    EXPECT_EQ(5u, decoder.Size());
    decoder.Consume(5);
    EXPECT_EQ(5u, decoder.Size());
    decoder.Consume(5);
    EXPECT_EQ(0u, decoder.Size());
}

TEST(TIFFPredictorDecode, ShortLastRowRepeatsItsLastValue) {
    // The differences that are missing count as 0, so 10, 12 is followed by 12, 12. The PNG
    // decoder, by contrast, stops at the bytes it has.
    EXPECT_EQ((Bytes{5, 6, 7, 8, 10, 12, 12, 12}), DecodeTIFF({5, 1, 1, 1, 10, 2}, {4, 1, 8}));
    // Here half a sample is missing: the lone 0x00 is completed to a difference of 0, which
    // repeats 0x1234.
    EXPECT_EQ((Bytes{0x12, 0x34, 0x12, 0x34}), DecodeTIFF({0x12, 0x34, 0x00}, {2, 1, 16}));
}

TEST(TIFFPredictorDecode, RoundTripsEveryWidthThroughFlate) {
    for (std::int32_t bits : {1, 2, 4, 8, 16, 32}) {
        for (std::int32_t colors : {1, 3}) {
            for (std::int32_t columns : {1, 5, 17}) {
                const Layout layout = {columns, colors, bits};
                SCOPED_TRACE(testing::Message() << "columns " << columns << ", colors " << colors
                                                << ", bits " << bits);
                const std::vector<std::uint32_t> samples =
                    RandomSamples(static_cast<std::size_t>(columns) * colors * 4, bits,
                                  static_cast<std::uint32_t>(bits * 100 + colors * 10 + columns));
                // The samples are differenced before they are packed, because the difference is
                // between samples and not between bytes.
                const Bytes encoded = Deflate(PackRows(Differences(samples, layout), layout));
                TIFFPredictorDecode decoder(std::make_unique<FlateDecode>(
                                                std::make_unique<WindowedSource>(encoded, 3), 4096),
                                            columns, colors, bits);
                // PackRows pads with 0 bits, so the decoder's padding has to be 0 as well: 17
                // columns of 1 bit leave 7 such bits in each row.
                EXPECT_EQ(PackRows(samples, layout), ReadAll(decoder));
            }
        }
    }
}

}  // namespace
}  // namespace Filters
}  // namespace qel
