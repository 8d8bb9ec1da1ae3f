#include "TType/CharString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "TType/CFFBuilderStandIn.h"

namespace qel {
namespace TType {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Data(Filters::MemoryFilter& filter) {
    std::unique_ptr<Filters::Filter> input = filter.CreateInputIterator();
    Filters::FilterReader reader(input.get());
    Bytes bytes;
    for (int byte = reader.Get(); byte != -1; byte = reader.Get()) {
        bytes.push_back(static_cast<std::uint8_t>(byte));
    }
    return bytes;
}

TEST(CFFBuilderWriteNumber, TypeTwoOperandForms) {
    struct Case {
        double number;
        Bytes bytes;
    };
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
        {500.5, {255, 0x01, 0xF4, 0x80, 0x00}},
        {-0.25, {255, 0xFF, 0xFF, 0xC0, 0x00}},
        // 40000 = 2 * 16384 + 7232.
        {40000, {141, 28, 0x40, 0x00, 12, 24, 28, 0x1C, 0x40, 12, 10}},
        {32768, {141, 28, 0x40, 0x00, 12, 24}},
        {40000.5,
         {141, 28, 0x40, 0x00, 12, 24, 28, 0x1C, 0x40, 12, 10, 255, 0, 0, 0x80, 0, 12, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CFFBuilder builder;
        Filters::FilterWriter writer(&builder.m_charstrings);
        builder.mp_writer = &writer;
        builder.WriteNumber(c.number);
        writer.Flush();
        EXPECT_EQ(c.bytes, Data(builder.m_charstrings));
    }
}

TEST(CFFBuilderWriteNumber, RoundsToThePrecisionWhenAsked) {
    CFFBuilder builder;
    Filters::FilterWriter writer(&builder.m_charstrings);
    builder.mp_writer = &writer;
    builder.m_rounding = true;
    builder.WriteNumber(500.5);
    builder.WriteNumber(12.4);
    writer.Flush();
    // 501 (halves round away from zero), then 12.
    EXPECT_EQ((Bytes{248, 137, 151}), Data(builder.m_charstrings));
}

TEST(WriteGlyphCharString, RelativePointsWithYTurnedOver) {
    CFFBuilder builder;
    builder.m_scale = 2;
    const std::uint8_t codes[] = {1, 2, 6};
    const double points[] = {10, 20, 30, 20};
    WriteGlyphCharString(builder, 0, codes, 3, points, 4);
    // Width 0 * 2 + 0.5; then 20 -40 rmoveto, 40 0 rlineto; the close-path writes nothing.
    EXPECT_EQ((Bytes{255, 0, 0, 0x80, 0, 159, 99, 21, 179, 139, 5, 14}),
              Data(builder.m_charstrings));
    EXPECT_EQ((std::vector<std::uint32_t>{12}), builder.m_charstring_ends);
    EXPECT_EQ(1u, builder.m_glyph_count);
    EXPECT_EQ(10, builder.m_font_bbox[0]);
    EXPECT_EQ(-20, builder.m_font_bbox[1]);
    EXPECT_EQ(30, builder.m_font_bbox[2]);
    EXPECT_EQ(-20, builder.m_font_bbox[3]);
    EXPECT_EQ(nullptr, builder.mp_writer);
}

TEST(WriteGlyphCharString, CurvesEmptyOutlinesAndGlyphsOneAfterAnother) {
    CFFBuilder builder;
    // An empty outline: the width and endchar alone (500 * 1 + 0.5).
    WriteGlyphCharString(builder, 500, nullptr, 0, nullptr, 0);
    const std::uint8_t codes[] = {1, 3, 4, 5};
    const double points[] = {0, 0, 1, 2, 3, 4, 5, 6};
    WriteGlyphCharString(builder, 0, codes, 4, points, 8);
    EXPECT_EQ((Bytes{255, 0x01, 0xF4, 0x80, 0x00, 14,
                     // 0.5; 0 0 rmoveto; 1 -2 2 -2 2 -2 rrcurveto; the other codes: nothing.
                     255, 0, 0, 0x80, 0, 139, 139, 21, 140, 137, 141, 137, 141, 137, 8, 14}),
              Data(builder.m_charstrings));
    EXPECT_EQ((std::vector<std::uint32_t>{6, 22}), builder.m_charstring_ends);
    EXPECT_EQ(2u, builder.m_glyph_count);
    EXPECT_EQ(-6, builder.m_font_bbox[1]);
}

TEST(WriteGlyphCharString, TooFewPointsRaiseAndAppendNothing) {
    CFFBuilder builder;
    const std::uint8_t codes[] = {1, 2};
    const double points[] = {1, 2, 3};
    try {
        WriteGlyphCharString(builder, 100, codes, 2, points, 3);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.GetMessage()).find("fewer points than its codes take"));
    }
    EXPECT_EQ(0u, builder.m_charstrings.Count());
    EXPECT_TRUE(builder.m_charstring_ends.empty());
    EXPECT_EQ(0u, builder.m_glyph_count);
    EXPECT_TRUE(std::isinf(builder.m_font_bbox[0]));
}

TEST(WriteGlyphCharString, NaNPointsLeaveTheBoxAlone) {
    CFFBuilder builder;
    const std::uint8_t codes[] = {1};
    const double points[] = {4, std::nan("")};
    EXPECT_THROW(WriteGlyphCharString(builder, 0, codes, 1, points, 2), Common::Exception);
    EXPECT_EQ(4, builder.m_font_bbox[0]);
    EXPECT_TRUE(std::isinf(builder.m_font_bbox[1]));
}

}  // namespace
}  // namespace TType
}  // namespace qel
