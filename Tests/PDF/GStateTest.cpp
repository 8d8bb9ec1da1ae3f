// The graphics-state value, its change list and its overlay.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PDF/Content/GStateImpl.h"
#include "PDF/Content/GStateShadow.h"

namespace qel {
namespace PDF {
namespace {

// The change list, most recently first-changed code first.
std::vector<std::int32_t> Changes(const GStateImpl& gstate) {
    std::vector<std::int32_t> codes;
    // FirstChange gives the code added last and NextChange the one added before it, so the vector
    // runs from newest to oldest. GState::e_null ends the list; a state without changes gives it
    // at once and the vector stays empty.
    for (std::int32_t code = gstate.FirstChange(); code != GState::e_null;
         code = gstate.NextChange(code)) {
        codes.push_back(code);
    }
    return codes;
}

// Equality is what Matrix2D::NotEqual makes of it; a failure prints the actual matrix only.
void ExpectMatrix(const Matrix2D& expected, const Matrix2D& actual) {
    EXPECT_FALSE(expected.NotEqual(actual)) << actual.ToString();
}

TEST(GStateTest, NewStateHasTheDefaultsAndNoChanges) {
    const GStateImpl gstate;
    EXPECT_EQ(1, gstate.GetLineWidth());
    EXPECT_EQ(10, gstate.GetMiterLimit());
    EXPECT_EQ(1, gstate.GetFlatness());
    EXPECT_EQ(100, gstate.GetHorizontalScale());
    EXPECT_EQ(0.1, gstate.GetSmoothness());
    EXPECT_EQ(1, gstate.GetRenderingIntent());
    EXPECT_EQ(1, gstate.GetBlendMode());
    EXPECT_EQ(1, gstate.GetFillOpacity());
    EXPECT_EQ(1, gstate.GetStrokeOpacity());
    EXPECT_EQ(1, gstate.GetTextKnockout());
    EXPECT_EQ(ColorSpace::e_device_gray, gstate.GetFillColorSpace().GetType());
    EXPECT_EQ(ColorSpace::e_device_gray, gstate.GetStrokeColorSpace().GetType());
    EXPECT_TRUE(gstate.GetFillColor().IsEqual(ColorComponents(0, 0, 0, 0)));
    EXPECT_EQ(PatternColor::e_null, gstate.GetFillPattern().GetType());
    EXPECT_EQ(-1, gstate.GetFillPattern().GetDisplayListId());
    EXPECT_EQ(nullptr, gstate.GetSoftMask());
    EXPECT_TRUE(gstate.GetSoftMaskMatrix().IsZero());
    // The flag of each code is asked for by number, apart from the list walked below, so a flag
    // set without a list entry would show too.
    for (std::int32_t code = 0; code <= 36; ++code) {
        EXPECT_FALSE(gstate.IsChanged(code)) << code;
    }
    EXPECT_TRUE(Changes(gstate).empty());
}

TEST(GStateTest, ChangeListHoldsEachCodeOnceInOrderOfFirstChange) {
    GStateImpl gstate;
    gstate.SetLineWidth(2);
    gstate.SetLineCap(1);
    gstate.SetLineWidth(3);
    // Line width is code 6 and line cap code 7. The second SetLineWidth stores 3 but neither adds
    // another 6 nor moves the first one to the front.
    EXPECT_EQ((std::vector<std::int32_t>{7, 6}), Changes(gstate));
    // A colour space records the space and its colour.
    gstate.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
    EXPECT_EQ((std::vector<std::int32_t>{5, 4, 7, 6}), Changes(gstate));
    // Copies carry the list; clearing keeps the values.
    const GStateImpl copy(gstate);
    // The copy was taken before this call and must keep its own four codes, so clearing one state
    // may not reach into the list of another.
    gstate.ClearChangeList();
    EXPECT_TRUE(Changes(gstate).empty());
    EXPECT_EQ(3, gstate.GetLineWidth());
    EXPECT_EQ(4u, Changes(copy).size());
}

TEST(GStateTest, TransformsComposeAndPlacementDoesNotAccumulate) {
    GStateImpl gstate;
    const Matrix2D ctm0(2, 0, 0, 2, 5, 5);
    gstate.SetCTM(ctm0);
    // SetCTM places the base matrix without recording a transform; only what is composed on top of
    // it counts as a change.
    EXPECT_FALSE(gstate.IsChanged(GState::e_transform));
    const Matrix2D m1(1, 0, 0, 1, 10, 20);
    const Matrix2D m2(3, 0, 0, 3, 0, 0);
    // Concat works on the current CTM with the new matrix applied first: the origin goes to (10,
    // 20) under m1 and then to (2 × 10 + 5, 2 × 20 + 5) = (25, 45) under ctm0.
    gstate.Concat(m1);
    ExpectMatrix(Matrix2D::Product(ctm0, m1), gstate.GetCTM());
    // SetTransform starts again from ctm0 and drops m1: the scale is 2 × 3 = 6 and the offset is
    // back at (5, 5).
    gstate.SetTransform(m2);
    ExpectMatrix(Matrix2D::Product(ctm0, m2), gstate.GetCTM());
    ExpectMatrix(m2, gstate.GetTransform());
    // Setting the same transform twice must leave the scale at 6; composing with the current CTM
    // instead would give 18.
    gstate.SetTransform(m2);
    ExpectMatrix(Matrix2D::Product(ctm0, m2), gstate.GetCTM());
    // After the list is cleared the pending transform is the identity; the CTM stays.
    gstate.ClearChangeList();
    EXPECT_TRUE(gstate.GetTransform().IsIdentity());
    ExpectMatrix(Matrix2D::Product(ctm0, m2), gstate.GetCTM());
}

TEST(GStateTest, DashesGlyphMetricsAndColourLock) {
    GStateImpl gstate;
    // One negative length refuses the whole array, and nothing is recorded.
    gstate.SetDash({3, -1}, 0);
    EXPECT_FALSE(gstate.IsChanged(GState::e_dash_pattern));
    gstate.SetDash({3, 1}, 2);
    GStateImpl copy(gstate);
    gstate.SetDash({}, 0);
    EXPECT_TRUE(gstate.IsChanged(GState::e_dash_pattern));
    // The 9 is there to be removed: GetDashArray has to replace what the vector holds, even when
    // the dash array is empty.
    std::vector<double> dashes{9};
    gstate.GetDashArray(dashes);
    EXPECT_TRUE(dashes.empty());
    // The copy keeps the array it shared.
    copy.GetDashArray(dashes);
    EXPECT_EQ((std::vector<double>{3, 1}), dashes);
    EXPECT_EQ(2, copy.GetDashPhase());

    // Four numbers are recorded as a change but read back as no metrics; six are kept.
    gstate.SetGlyphMetrics({1, 2, 3, 4});
    EXPECT_TRUE(gstate.IsChanged(GState::e_glyph_metrics));
    EXPECT_TRUE(gstate.GetGlyphMetrics().empty());
    gstate.SetGlyphMetrics({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(6u, gstate.GetGlyphMetrics().size());

    // The list is emptied first, so that a code found at the end could come only from the setters
    // called under the lock.
    gstate.ClearChangeList();
    gstate.SetColorLock(true);
    gstate.SetFillColor(ColorComponents(1, 0, 0, 0));
    gstate.SetRenderingIntent(3);
    gstate.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
    EXPECT_EQ(0, gstate.GetFillColor().GetAt(0));
    EXPECT_EQ(1, gstate.GetRenderingIntent());
    EXPECT_EQ(ColorSpace::e_device_gray, gstate.GetFillColorSpace().GetType());
    EXPECT_TRUE(Changes(gstate).empty());
}

TEST(GStateTest, PackedColours) {
    const ColorSpace rgb = ColorSpace::CreateDeviceRGB();
    GStateImpl gstate;
    // The packed value is alpha, red, green, blue from the top byte down. Opaque black matches the
    // default colour, so the state stays in DeviceGray although rgb is passed, and an opacity of 1
    // is not recorded as a change.
    gstate.SetStrokeColorARGB(0xFF000000u, rgb);
    EXPECT_EQ(ColorSpace::e_device_gray, gstate.GetStrokeColorSpace().GetType());
    EXPECT_EQ(0, gstate.GetStrokeColor().GetAt(0));
    EXPECT_EQ(1, gstate.GetStrokeOpacity());
    EXPECT_FALSE(gstate.IsChanged(GState::e_stroke_opacity));
    gstate.SetStrokeColorARGB(0x80FF0000u, rgb);
    EXPECT_EQ(ColorSpace::e_device_rgb, gstate.GetStrokeColorSpace().GetType());
    EXPECT_TRUE(gstate.GetStrokeColor().IsEqual(ColorComponents(1, 0, 0, 0)));
    // The alpha byte 0x80 is 128, and times 1/255 it gives an opacity of about 0.502.
    EXPECT_DOUBLE_EQ(128 * 0.00392156862745098, gstate.GetStrokeOpacity());
    gstate.SetFillColorARGB(0x4000FF00u, rgb);
    EXPECT_TRUE(gstate.GetFillColor().IsEqual(ColorComponents(0, 1, 0, 0)));
    EXPECT_DOUBLE_EQ(64 * 0.00392156862745098, gstate.GetFillOpacity());
}

TEST(GStateTest, OverlayAnswersOverItsBaseAndRecordsNothing) {
    GStateImpl base;
    base.SetCTM(Matrix2D(1, 0, 0, 1, 5, 0));
    // The overlay reads through the address it is given, so the base has to outlive it.
    GStateShadow shadow(&base);
    EXPECT_FALSE(shadow.IsImplementation());
    shadow.SetLineWidth(3);
    // The overlay keeps the array as given, including the negative length that GStateImpl refuses.
    shadow.SetDash({1, -1}, 0);
    shadow.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
    EXPECT_EQ(3, shadow.GetLineWidth());
    EXPECT_EQ(1, base.GetLineWidth());
    EXPECT_FALSE(base.IsChanged(GState::e_line_width));
    // An override is not a change: the overlay answers 3 for the width, yet the flag stays clear
    // in both objects.
    EXPECT_FALSE(shadow.IsChanged(GState::e_line_width));
    std::vector<double> dashes;
    shadow.GetDashArray(dashes);
    EXPECT_EQ((std::vector<double>{1, -1}), dashes);
    // The colour is not reset with the space.
    EXPECT_EQ(ColorSpace::e_device_rgb, shadow.GetFillColorSpace().GetType());
    // Equal addresses show that a value without an override is the base's own object and not a
    // copy.
    EXPECT_EQ(&base.GetFillColor(), &shadow.GetFillColor());
    EXPECT_EQ(nullptr, shadow.FindCTM());
    // The first Concat starts from the base's CTM and keeps the result in the overlay: scaling by
    // 2 before the shift by 5 gives (2, 0, 0, 2, 5, 0), while the base keeps its scale of 1.
    shadow.Concat(Matrix2D(2, 0, 0, 2, 0, 0));
    ASSERT_NE(nullptr, shadow.FindCTM());
    ExpectMatrix(Matrix2D(2, 0, 0, 2, 5, 0), *shadow.FindCTM());
    ExpectMatrix(Matrix2D(1, 0, 0, 1, 5, 0), base.GetCTM());
    shadow.ClearOverrides();
    EXPECT_EQ(1, shadow.GetLineWidth());
    EXPECT_EQ(nullptr, shadow.FindCTM());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
