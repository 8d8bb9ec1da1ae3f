/*
 * Stores graphics-state attributes and tracks which of them were set since the change list was
 * last cleared. A typical setter records its attribute's code through RecordChange and then stores
 * the value, without comparing it with the old one. The list is threaded through a small array
 * indexed by code, so marking and testing a code take constant time. The colour lock stops the
 * colour-related setters before they record anything. Transforms are kept twice, once within the
 * CTM and once as the pending part that SetTransform can take back.
 */
#include "PDF/Content/GStateImpl.h"

#include <cstring>

#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

constexpr double kOneOver255 = 0.00392156862745098;

// The colour of a packed 0xAARRGGBB value, and whether it is black.
ColorComponents UnpackRGB(std::uint32_t argb, bool& black) {
    const double r = static_cast<double>((argb >> 16) & 0xFF);
    const double g = static_cast<double>((argb >> 8) & 0xFF);
    const double b = static_cast<double>(argb & 0xFF);
    black = r == 0 && g == 0 && b == 0;
    return ColorComponents(r * kOneOver255, g * kOneOver255, b * kOneOver255, 0);
}

}  // namespace

// The space must be set before the colour, because setting a space resets the colour to that
// space's initial one. For 0x80FF0000 the components are about 1, 0, 0, 0 in `rgb` and the alpha
// is 128 / 255, about 0.502. Only the low 24 bits decide on black, so 0x80000000 also selects
// DeviceGray.
void GState::SetStrokeColorARGB(std::uint32_t argb, const ColorSpace& rgb) {
    bool black = false;
    const ColorComponents colour = UnpackRGB(argb, black);
    SetStrokeColorSpace(black ? ColorSpace::CreateDeviceGray() : rgb);
    SetStrokeColor(colour);
    const double alpha = static_cast<double>(argb >> 24) * kOneOver255;
    // The opacity setter would list its code even for an equal value, so the comparison keeps an
    // unchanged alpha out of the change list. On a GStateImpl the alpha is still applied under the
    // colour lock, which stops only the two calls above.
    if (GetStrokeOpacity() != alpha) {
        SetStrokeOpacity(alpha);
    }
}

void GState::SetFillColorARGB(std::uint32_t argb, const ColorSpace& rgb) {
    bool black = false;
    const ColorComponents colour = UnpackRGB(argb, black);
    SetFillColorSpace(black ? ColorSpace::CreateDeviceGray() : rgb);
    SetFillColor(colour);
    const double alpha = static_cast<double>(argb >> 24) * kOneOver255;
    if (GetFillOpacity() != alpha) {
        SetFillOpacity(alpha);
    }
}

GStateImpl::GStateImpl()
    : m_stroke_cs(ColorSpace::CreateDeviceGray()), m_fill_cs(ColorSpace::CreateDeviceGray()) {
    // The links have no initialiser in the class. They are single bytes, so a byte fill gives each
    // one the value 38.
    std::memset(m_links, kNotListed, sizeof m_links);
}

void GStateImpl::ReleaseResources() {
    m_stroke_cs = ColorSpace();
    m_fill_cs = ColorSpace();
    m_font = Font();
    // This gives up only this state's share; copies of the state that hold the same array keep it.
    mp_dashes.reset();
    m_glyph_metrics.clear();
}

// Pushes the code at the head of a linked list, so a walk meets the latest addition first.
// Recording 6 and then 17 on an empty list sets link 6 to 37, link 17 to 6 and the head to 17; the
// walk gives 17, 6, 37. The end mark 37 differs from kNotListed, so the last entry still counts as
// listed. A code already present keeps its place, as linking it again could close a loop.
void GStateImpl::RecordChange(std::int32_t code) {
    if (code < 0 || code >= e_null || m_links[code] != kNotListed) {
        return;
    }
    m_links[code] = m_head;
    m_head = static_cast<std::uint8_t>(code);
}

// Attribute values stay as they are; only the record of what changed is dropped.
void GStateImpl::ClearChangeList() {
    std::memset(m_links, kNotListed, sizeof m_links);
    m_head = e_null;
}

// This const call may write to m_pending. The reference it returns is to the member itself, so it
// follows later changes of the transform.
const Matrix2D& GStateImpl::GetTransform() const {
    if (!IsChanged(e_transform)) {
        m_pending = Matrix2D();
    }
    return m_pending;
}

