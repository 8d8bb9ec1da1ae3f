// The graphics-state value that elements and the writer keep: every attribute with its
// default, and the change list in the order of first change.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {

class GStateImpl final : public GState {
public:
    // The defaults: identity matrices, DeviceGray colour spaces with black, line width 1,
    // flatness 1, miter limit 10, horizontal scaling 100, rendering intent 1, text knockout 1,
    // blend mode 1 (Normal), both alphas 1, smoothness 0.1, an empty change list.
    GStateImpl();
    // Copies every attribute, the colour lock and the change list; the dash array is shared.
    GStateImpl(const GStateImpl& other) = default;
    GStateImpl& operator=(const GStateImpl& other) = default;

    // Empties both colour spaces and the font and drops the dash array and the glyph metrics
    // (before the state is parked for reuse); the other values stay.
    void ReleaseResources();

    // The full transformation matrix.
    const Matrix2D& GetCTM() const { return m_ctm; }
    // The pending transform becomes the identity without recording a change (a new element
    // begins).
    void StartPendingTransform() { m_pending = Matrix2D(); }
    // Records a change of `code` (the text reader's TJ position adjustments, code 22).
    void RecordChange(std::int32_t code);
    // The colour lock of a d1 glyph description: while set, the colour-space, colour, pattern
    // and rendering-intent setters do nothing.
    void SetColorLock(bool locked) { m_color_lock = locked; }
    bool IsColorLocked() const { return m_color_lock; }
    // The first code of the change list, 37 when it is empty; the code after `code`, 37
    // after the last.
    std::int32_t FirstChange() const { return m_head; }
    std::int32_t NextChange(std::int32_t code) const { return m_links[code]; }
    // The soft-mask matrix (the CTM at the time /SMask was applied).
    void SetSoftMaskMatrix(const Matrix2D& matrix) { m_soft_mask_matrix = matrix; }

    const Matrix2D& GetTransform() const override;
    const ColorSpace& GetStrokeColorSpace() const override { return m_stroke_cs; }
    const ColorSpace& GetFillColorSpace() const override { return m_fill_cs; }
    const ColorComponents& GetStrokeColor() const override { return m_stroke_color; }
    const PatternColor& GetStrokePattern() const override { return m_stroke_pattern; }
    const ColorComponents& GetFillColor() const override { return m_fill_color; }
    const PatternColor& GetFillPattern() const override { return m_fill_pattern; }
    double GetFlatness() const override { return m_flatness; }
    std::int32_t GetLineCap() const override { return m_line_cap; }
    std::int32_t GetLineJoin() const override { return m_line_join; }
    double GetLineWidth() const override { return m_line_width; }
    double GetMiterLimit() const override { return m_miter_limit; }
    void GetDashArray(std::vector<double>& dashes) const override;
    double GetDashPhase() const override { return m_dash_phase; }
    double GetCharSpacing() const override { return m_char_spacing; }
    double GetWordSpacing() const override { return m_word_spacing; }
    double GetHorizontalScale() const override { return m_horizontal_scale; }
    double GetLeading() const override { return m_leading; }
    const Font& GetFont() const override { return m_font; }
    double GetFontSize() const override { return m_font_size; }
    std::int32_t GetTextRenderMode() const override { return m_text_render_mode; }
    double GetTextRise() const override { return m_text_rise; }
    std::int32_t GetTextKnockout() const override { return m_text_knockout; }
    std::int32_t GetRenderingIntent() const override { return m_rendering_intent; }
    const std::vector<double>& GetGlyphMetrics() const override { return m_glyph_metrics; }
    std::int32_t GetBlendMode() const override { return m_blend_mode; }
    double GetFillOpacity() const override { return m_fill_opacity; }
    double GetStrokeOpacity() const override { return m_stroke_opacity; }
    std::int32_t GetAlphaIsShape() const override { return m_alpha_is_shape; }
    const SoftMask* GetSoftMask() const override;
    const Matrix2D& GetSoftMaskMatrix() const override { return m_soft_mask_matrix; }
    bool GetStrokeOverprint() const override { return m_stroke_overprint; }
    bool GetFillOverprint() const override { return m_fill_overprint; }
    std::int32_t GetOverprintMode() const override { return m_overprint_mode; }
    bool GetStrokeAdjustment() const override { return m_stroke_adjustment; }
    double GetSmoothness() const override { return m_smoothness; }
    SDF::Obj* GetTransfer() const override { return mp_transfer; }
    SDF::Obj* GetBlackGeneration() const override { return mp_black_generation; }
    SDF::Obj* GetUndercolorRemoval() const override { return mp_undercolor_removal; }
    SDF::Obj* GetHalftone() const override { return mp_halftone; }

