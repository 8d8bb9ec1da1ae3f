#include "PDF/ElementRoutines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/Exception.h"

namespace qel {
namespace PDF {
namespace {

TEST(ElementRoutines, PositionAdjustmentMovesAgainstItsSign) {
    Element text(Element::e_text);
    GState gstate;
    gstate.SetFontSize(12);
    double x = 100;
    double y = 50;
    ApplyTextPosAdjustment(text, x, y, gstate, true, 1);
    EXPECT_EQ(100, x);
    text.SetPosAdjustment(-250);
    ApplyTextPosAdjustment(text, x, y, gstate, true, 1);
    EXPECT_DOUBLE_EQ(103, x);
    EXPECT_EQ(50, y);
    ApplyTextPosAdjustment(text, x, y, gstate, true, 0.5);
    EXPECT_DOUBLE_EQ(104.5, x);
    // Vertical writing moves y, without the horizontal scale.
    ApplyTextPosAdjustment(text, x, y, gstate, false, 0.5);
    EXPECT_DOUBLE_EQ(104.5, x);
    EXPECT_DOUBLE_EQ(53, y);
}

TEST(ElementRoutines, ClippingAndPaintingByKindFlagsAndRenderingMode) {
    for (int mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        Element text(Element::e_text);
        text.GetGState().SetTextRenderMode(static_cast<GState::TextRenderingMode>(mode));
        EXPECT_EQ(mode >= 4, IsClippingElement(text));
        EXPECT_EQ(mode != 3 && mode != 7, IsPaintingElement(text));
    }
    struct Case {
        bool stroked;
        bool filled;
        bool clipping;
    };
    for (const Case& c : {Case{false, false, false}, Case{true, false, false},
                          Case{false, true, true}, Case{false, false, true}}) {
        Element path(Element::e_path);
        path.SetPathFlags(c.stroked, c.filled, c.clipping);
        EXPECT_EQ(c.clipping, IsClippingElement(path));
        EXPECT_EQ(c.stroked || c.filled, IsPaintingElement(path));
    }
    for (int kind = 0; kind <= 14; ++kind) {
        if (kind == Element::e_path || kind == Element::e_text) {
            continue;
        }
        SCOPED_TRACE(kind);
        const Element element(static_cast<Element::Type>(kind));
        EXPECT_FALSE(IsClippingElement(element));
        EXPECT_EQ(kind >= 6 && kind <= 9, IsPaintingElement(element));
    }
}

TEST(ElementRoutines, TextStringMapsEveryCodeOfTheRun) {
    const std::vector<std::uint8_t> two_byte_codes(256, 2);
    Element text(Element::e_text);
    text.SetTextRun(std::string("\x00\x41\x30\x42\x00\x07", 6), {{}, {}, {}},
                    two_byte_codes.data());
    // 0x3042 maps to two units, 0x0007 to none.
    text.SetFont(TextFont({{0x41, {u'A'}}, {0x3042, {0x3042, 0x3099}}}));
    const UString result = GetTextString(text);
    ASSERT_EQ(3u, result.GetLength());
    EXPECT_EQ(u'A', result.GetAt(0));
    EXPECT_EQ(0x3042, result.GetAt(1));
    EXPECT_EQ(0x3099, result.GetAt(2));

    Element without_font(Element::e_text);
    try {
        GetTextString(without_font);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Bad font", e.GetMessage());
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