void GStateImpl::SetTransform(double a, double b, double c, double d, double h, double v) {
    // The pending transform as GetTransform answers it: after a cleared change list it is
    // already part of the CTM.
    m_ctm.Concat(GetTransform().Inverse());
    // Code 0 must be recorded after the GetTransform call above. Once it is listed, GetTransform
    // returns m_pending as it stands, and an outdated transform would be taken out of the CTM.
    // With a CTM scale of 20 that includes a pending scale of 2, setting 3 gives first 10 and then
    // 30, not 60.
    RecordChange(e_transform);
    m_pending.Set(a, b, c, d, h, v);
    m_ctm.Concat(m_pending);
}

void GStateImpl::ResetTransform() {
    RecordChange(e_transform);
    m_pending = Matrix2D();
}

void GStateImpl::Concat(const Matrix2D& m) {
    RecordChange(e_transform);
    m_ctm.Concat(m);
    m_pending.Concat(m);
}

void GStateImpl::Concat(double a, double b, double c, double d, double h, double v) {
    Concat(Matrix2D(a, b, c, d, h, v));
}

void GStateImpl::SetStrokeColorSpace(const ColorSpace& space) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_stroke_cs);
    m_stroke_cs = space;
    // The colour changes along with the space, so its code is listed too. The stored pattern is
    // left alone.
    RecordChange(e_stroke_color);
    space.InitColor(m_stroke_color);
}

void GStateImpl::SetFillColorSpace(const ColorSpace& space) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_fill_cs);
    m_fill_cs = space;
    RecordChange(e_fill_color);
    space.InitColor(m_fill_color);
}

void GStateImpl::SetStrokeColor(const ColorComponents& colour) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_stroke_color);
    m_stroke_color = colour;
}

// Patterns have no code of their own and are listed as a colour change. This overload keeps the
// colour components, and SetStrokeColor in turn keeps the pattern.
void GStateImpl::SetStrokePattern(const PatternColor& pattern) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_stroke_color);
    m_stroke_pattern = pattern;
}

void GStateImpl::SetStrokePattern(const PatternColor& pattern, const ColorComponents& colour) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_stroke_color);
    m_stroke_pattern = pattern;
    m_stroke_color = colour;
}

void GStateImpl::SetFillColor(const ColorComponents& colour) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_fill_color);
    m_fill_color = colour;
}

void GStateImpl::SetFillPattern(const PatternColor& pattern) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_fill_color);
    m_fill_pattern = pattern;
}

void GStateImpl::SetFillPattern(const PatternColor& pattern, const ColorComponents& colour) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_fill_color);
    m_fill_pattern = pattern;
    m_fill_color = colour;
}

// The colour lock has no effect on this setter or on those for line, dash, text and opacity that
// follow.
void GStateImpl::SetFlatness(double flatness) {
    RecordChange(e_flatness);
    m_flatness = flatness;
}

void GStateImpl::SetLineCap(std::int32_t cap) {
    RecordChange(e_line_cap);
    m_line_cap = cap;
}

void GStateImpl::SetLineJoin(std::int32_t join) {
    RecordChange(e_line_join);
    m_line_join = join;
}

void GStateImpl::SetLineWidth(double width) {
    RecordChange(e_line_width);
    m_line_width = width;
}

void GStateImpl::SetMiterLimit(double limit) {
    RecordChange(e_miter_limit);
    m_miter_limit = limit;
}

void GStateImpl::GetDashArray(std::vector<double>& dashes) const {
    if (mp_dashes != nullptr) {
        dashes = *mp_dashes;
    } else {
        dashes.clear();
    }
}

void GStateImpl::SetDash(const std::vector<double>& dashes, double phase) {
    // The whole array is checked before anything is stored, so one negative entry leaves the old
    // dashes, phase and change list intact.
    for (const double dash : dashes) {
        // Every negative number lies more than one unit in its last place below zero.
        if (dash < 0) {
            return;
        }
    }
    RecordChange(e_dash_pattern);
    // A new array is made instead of changing the old one, which copies of this state may share.
    mp_dashes = std::make_shared<const std::vector<double>>(dashes);
    m_dash_phase = phase;
}

void GStateImpl::SetCharSpacing(double spacing) {
    RecordChange(e_char_spacing);
    m_char_spacing = spacing;
}

void GStateImpl::SetWordSpacing(double spacing) {
    RecordChange(e_word_spacing);
    m_word_spacing = spacing;
}

