/*
 * Getters answer from the overlay when an optional holds a value or a flag is set, and otherwise
 * pass the call on to mp_base. The test is for presence, so a stored zero, false or null pointer
 * still hides the base's value. The pending transform and the CTM are plain matrices with a flag
 * each; SetTransform, SetCTM and Concat write both, and SetTransform and Concat start from the
 * base's matrices while the overlay has none. A getter without an override needs a base that is
 * not null, so SetBase has to come before such a read.
 */
#include "PDF/Content/GStateShadow.h"

#include "PDF/Content/GStateImpl.h"

namespace qel {
namespace PDF {

// Keeps mp_base, so the overlay can be used again over the same base. References and pointers that
// getters gave into the overlay's optionals end here.
void GStateShadow::ClearOverrides() {
    m_has_pending = false;
    m_pending = Matrix2D();
    m_has_ctm = false;
    m_ctm = Matrix2D();
    m_stroke_cs.reset();
    m_fill_cs.reset();
    m_flatness.reset();
    m_line_cap.reset();
    m_line_join.reset();
    m_line_width.reset();
    m_miter_limit.reset();
    m_char_spacing.reset();
    m_word_spacing.reset();
    m_horizontal_scale.reset();
    m_leading.reset();
    m_text_render_mode.reset();
    m_text_rise.reset();
    m_text_knockout.reset();
    m_rendering_intent.reset();
    m_blend_mode.reset();
    m_fill_opacity.reset();
    m_stroke_opacity.reset();
    m_alpha_is_shape.reset();
    m_stroke_overprint.reset();
    m_fill_overprint.reset();
    m_overprint_mode.reset();
    m_stroke_adjustment.reset();
    m_smoothness.reset();
    m_transfer.reset();
    m_black_generation.reset();
    m_undercolor_removal.reset();
    m_halftone.reset();
    m_stroke_color.reset();
    m_stroke_pattern.reset();
    m_fill_color.reset();
    m_fill_pattern.reset();
    // m_dash_phase and m_font_size keep their old numbers, which does no harm: they are read only
    // while m_dashes and m_font hold a value.
    m_dashes.reset();
    m_font.reset();
    m_glyph_metrics.reset();
    m_soft_mask.reset();
}

Matrix2D GStateShadow::CurrentCTM() const {
    if (m_has_ctm) {
        return m_ctm;
    }
    // The static_cast does not check the type, so IsImplementation has to be asked first. Only
    // this branch needs GStateImpl, whose GetCTM is called on the concrete type.
    if (mp_base != nullptr && mp_base->IsImplementation()) {
        return static_cast<const GStateImpl*>(mp_base)->GetCTM();
    }
    // Reached without a base or over another kind of base. m_ctm then holds its default value or
    // what the last SetTransform left, so successive calls build on each other.
    return m_ctm;
}

// Gives a reference, not a copy: into m_pending when the overlay has a transform, so a later
// SetTransform or Concat changes what the caller sees.
const Matrix2D& GStateShadow::GetTransform() const {
    return m_has_pending ? m_pending : mp_base->GetTransform();
}

void GStateShadow::SetTransform(double a, double b, double c, double d, double h, double v) {
    Matrix2D ctm = CurrentCTM();
    // The old transform has to be undone before m_pending is set, since GetTransform may return
    // m_pending itself. With a CTM that scales by 6 and a pending transform that scales by 2, a
    // new one that scales by 5 gives 6 / 2 * 5 = 15.
    ctm.Concat(GetTransform().Inverse());
    m_pending.Set(a, b, c, d, h, v);
    m_has_pending = true;
    ctm.Concat(m_pending);
    m_ctm = ctm;
}

// Only the pending transform is dropped; m_ctm and m_has_ctm stay as they are.
void GStateShadow::ResetTransform() {
    m_pending = Matrix2D();
    m_has_pending = false;
}

// The pending transform starts afresh and is flagged as the overlay's, so the base's transform no
// longer answers and a later SetTransform does not take it back out of the new CTM.
void GStateShadow::SetCTM(const Matrix2D& ctm) {
    m_has_pending = true;
    m_has_ctm = true;
    m_pending = Matrix2D();
    m_ctm = ctm;
}

void GStateShadow::Concat(const Matrix2D& m) {
    // Both starting matrices are read before the flags are set, because once set they make
    // CurrentCTM and GetTransform answer from the overlay and the base's values would be lost. The
    // same matrix then goes onto both, which keeps the two in step.
    const Matrix2D ctm = CurrentCTM();
    const Matrix2D pending = GetTransform();
    m_ctm = ctm;
    m_ctm.Concat(m);
    m_pending = pending;
    m_pending.Concat(m);
    m_has_ctm = true;
    m_has_pending = true;
}

void GStateShadow::Concat(double a, double b, double c, double d, double h, double v) {
    Concat(Matrix2D(a, b, c, d, h, v));
}

// Both branches are lvalues, so the reference leads straight to the overlay's or the base's object
// and no temporary is made. The other getters that return references work the same way.
const ColorSpace& GStateShadow::GetStrokeColorSpace() const {
    return m_stroke_cs ? *m_stroke_cs : mp_base->GetStrokeColorSpace();
}

const ColorSpace& GStateShadow::GetFillColorSpace() const {
    return m_fill_cs ? *m_fill_cs : mp_base->GetFillColorSpace();
}

double GStateShadow::GetFlatness() const {
    return m_flatness ? *m_flatness : mp_base->GetFlatness();
}

std::int32_t GStateShadow::GetLineCap() const {
    return m_line_cap ? *m_line_cap : mp_base->GetLineCap();
}

std::int32_t GStateShadow::GetLineJoin() const {
    return m_line_join ? *m_line_join : mp_base->GetLineJoin();
}

double GStateShadow::GetLineWidth() const {
    return m_line_width ? *m_line_width : mp_base->GetLineWidth();
}

double GStateShadow::GetMiterLimit() const {
    return m_miter_limit ? *m_miter_limit : mp_base->GetMiterLimit();
}

double GStateShadow::GetCharSpacing() const {
    return m_char_spacing ? *m_char_spacing : mp_base->GetCharSpacing();
}

double GStateShadow::GetWordSpacing() const {
    return m_word_spacing ? *m_word_spacing : mp_base->GetWordSpacing();
}

double GStateShadow::GetHorizontalScale() const {
    return m_horizontal_scale ? *m_horizontal_scale : mp_base->GetHorizontalScale();
}

double GStateShadow::GetLeading() const {
    return m_leading ? *m_leading : mp_base->GetLeading();
}

std::int32_t GStateShadow::GetTextRenderMode() const {
    return m_text_render_mode ? *m_text_render_mode : mp_base->GetTextRenderMode();
}

double GStateShadow::GetTextRise() const {
    return m_text_rise ? *m_text_rise : mp_base->GetTextRise();
}

std::int32_t GStateShadow::GetTextKnockout() const {
    return m_text_knockout ? *m_text_knockout : mp_base->GetTextKnockout();
}

std::int32_t GStateShadow::GetRenderingIntent() const {
    return m_rendering_intent ? *m_rendering_intent : mp_base->GetRenderingIntent();
}

std::int32_t GStateShadow::GetBlendMode() const {
    return m_blend_mode ? *m_blend_mode : mp_base->GetBlendMode();
}

double GStateShadow::GetFillOpacity() const {
    return m_fill_opacity ? *m_fill_opacity : mp_base->GetFillOpacity();
}

double GStateShadow::GetStrokeOpacity() const {
    return m_stroke_opacity ? *m_stroke_opacity : mp_base->GetStrokeOpacity();
}

std::int32_t GStateShadow::GetAlphaIsShape() const {
    return m_alpha_is_shape ? *m_alpha_is_shape : mp_base->GetAlphaIsShape();
}

// The condition asks whether the optional holds a value, not what the value is: after
// SetStrokeOverprint(false) this gives false even over a base that answers true.
bool GStateShadow::GetStrokeOverprint() const {
    return m_stroke_overprint ? *m_stroke_overprint : mp_base->GetStrokeOverprint();
}

bool GStateShadow::GetFillOverprint() const {
    return m_fill_overprint ? *m_fill_overprint : mp_base->GetFillOverprint();
}

std::int32_t GStateShadow::GetOverprintMode() const {
    return m_overprint_mode ? *m_overprint_mode : mp_base->GetOverprintMode();
}

bool GStateShadow::GetStrokeAdjustment() const {
    return m_stroke_adjustment ? *m_stroke_adjustment : mp_base->GetStrokeAdjustment();
}

double GStateShadow::GetSmoothness() const {
    return m_smoothness ? *m_smoothness : mp_base->GetSmoothness();
}

// A stored null pointer is an answer too and is returned as null without asking the base.
SDF::Obj* GStateShadow::GetTransfer() const {
    return m_transfer ? *m_transfer : mp_base->GetTransfer();
}

SDF::Obj* GStateShadow::GetBlackGeneration() const {
    return m_black_generation ? *m_black_generation : mp_base->GetBlackGeneration();
}

SDF::Obj* GStateShadow::GetUndercolorRemoval() const {
    return m_undercolor_removal ? *m_undercolor_removal : mp_base->GetUndercolorRemoval();
}

SDF::Obj* GStateShadow::GetHalftone() const {
    return m_halftone ? *m_halftone : mp_base->GetHalftone();
}

const ColorComponents& GStateShadow::GetStrokeColor() const {
    return m_stroke_color ? *m_stroke_color : mp_base->GetStrokeColor();
}

const PatternColor& GStateShadow::GetStrokePattern() const {
    return m_stroke_pattern ? *m_stroke_pattern : mp_base->GetStrokePattern();
}

const ColorComponents& GStateShadow::GetFillColor() const {
    return m_fill_color ? *m_fill_color : mp_base->GetFillColor();
}

const PatternColor& GStateShadow::GetFillPattern() const {
    return m_fill_pattern ? *m_fill_pattern : mp_base->GetFillPattern();
}

void GStateShadow::GetDashArray(std::vector<double>& dashes) const {
    if (m_dashes) {
        dashes = *m_dashes;
    } else {
        mp_base->GetDashArray(dashes);
    }
}

double GStateShadow::GetDashPhase() const {
    // The phase follows the array's optional, so array and phase come from the same state and are
    // never mixed. An empty stored array counts as well and hides a dashed base.
    return m_dashes ? m_dash_phase : mp_base->GetDashPhase();
}

const Font& GStateShadow::GetFont() const {
    return m_font ? *m_font : mp_base->GetFont();
}

double GStateShadow::GetFontSize() const {
    // Tied to m_font for the same reason: a size belongs to the font it was set with.
    return m_font ? m_font_size : mp_base->GetFontSize();
}

const std::vector<double>& GStateShadow::GetGlyphMetrics() const {
    return m_glyph_metrics ? *m_glyph_metrics : mp_base->GetGlyphMetrics();
}

// Three outcomes: no override asks the base, an override with an object gives the overlay's mask,
// and an override without an object gives null, which hides a mask of the base.
const SoftMask* GStateShadow::GetSoftMask() const {
    if (!m_soft_mask) {
        return mp_base->GetSoftMask();
    }
    return m_soft_mask->GetSDFObj() != nullptr ? &*m_soft_mask : nullptr;
}

// Stores pattern and colour together, so that neither is left to the base; the colour space is not
// touched.
void GStateShadow::SetStrokePattern(const PatternColor& pattern, const ColorComponents& colour) {
    m_stroke_pattern = pattern;
    m_stroke_color = colour;
}

void GStateShadow::SetFillPattern(const PatternColor& pattern, const ColorComponents& colour) {
    m_fill_pattern = pattern;
    m_fill_color = colour;
}

void GStateShadow::SetDash(const std::vector<double>& dashes, double phase) {
    m_dashes = dashes;
    m_dash_phase = phase;
}

void GStateShadow::SetFont(const Font& font, double size) {
    m_font = font;
    m_font_size = size;
}

// Lists of 2 or 6 numbers are kept; another length leaves an empty list that still counts as an
// override. Three numbers, for example, make GetGlyphMetrics return an empty vector instead of the
// base's.
void GStateShadow::SetGlyphMetrics(const std::vector<double>& metrics) {
    m_glyph_metrics.emplace();
    if (metrics.size() == 2 || metrics.size() == 6) {
        *m_glyph_metrics = metrics;
    }
}

// Only the mask's SDF object is taken, and the ISoftMask itself is not kept. Null is stored as a
// mask without an object, so the optional is filled either way and only ClearOverrides lets the
// base answer again.
void GStateShadow::SetSoftMask(const ISoftMask* mask) {
    m_soft_mask = SoftMask(mask != nullptr ? mask->GetSDFObj() : nullptr);
}

}  // namespace PDF
}  // namespace qel
