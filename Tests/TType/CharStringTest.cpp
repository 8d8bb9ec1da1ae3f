/*
 * Runs numbers and outlines through the charstring code and compares the exact bytes that come
 * out. The number tests give a writer a temporary in-memory output and read back what landed
 * there. The glyph tests let one builder gather encoded glyphs, a glyph count and a bounding box,
 * and look at these after success as well as after a failure. Expected bytes are spelled out, so a
 * change of operand form fails even where the number would decode to the same value.
 */
#include "TType/CharString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "TType/CharStringWriter.h"

namespace qel {
namespace TType {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Get returns -1 at the end of the input, so its result stays an int until that test is done. Held
// as a uint8_t it could never equal -1 and the loop would not stop.
Bytes Data(Filters::MemoryFilter& filter) {
    std::unique_ptr<Filters::Filter> input = filter.CreateInputIterator();
    Filters::FilterReader reader(input.get());
    Bytes bytes;
    for (int byte = reader.Get(); byte != -1; byte = reader.Get()) {
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return bytes;
}

// Points numbers at a local output for one call of write. Flush comes before Data because bytes
// may still sit in the FilterWriter. A throw from write skips the reset and leaves mp_output aimed
// at a writer that is gone, so the caller must set it before using numbers again.
Bytes Written(CharStringWriter& numbers, const std::function<void()>& write) {
    Filters::MemoryFilter data(64, false);
    Filters::FilterWriter writer(&data);
    numbers.mp_output = &writer;
    write();
    writer.Flush();
    numbers.mp_output = nullptr;
    return Data(data);
}

TEST(CharStringWriter, TypeTwoOperandForms) {
    struct Case {
        double number;
        Bytes bytes;
    };
    // Values at the edges where the operand form changes. 108 is (247 - 247) * 256 + 0 + 108 and
    // 1131 is (250 - 247) * 256 + 255 + 108. A lead byte of 255 brings 16.16 fixed point, so 0.5
    // is 0x00008000.
    const Case cases[] = {
        {0, {139}},
        {107, {246}},
        {-107, {32}},
        {108, {247, 0}},
        {1131, {250, 255}},
        {-108, {251, 0}},
        {-1131, {254, 255}},
        {1132, {28, 0x04, 0x6C}},
        {-32768, {28, 0x80, 0x00}},
        {0.5, {255, 0, 0, 0x80, 0}},
        {500.5, {255, 0x01, 0xF4, 0x80, 0x00}},
        {-0.25, {255, 0xFF, 0xFF, 0xC0, 0x00}},
        // 32768 = 32 * 1024 + 0; 40000 = 39 * 1024 + 64.
        {32768, {171, 250, 148, 12, 24, 139, 12, 10}},
        {40000.5, {178, 250, 148, 12, 24, 203, 12, 10, 255, 0, 0, 0x80, 0, 12, 10}},
        // -40000 = -40 * 1024 + 960.
        {-40000, {99, 250, 148, 12, 24, 250, 84, 12, 10}},
        // 2^30: f = 2^20 is beyond 16 bits and is itself 1024 * 1024 + 0.
        {1073741824.0, {250, 148, 250, 148, 12, 24, 139, 12, 10, 250, 148, 12, 24, 139, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CharStringWriter numbers;
        EXPECT_EQ(c.bytes, Written(numbers, [&] { numbers.WriteNumber(c.number); }));
    }
}

TEST(CharStringWriter, RoundsToTheScaleWhenAsked) {
    CharStringWriter numbers;
    // At scale 100 the value written is 1.23, and 1.23 * 65536 = 80609.28 is stored as 80609,
    // which is 0x00013AE1.
    numbers.m_rounding_on = 1;
    numbers.m_rounding_scale = 100;
    // 1.234 becomes 1.23, 2.5 stays; with scale 1 halves go to the even neighbour.
    EXPECT_EQ((Bytes{255, 0, 1, 0x3A, 0xE1}),
              Written(numbers, [&] { numbers.WriteNumber(1.234); }));
    numbers.m_rounding_scale = 1;
    EXPECT_EQ((Bytes{141, 143}), Written(numbers, [&] {
                  numbers.WriteNumber(2.5);
                  numbers.WriteNumber(3.5);
              }));
}

TEST(CharStringWriter, RefusesNumbersNoOperandHolds) {
    CharStringWriter numbers;
    for (const double number : {std::nan(""), 1e12, -1e12}) {
        EXPECT_THROW(Written(numbers, [&] { numbers.WriteNumber(number); }), Common::Exception);
    }
    // The throws above left mp_output set. Without an output the writer must raise rather than
    // drop the number.
    numbers.mp_output = nullptr;
    EXPECT_THROW(numbers.WriteNumber(1), Common::Exception);
}

TEST(WriteGlyphCharString, RelativePointsWithYTurnedOver) {
    CFFWriter builder;
    builder.m_scale = 2;
    // Code 1 takes a move point, 2 a line point and 6 none. With y negated and the scale of 2,
    // (10, 20) gives 20 -40, and the step on to (30, 20) gives 40 0.
    const std::uint8_t codes[] = {1, 2, 6};
    const double points[] = {10, 20, 30, 20};
    WriteGlyphCharString(builder, 0, codes, 3, points, 4);
    // Width 0 * 2 + 0.5; then 20 -40 rmoveto, 40 0 rlineto; the close-path writes nothing.
    EXPECT_EQ((Bytes{255, 0, 0, 0x80, 0, 159, 99, 21, 179, 139, 5, 14}), builder.GetCharStrings());
    EXPECT_EQ(1u, builder.GetGlyphCount());
    // The box has y negated but is not scaled: x stays 10 here, where the charstring holds 20.
    EXPECT_EQ(10, builder.m_bbox[0]);
    EXPECT_EQ(-20, builder.m_bbox[1]);
    EXPECT_EQ(30, builder.m_bbox[2]);
    EXPECT_EQ(-20, builder.m_bbox[3]);
}

TEST(WriteGlyphCharString, CurvesEmptyOutlinesAndGlyphsOneAfterAnother) {
    CFFWriter builder;
    // An empty outline: the width and endchar alone (500 * 1 + 0.5).
    WriteGlyphCharString(builder, 500, nullptr, 0, nullptr, 0);
    const std::uint8_t codes[] = {1, 3, 4, 5};
    // The first pair feeds the move, the other six numbers the curve. Each curve point is relative
    // to the one before it, so (3, 4) after (1, 2) is written as 2 -2.
    const double points[] = {0, 0, 1, 2, 3, 4, 5, 6};
    WriteGlyphCharString(builder, 0, codes, 4, points, 8);
    EXPECT_EQ((Bytes{255, 0x01, 0xF4, 0x80, 0x00, 14,
                     // 0.5; 0 0 rmoveto; 1 -2 2 -2 2 -2 rrcurveto; the other codes: nothing.
                     255, 0, 0, 0x80, 0, 139, 139, 21, 140, 137, 141, 137, 141, 137, 8, 14}),
              builder.GetCharStrings());
    EXPECT_EQ(2u, builder.GetGlyphCount());
    EXPECT_EQ(-6, builder.m_bbox[1]);
}

TEST(WriteGlyphCharString, TooFewPointsRaiseAndAppendNothing) {
    CFFWriter builder;
    // A move and a line take four numbers and only three are given. The bytes, the count and the
    // box may show no trace of the failed glyph.
    const std::uint8_t codes[] = {1, 2};
    const double points[] = {1, 2, 3};
    try {
        WriteGlyphCharString(builder, 100, codes, 2, points, 3);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.GetMessage()).find("fewer points than its codes take"));
    }
    EXPECT_TRUE(builder.GetCharStrings().empty());
    EXPECT_EQ(0u, builder.GetGlyphCount());
    EXPECT_EQ(99999999, builder.m_bbox[0]);
}

TEST(WriteGlyphCharString, NaNPointsLeaveTheBoxAlone) {
    CFFWriter builder;
    const std::uint8_t codes[] = {1};
    // The x of 4 reaches the box even though the call raises, while the NaN y leaves its side at
    // the starting value.
    const double points[] = {4, std::nan("")};
    EXPECT_THROW(WriteGlyphCharString(builder, 0, codes, 1, points, 2), Common::Exception);
    EXPECT_EQ(4, builder.m_bbox[0]);
    EXPECT_EQ(99999999, builder.m_bbox[1]);
}

}  // namespace
}  // namespace TType
}  // namespace qel