    using GState::SetTransform;
    void SetTransform(double a, double b, double c, double d, double h, double v) override;
    void ResetTransform() override;
    void SetCTM(const Matrix2D& ctm) override { m_ctm = ctm; }
    void Concat(const Matrix2D& m) override;
    void Concat(double a, double b, double c, double d, double h, double v) override;
    void SetStrokeColorSpace(const ColorSpace& space) override;
    void SetFillColorSpace(const ColorSpace& space) override;
    void SetStrokeColor(const ColorComponents& colour) override;
    void SetStrokePattern(const PatternColor& pattern) override;
    void SetStrokePattern(const PatternColor& pattern, const ColorComponents& colour) override;
    void SetFillColor(const ColorComponents& colour) override;
    void SetFillPattern(const PatternColor& pattern) override;
    void SetFillPattern(const PatternColor& pattern, const ColorComponents& colour) override;
    void SetFlatness(double flatness) override;
    void SetLineCap(std::int32_t cap) override;
    void SetLineJoin(std::int32_t join) override;
    void SetLineWidth(double width) override;
    void SetMiterLimit(double limit) override;
    // Nothing, and nothing recorded, when an element is negative beyond one unit in the last
    // place of its magnitude.
    void SetDash(const std::vector<double>& dashes, double phase) override;
    void SetCharSpacing(double spacing) override;
    void SetWordSpacing(double spacing) override;
    void SetHorizontalScale(double scale) override;
    void SetLeading(double leading) override;
    void SetFont(const Font& font, double size) override;
    void SetTextRenderMode(std::int32_t mode) override;
    void SetTextRise(double rise) override;
    void SetTextKnockout(std::int32_t knockout) override;
    void SetRenderingIntent(std::int32_t intent) override;
    void SetGlyphMetrics(const std::vector<double>& metrics) override;
    void SetBlendMode(std::int32_t mode) override;
    void SetFillOpacity(double alpha) override;
    void SetStrokeOpacity(double alpha) override;
    void SetAlphaIsShape(std::int32_t alpha_is_shape) override;
    // Also sets the soft-mask matrix to all zeros.
    void SetSoftMask(const ISoftMask* mask) override;
    void SetStrokeOverprint(bool overprint) override;
    void SetFillOverprint(bool overprint) override;
    void SetOverprintMode(std::int32_t mode) override;
    void SetStrokeAdjustment(bool adjust) override;
    void SetSmoothness(double smoothness) override;
    void SetBlackGeneration(SDF::Obj* function) override;
    void SetUndercolorRemoval(SDF::Obj* function) override;
    void SetTransfer(SDF::Obj* function) override;
    void SetHalftone(SDF::Obj* halftone) override;

    bool IsChanged(std::int32_t code) const override {
        return code >= 0 && code < e_null && m_links[code] != kNotListed;
    }
    void ClearChangeList() override;
    bool IsImplementation() const override { return true; }

private:
    // A link of a code that is not in the list.
    static constexpr std::uint8_t kNotListed = 38;

    Matrix2D m_ctm;
    // Reset by GetTransform when code 0 is not listed.
    mutable Matrix2D m_pending;
    std::int32_t m_rendering_intent = 1;
    ColorSpace m_stroke_cs;
    ColorComponents m_stroke_color{0, 0, 0, 0};
    PatternColor m_stroke_pattern;
    ColorSpace m_fill_cs;
    ColorComponents m_fill_color{0, 0, 0, 0};
    PatternColor m_fill_pattern;
    double m_line_width = 1.0;
    std::int32_t m_line_cap = 0;
    std::int32_t m_line_join = 0;
    double m_flatness = 1.0;
    double m_miter_limit = 10.0;
    std::shared_ptr<const std::vector<double>> mp_dashes;
    double m_dash_phase = 0;
    std::vector<double> m_glyph_metrics;
    double m_char_spacing = 0;
    double m_word_spacing = 0;
    double m_horizontal_scale = 100;
    double m_leading = 0;
    Font m_font;
    double m_font_size = 0;
    std::int32_t m_text_render_mode = 0;
    double m_text_rise = 0;
    std::int32_t m_text_knockout = 1;
    std::int32_t m_blend_mode = 1;
    double m_fill_opacity = 1.0;
    double m_stroke_opacity = 1.0;
    std::int32_t m_alpha_is_shape = 0;
    SoftMask m_soft_mask;
    Matrix2D m_soft_mask_matrix{0, 0, 0, 0, 0, 0};
    double m_smoothness = 0.1;
    bool m_stroke_adjustment = false;
    bool m_stroke_overprint = false;
    bool m_fill_overprint = false;
    std::int32_t m_overprint_mode = 0;
    SDF::Obj* mp_transfer = nullptr;
    SDF::Obj* mp_black_generation = nullptr;
    SDF::Obj* mp_undercolor_removal = nullptr;
    SDF::Obj* mp_halftone = nullptr;
    bool m_color_lock = false;
    std::uint8_t m_links[37];
    std::uint8_t m_head = 37;
};

}  // namespace PDF
}  // namespace qel