void GStateImpl::SetHorizontalScale(double scale) {
    RecordChange(e_horizontal_scale);
    m_horizontal_scale = scale;
}

void GStateImpl::SetLeading(double leading) {
    RecordChange(e_leading);
    m_leading = leading;
}

// The code e_font stands for both font and size; no setter here records e_font_size.
void GStateImpl::SetFont(const Font& font, double size) {
    RecordChange(e_font);
    m_font = font;
    m_font_size = size;
}

void GStateImpl::SetTextRenderMode(std::int32_t mode) {
    RecordChange(e_text_render_mode);
    m_text_render_mode = mode;
}

void GStateImpl::SetTextRise(double rise) {
    RecordChange(e_text_rise);
    m_text_rise = rise;
}

void GStateImpl::SetTextKnockout(std::int32_t knockout) {
    RecordChange(e_text_knockout);
    m_text_knockout = knockout;
}

void GStateImpl::SetRenderingIntent(std::int32_t intent) {
    if (m_color_lock) {
        return;
    }
    RecordChange(e_rendering_intent);
    m_rendering_intent = intent;
}

void GStateImpl::SetGlyphMetrics(const std::vector<double>& metrics) {
    // The change is recorded even when the count is rejected: three numbers leave the metrics
    // empty but listed.
    RecordChange(e_glyph_metrics);
    m_glyph_metrics.clear();
    if (metrics.size() == 2 || metrics.size() == 6) {
        m_glyph_metrics = metrics;
    }
}

void GStateImpl::SetBlendMode(std::int32_t mode) {
    RecordChange(e_blend_mode);
    m_blend_mode = mode;
}

void GStateImpl::SetFillOpacity(double alpha) {
    RecordChange(e_fill_opacity);
    m_fill_opacity = alpha;
}

void GStateImpl::SetStrokeOpacity(double alpha) {
    RecordChange(e_stroke_opacity);
    m_stroke_opacity = alpha;
}

void GStateImpl::SetAlphaIsShape(std::int32_t alpha_is_shape) {
    RecordChange(e_alpha_is_shape);
    m_alpha_is_shape = alpha_is_shape;
}

const SoftMask* GStateImpl::GetSoftMask() const {
    // A mask without a dictionary means no soft mask, so callers get null instead of an empty
    // object.
    return m_soft_mask.GetSDFObj() != nullptr ? &m_soft_mask : nullptr;
}

void GStateImpl::SetSoftMask(const ISoftMask* mask) {
    RecordChange(e_soft_mask);
    m_soft_mask = SoftMask(mask != nullptr ? mask->GetSDFObj() : nullptr);
    // A caller that needs a mask matrix must call SetSoftMaskMatrix after this method, or the
    // matrix is zeroed again.
    m_soft_mask_matrix.Zero();
}

void GStateImpl::SetStrokeOverprint(bool overprint) {
    RecordChange(e_stroke_overprint);
    m_stroke_overprint = overprint;
}

void GStateImpl::SetFillOverprint(bool overprint) {
    RecordChange(e_fill_overprint);
    m_fill_overprint = overprint;
}

void GStateImpl::SetOverprintMode(std::int32_t mode) {
    RecordChange(e_overprint_mode);
    m_overprint_mode = mode;
}

void GStateImpl::SetStrokeAdjustment(bool adjust) {
    RecordChange(e_auto_stroke_adjust);
    m_stroke_adjustment = adjust;
}

void GStateImpl::SetSmoothness(double smoothness) {
    RecordChange(e_smoothnes);
    m_smoothness = smoothness;
}

// Like the three setters below, this keeps the bare pointer and takes no ownership, so the object
// must outlive its use through this state and its copies.
void GStateImpl::SetBlackGeneration(SDF::Obj* function) {
    RecordChange(e_BG_funct);
    mp_black_generation = function;
}

void GStateImpl::SetUndercolorRemoval(SDF::Obj* function) {
    RecordChange(e_UCR_funct);
    mp_undercolor_removal = function;
}

void GStateImpl::SetTransfer(SDF::Obj* function) {
    RecordChange(e_transfer_funct);
    mp_transfer = function;
}

void GStateImpl::SetHalftone(SDF::Obj* halftone) {
    RecordChange(e_halftone);
    mp_halftone = halftone;
}

}  // namespace PDF
}  // namespace qel
