// An editable overlay over another graphics state: a getter answers the overlay's own value
// when it holds one and asks the base otherwise; a setter stores into the overlay, never into
// the base, and records nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {

// Values without an override are read from the base at each call, not copied up front, so a later
// change in the base shows through until the overlay stores its own. The base therefore has to
// live as long as the overlay is read.
class GStateShadow : public GState {
public:
    // Over `base` (not owned), which may be set later.
    explicit GStateShadow(const GState* base = nullptr) : mp_base(base) {}

    const GState* GetBase() const { return mp_base; }
    // Overrides survive the change of base. With a line width of 3 stored, GetLineWidth still
    // gives 3 over a new base whose width is 1; call ClearOverrides too when the new base should
    // answer everything.
    void SetBase(const GState* base) { mp_base = base; }
    // Clears every override: the base answers everything again.
    void ClearOverrides();
    // The overlay's CTM, or none when the element's own CTM answers.
    const Matrix2D* FindCTM() const { return m_has_ctm ? &m_ctm : nullptr; }

    const Matrix2D& GetTransform() const override;
    // The reference may point into the overlay or into the base, so it should not be held across
    // ClearOverrides or a change to the base.
    const ColorSpace& GetStrokeColorSpace() const override;
    const ColorSpace& GetFillColorSpace() const override;
    double GetFlatness() const override;
    std::int32_t GetLineCap() const override;
    std::int32_t GetLineJoin() const override;
    double GetLineWidth() const override;
    double GetMiterLimit() const override;
    double GetCharSpacing() const override;
    double GetWordSpacing() const override;
    double GetHorizontalScale() const override;
    double GetLeading() const override;
    std::int32_t GetTextRenderMode() const override;
    double GetTextRise() const override;
    std::int32_t GetTextKnockout() const override;
    std::int32_t GetRenderingIntent() const override;
    std::int32_t GetBlendMode() const override;
    double GetFillOpacity() const override;
    double GetStrokeOpacity() const override;
    std::int32_t GetAlphaIsShape() const override;
    bool GetStrokeOverprint() const override;
    bool GetFillOverprint() const override;
    std::int32_t GetOverprintMode() const override;
    bool GetStrokeAdjustment() const override;
    double GetSmoothness() const override;
    SDF::Obj* GetTransfer() const override;
    SDF::Obj* GetBlackGeneration() const override;
    SDF::Obj* GetUndercolorRemoval() const override;
    SDF::Obj* GetHalftone() const override;
    // Colour, pattern and colour space are looked up separately, so one may come from the overlay
    // while another still comes from the base.
    const ColorComponents& GetStrokeColor() const override;
    const PatternColor& GetStrokePattern() const override;
    const ColorComponents& GetFillColor() const override;
    const PatternColor& GetFillPattern() const override;
    // Fills the caller's vector; with an override, its former contents are replaced.
    void GetDashArray(std::vector<double>& dashes) const override;
    double GetDashPhase() const override;
    const Font& GetFont() const override;
    double GetFontSize() const override;
    const std::vector<double>& GetGlyphMetrics() const override;
    // May be null, and the caller does not own the result. An overlay mask is given as a pointer
    // into m_soft_mask, valid until ClearOverrides or the end of the overlay.
    const SoftMask* GetSoftMask() const override;
    // Always the base's.
    const Matrix2D& GetSoftMaskMatrix() const override { return mp_base->GetSoftMaskMatrix(); }

    using GState::SetTransform;
    // Takes back GetTransform from the overlay's CTM, stores the pending transform and applies
    // it to the overlay's CTM (without making that CTM answer).
    void SetTransform(double a, double b, double c, double d, double h, double v) override;
    // The base's pending transform answers again.
    void ResetTransform() override;
    // Needs no base, unlike SetTransform and Concat, which read the base's transform when the
    // overlay has no pending one.
    void SetCTM(const Matrix2D& ctm) override;
    // Makes both matrices the overlay's own: FindCTM gives a matrix from here on, and later
    // changes to the base's CTM no longer show.
    void Concat(const Matrix2D& m) override;
    void Concat(double a, double b, double c, double d, double h, double v) override;
    // Stores the space alone; the colour and pattern getters answer as before.
    void SetStrokeColorSpace(const ColorSpace& value) override { m_stroke_cs = value; }
    void SetFillColorSpace(const ColorSpace& value) override { m_fill_cs = value; }
    // A setter stores the value as given, with no range check, and storing the same value as the
    // base's still creates an override.
    void SetFlatness(double value) override { m_flatness = value; }
    void SetLineCap(std::int32_t value) override { m_line_cap = value; }
    void SetLineJoin(std::int32_t value) override { m_line_join = value; }
    void SetLineWidth(double value) override { m_line_width = value; }
    void SetMiterLimit(double value) override { m_miter_limit = value; }
    void SetCharSpacing(double value) override { m_char_spacing = value; }
    void SetWordSpacing(double value) override { m_word_spacing = value; }
    void SetHorizontalScale(double value) override { m_horizontal_scale = value; }
    void SetLeading(double value) override { m_leading = value; }
    void SetTextRenderMode(std::int32_t value) override { m_text_render_mode = value; }
    void SetTextRise(double value) override { m_text_rise = value; }
    void SetTextKnockout(std::int32_t value) override { m_text_knockout = value; }
    void SetRenderingIntent(std::int32_t value) override { m_rendering_intent = value; }
    void SetBlendMode(std::int32_t value) override { m_blend_mode = value; }
    void SetFillOpacity(double value) override { m_fill_opacity = value; }
    void SetStrokeOpacity(double value) override { m_stroke_opacity = value; }
    void SetAlphaIsShape(std::int32_t value) override { m_alpha_is_shape = value; }
    void SetStrokeOverprint(bool value) override { m_stroke_overprint = value; }
    void SetFillOverprint(bool value) override { m_fill_overprint = value; }
    void SetOverprintMode(std::int32_t value) override { m_overprint_mode = value; }
    void SetStrokeAdjustment(bool value) override { m_stroke_adjustment = value; }
    void SetSmoothness(double value) override { m_smoothness = value; }
    // The pointer is stored and never freed here, so the object has to outlive its use through the
    // overlay. Passing null overrides the base with null; it does not remove the override.
    void SetTransfer(SDF::Obj* value) override { m_transfer = value; }
    void SetBlackGeneration(SDF::Obj* value) override { m_black_generation = value; }
    void SetUndercolorRemoval(SDF::Obj* value) override { m_undercolor_removal = value; }
    void SetHalftone(SDF::Obj* value) override { m_halftone = value; }
    void SetStrokeColor(const ColorComponents& colour) override { m_stroke_color = colour; }
    // Leaves the colour alone, so GetStrokeColor may still give the base's; the overload with a
    // colour sets both.
    void SetStrokePattern(const PatternColor& pattern) override { m_stroke_pattern = pattern; }
    void SetStrokePattern(const PatternColor& pattern, const ColorComponents& colour) override;
    void SetFillColor(const ColorComponents& colour) override { m_fill_color = colour; }
    // As for the stroke, the fill colour is left as it was.
    void SetFillPattern(const PatternColor& pattern) override { m_fill_pattern = pattern; }
    void SetFillPattern(const PatternColor& pattern, const ColorComponents& colour) override;
    // Any array, negative numbers included.
    void SetDash(const std::vector<double>& dashes, double phase) override;
    // Font and size are set as a pair, and there is no setter for the size alone.
    void SetFont(const Font& font, double size) override;
    void SetGlyphMetrics(const std::vector<double>& metrics) override;
    void SetSoftMask(const ISoftMask* mask) override;

