#include "PDF/ElementRoutines.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace PDF
}  // namespace qel
