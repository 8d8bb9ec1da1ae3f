// The graphics state in which a content element is painted: one getter and one setter per
// attribute, and the list of the attributes changed since it was last cleared.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Content/SoftMask.h"
#include "PDF/Font/Font.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class GState {
public:
    // The attribute codes of the change list.
    enum GStateAttribute : std::int32_t {
        e_transform = 0,
        e_rendering_intent = 1,
        e_stroke_cs = 2,
        e_stroke_color = 3,
        e_fill_cs = 4,
        e_fill_color = 5,
        e_line_width = 6,
        e_line_cap = 7,
        e_line_join = 8,
        e_flatness = 9,
        e_miter_limit = 10,
        e_dash_pattern = 11,
        e_glyph_metrics = 12,
        e_char_spacing = 13,
        e_word_spacing = 14,
        e_horizontal_scale = 15,
        e_leading = 16,
        e_font = 17,
        e_font_size = 18,
        e_text_render_mode = 19,
        e_text_rise = 20,
        e_text_knockout = 21,
        e_text_pos_offset = 22,
        e_blend_mode = 23,
        e_fill_opacity = 24,
        e_stroke_opacity = 25,
        e_alpha_is_shape = 26,
        e_soft_mask = 27,
        e_smoothnes = 28,
        e_auto_stroke_adjust = 29,
        e_stroke_overprint = 30,
        e_fill_overprint = 31,
        e_overprint_mode = 32,
        e_transfer_funct = 33,
        e_BG_funct = 34,
        e_UCR_funct = 35,
        e_halftone = 36,
        e_null = 37,
    };

    // The text rendering modes ("Tr").
    enum TextRenderingMode : std::int32_t {
        e_fill_text = 0,
        e_stroke_text = 1,
        e_fill_stroke_text = 2,
        e_invisible_text = 3,
        e_fill_clip_text = 4,
        e_stroke_clip_text = 5,
        e_fill_stroke_clip_text = 6,
        e_clip_text = 7,
    };

    virtual ~GState() = default;

    // The transform concatenated since the element began (the identity when code 0 is not in
    // the change list).
    virtual const Matrix2D& GetTransform() const = 0;
    // The handles are the state's own: a copy keeps one past the state's next change.
    virtual const ColorSpace& GetStrokeColorSpace() const = 0;
    virtual const ColorSpace& GetFillColorSpace() const = 0;
    virtual const ColorComponents& GetStrokeColor() const = 0;
    virtual const PatternColor& GetStrokePattern() const = 0;
    virtual const ColorComponents& GetFillColor() const = 0;
    virtual const PatternColor& GetFillPattern() const = 0;
    virtual double GetFlatness() const = 0;
    virtual std::int32_t GetLineCap() const = 0;
    virtual std::int32_t GetLineJoin() const = 0;
    virtual double GetLineWidth() const = 0;
    virtual double GetMiterLimit() const = 0;
    // Replaces `dashes` by a copy of the dash array (empty without a dash).
    virtual void GetDashArray(std::vector<double>& dashes) const = 0;
    virtual double GetDashPhase() const = 0;
    virtual double GetCharSpacing() const = 0;
    virtual double GetWordSpacing() const = 0;
    virtual double GetHorizontalScale() const = 0;
    virtual double GetLeading() const = 0;
    virtual const Font& GetFont() const = 0;
    virtual double GetFontSize() const = 0;
    virtual std::int32_t GetTextRenderMode() const = 0;
    virtual double GetTextRise() const = 0;
    virtual std::int32_t GetTextKnockout() const = 0;
    virtual std::int32_t GetRenderingIntent() const = 0;
    // 0, 2 (d0) or 6 (d1) numbers.
    virtual const std::vector<double>& GetGlyphMetrics() const = 0;
    virtual std::int32_t GetBlendMode() const = 0;
    virtual double GetFillOpacity() const = 0;
    virtual double GetStrokeOpacity() const = 0;
    virtual std::int32_t GetAlphaIsShape() const = 0;
    // None when there is no soft mask.
    virtual const SoftMask* GetSoftMask() const = 0;
    virtual const Matrix2D& GetSoftMaskMatrix() const = 0;
    virtual bool GetStrokeOverprint() const = 0;
    virtual bool GetFillOverprint() const = 0;
    virtual std::int32_t GetOverprintMode() const = 0;
    virtual bool GetStrokeAdjustment() const = 0;
    virtual double GetSmoothness() const = 0;
    virtual SDF::Obj* GetTransfer() const = 0;
    virtual SDF::Obj* GetBlackGeneration() const = 0;
    virtual SDF::Obj* GetUndercolorRemoval() const = 0;
    virtual SDF::Obj* GetHalftone() const = 0;

    // Takes back the transform set since the element began and applies `m` instead, so that
    // placing an element twice does not accumulate.
    virtual void SetTransform(double a, double b, double c, double d, double h, double v) = 0;
    void SetTransform(const Matrix2D& m) { SetTransform(m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v); }
    // The pending transform becomes the identity; the CTM stays.
    virtual void ResetTransform() = 0;
    // Replaces the CTM; nothing is recorded and the pending transform stays.
    virtual void SetCTM(const Matrix2D& ctm) = 0;
    // Applies `m` before the CTM and the pending transform.
    virtual void Concat(const Matrix2D& m) = 0;
    virtual void Concat(double a, double b, double c, double d, double h, double v) = 0;
    // Stores the space and sets the colour to its initial colour.
    virtual void SetStrokeColorSpace(const ColorSpace& space) = 0;
    virtual void SetFillColorSpace(const ColorSpace& space) = 0;
    virtual void SetStrokeColor(const ColorComponents& colour) = 0;
    virtual void SetStrokePattern(const PatternColor& pattern) = 0;
    // An uncoloured tiling pattern with the components of its colour.
    virtual void SetStrokePattern(const PatternColor& pattern, const ColorComponents& colour) = 0;
    virtual void SetFillColor(const ColorComponents& colour) = 0;
    virtual void SetFillPattern(const PatternColor& pattern) = 0;
    virtual void SetFillPattern(const PatternColor& pattern, const ColorComponents& colour) = 0;
    virtual void SetFlatness(double flatness) = 0;
    virtual void SetLineCap(std::int32_t cap) = 0;
    virtual void SetLineJoin(std::int32_t join) = 0;
    virtual void SetLineWidth(double width) = 0;
    virtual void SetMiterLimit(double limit) = 0;
    virtual void SetDash(const std::vector<double>& dashes, double phase) = 0;
    virtual void SetCharSpacing(double spacing) = 0;
    virtual void SetWordSpacing(double spacing) = 0;
    virtual void SetHorizontalScale(double scale) = 0;
    virtual void SetLeading(double leading) = 0;
    virtual void SetFont(const Font& font, double size) = 0;
    virtual void SetTextRenderMode(std::int32_t mode) = 0;
    virtual void SetTextRise(double rise) = 0;
    virtual void SetTextKnockout(std::int32_t knockout) = 0;
    virtual void SetRenderingIntent(std::int32_t intent) = 0;
    // Keeps a copy of exactly 2 or 6 numbers; any other count leaves the metrics empty.
    virtual void SetGlyphMetrics(const std::vector<double>& metrics) = 0;
    virtual void SetBlendMode(std::int32_t mode) = 0;
    virtual void SetFillOpacity(double alpha) = 0;
    virtual void SetStrokeOpacity(double alpha) = 0;
    virtual void SetAlphaIsShape(std::int32_t alpha_is_shape) = 0;
    // A soft mask of the given mask's dictionary (none: no soft mask).
    virtual void SetSoftMask(const ISoftMask* mask) = 0;
    virtual void SetStrokeOverprint(bool overprint) = 0;
    virtual void SetFillOverprint(bool overprint) = 0;
    virtual void SetOverprintMode(std::int32_t mode) = 0;
    virtual void SetStrokeAdjustment(bool adjust) = 0;
    virtual void SetSmoothness(double smoothness) = 0;
    virtual void SetBlackGeneration(SDF::Obj* function) = 0;
    virtual void SetUndercolorRemoval(SDF::Obj* function) = 0;
    virtual void SetTransfer(SDF::Obj* function) = 0;
    virtual void SetHalftone(SDF::Obj* halftone) = 0;

    // Whether the attribute code is in the change list.
    virtual bool IsChanged(std::int32_t code) const = 0;
    virtual void ClearChangeList() = 0;
    // True for the graphics state value (GStateImpl).
    virtual bool IsImplementation() const { return false; }

    // The stroke colour of a packed 0xAARRGGBB value: DeviceGray for black, else `rgb`; the
    // components red, green and blue over 255 and 0; the stroke alpha alpha / 255 when it
    // differs.
    void SetStrokeColorARGB(std::uint32_t argb, const ColorSpace& rgb);
    // The same on the fill side.
    void SetFillColorARGB(std::uint32_t argb, const ColorSpace& rgb);
};

}  // namespace PDF
}  // namespace qel
