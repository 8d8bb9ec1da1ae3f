/*
 * Checks two things about single elements: how far a text position adjustment moves a point, and
 * whether an element clips or paints. The elements come straight from ElementBuilderImpl, which is
 * itself passed as the element under test. Reset comes first, then the state or flags the case
 * depends on.
 */
#include "PDF/Content/ElementRoutines.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "PDF/Content/ElementBuilderImpl.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

TEST(ElementRoutines, PositionAdjustmentMovesAgainstItsSign) {
    ElementBuilderImpl text;
    text.Reset();
    text.GetGStateImpl().SetFont(Font(), 12);
    SDF::Str run(reinterpret_cast<const std::uint8_t*>("a"), 1);
    text.MakeTextRun(&run);
    text.SetPosAdjustment(0);
    double x = 100;
    double y = 50;
    ApplyTextPosAdjustment(text, x, y, *text.GetGState(), true, 1);
    EXPECT_EQ(100, x);
    // The move is minus the adjustment, divided by 1000, times the font size: 250 / 1000 * 12 = 3,
    // so x goes from 100 to 103. With a horizontal scale of 0.5 it is 1.5, giving 104.5.
    text.SetPosAdjustment(-250);
    ApplyTextPosAdjustment(text, x, y, *text.GetGState(), true, 1);
    EXPECT_DOUBLE_EQ(103, x);
    EXPECT_EQ(50, y);
    ApplyTextPosAdjustment(text, x, y, *text.GetGState(), true, 0.5);
    EXPECT_DOUBLE_EQ(104.5, x);
    // Vertical writing moves y, without the horizontal scale.
    ApplyTextPosAdjustment(text, x, y, *text.GetGState(), false, 0.5);
    EXPECT_DOUBLE_EQ(104.5, x);
    EXPECT_DOUBLE_EQ(53, y);
}

TEST(ElementRoutines, ClippingAndPaintingByKindFlagsAndRenderingMode) {
    SDF::Str run(reinterpret_cast<const std::uint8_t*>("a"), 1);
    for (int mode = 0; mode <= 7; ++mode) {
        SCOPED_TRACE(mode);
        ElementBuilderImpl text;
        text.Reset();
        text.GetGStateImpl().SetTextRenderMode(mode);
        text.MakeTextRun(&run);
        // Modes 4 to 7 add the glyphs to the clipping path. Mode 3 draws nothing and mode 7 only
        // clips, so these two do not paint.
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
        ElementBuilderImpl path;
        path.Reset();
        path.MakeRect(0, 0, 1, 1);
        path.SetStrokeFlag(c.stroked);
        path.SetFillFlag(c.filled);
        path.SetClipFlag(c.clipping);
        EXPECT_EQ(c.clipping, IsClippingElement(path));
        // A path paints if it is stroked or filled; the clip flag alone does not count as
        // painting.
        EXPECT_EQ(c.stroked || c.filled, IsPaintingElement(path));
    }
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(
        TestSupport::MakePdf({{1, "<< /Type /Catalog >>"},
                              {2, "<< /Subtype /Image /Length 0 >>\nstream\n\nendstream"},
                              {3, "<< /Subtype /Form /Length 0 >>\nstream\n\nendstream"}},
                             "/Root 1 0 R"),
        false);
    ElementBuilderImpl element;
    element.Reset();
    for (std::uint32_t number : {2u, 3u}) {
        element.PrepareNewElement();
        element.InitXObject(doc->GetEntryOrNull(number));
        EXPECT_FALSE(IsClippingElement(element));
        EXPECT_TRUE(IsPaintingElement(element));
    }
    // A pure state change such as a save neither clips nor paints.
    element.PrepareNewElement();
    element.PushGState();
    EXPECT_FALSE(IsClippingElement(element));
    EXPECT_FALSE(IsPaintingElement(element));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