    // The base's change list.
    bool IsChanged(std::int32_t code) const override { return mp_base->IsChanged(code); }
    // Nothing: the change list is the base's, which the overlay never changes.
    void ClearChangeList() override {}

private:
    // The CTM the overlay's transform operations start from.
    Matrix2D CurrentCTM() const;

    // Not owned and may be null until SetBase is called.
    const GState* mp_base;
    // True after SetTransform, SetCTM or Concat, and false again after ResetTransform or
    // ClearOverrides. While false, m_pending is not read.
    bool m_has_pending = false;
    Matrix2D m_pending;
    // Set by SetCTM and Concat but not by SetTransform; cleared only by ClearOverrides. It decides
    // whether FindCTM gives a matrix.
    bool m_has_ctm = false;
    // Can hold a result of SetTransform while m_has_ctm is false; CurrentCTM then uses it only
    // when the base is not a GStateImpl.
    Matrix2D m_ctm;
    // From here on an empty optional means that the base answers. A new attribute needs its
    // optional, a getter that falls back to the base, a setter, and a reset in ClearOverrides.
    std::optional<ColorSpace> m_stroke_cs;
    std::optional<ColorSpace> m_fill_cs;
    std::optional<double> m_flatness;
    std::optional<std::int32_t> m_line_cap;
    std::optional<std::int32_t> m_line_join;
    std::optional<double> m_line_width;
    std::optional<double> m_miter_limit;
    std::optional<double> m_char_spacing;
    std::optional<double> m_word_spacing;
    std::optional<double> m_horizontal_scale;
    std::optional<double> m_leading;
    std::optional<std::int32_t> m_text_render_mode;
    std::optional<double> m_text_rise;
    std::optional<std::int32_t> m_text_knockout;
    std::optional<std::int32_t> m_rendering_intent;
    std::optional<std::int32_t> m_blend_mode;
    std::optional<double> m_fill_opacity;
    std::optional<double> m_stroke_opacity;
    std::optional<std::int32_t> m_alpha_is_shape;
    // Test these with has_value or as a condition for presence, and dereference them for the
    // value; the two are easily confused for a bool.
    std::optional<bool> m_stroke_overprint;
    std::optional<bool> m_fill_overprint;
    std::optional<std::int32_t> m_overprint_mode;
    std::optional<bool> m_stroke_adjustment;
    std::optional<double> m_smoothness;
    // These have three states: empty asks the base, null answers null, and a pointer answers
    // itself.
    std::optional<SDF::Obj*> m_transfer;
    std::optional<SDF::Obj*> m_black_generation;
    std::optional<SDF::Obj*> m_undercolor_removal;
    std::optional<SDF::Obj*> m_halftone;
    std::optional<ColorComponents> m_stroke_color;
    std::optional<PatternColor> m_stroke_pattern;
    std::optional<ColorComponents> m_fill_color;
    std::optional<PatternColor> m_fill_pattern;
    std::optional<std::vector<double>> m_dashes;
    // Has meaning only while m_dashes holds a value; SetDash writes both.
    double m_dash_phase = 0;
    std::optional<Font> m_font;
    // Has meaning only while m_font holds a value; SetFont writes both.
    double m_font_size = 0;
    // When filled, holds 0, 2 or 6 numbers, as SetGlyphMetrics stores other lengths as an empty
    // list.
    std::optional<std::vector<double>> m_glyph_metrics;
    // A filled optional whose mask has no SDF object means "no soft mask", which differs from an
    // empty optional.
    std::optional<SoftMask> m_soft_mask;
};

}  // namespace PDF
}  // namespace qel
