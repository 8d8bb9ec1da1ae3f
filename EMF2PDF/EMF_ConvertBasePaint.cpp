// Painting of the converter's path elements: the raster operation's colour mapping, stroking
// with the selected pen or a given colour, filling with the selected brush, a given colour or
// a pattern, and the end of the own open path.
#include "EMF2PDF/EMF_ConvertBase.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// Takes each of the three components from 1 and sets the fourth to 0, so (1, 0.25, 0) becomes (0,
// 0.75, 1). This assumes components between 0 and 1.
void Invert(ColorComponents& colour) {
    colour = ColorComponents(1 - colour.GetAt(0), 1 - colour.GetAt(1), 1 - colour.GetAt(2), 0);
}

// The pen's line settings on the element's graphics state.
void ApplyPenLine(GState& state, const EMF_GdiObject& pen, std::uint32_t miter_limit) {
    state.SetLineWidth(pen.m_lineWidth);
    state.SetLineJoin(pen.m_lineJoin);
    state.SetLineCap(pen.m_lineCap);
    // The miter limit comes from the device context, not from the pen entry, so callers pass it in
    // separately.
    state.SetMiterLimit(static_cast<double>(miter_limit));
    state.SetDash(pen.m_dashArray, pen.m_dashPhase);
}

}  // namespace

// Gives its result in three places: the colour is rewritten in place, m_blendMode is set on the
// current device context, and the return value says whether to paint at all. Callers therefore
// pass a copy of their colour and read m_blendMode only after this call.
bool EMF_ConvertBase::ApplyRop2(ColorComponents& colour) {
    EMF_DeviceContext& dc = *m_dc;
    switch (dc.m_rop2) {
        case 1:
            colour = ColorComponents(0, 0, 0, 0);
            dc.m_blendMode = 1;
            return true;
        case 3:
            Invert(colour);
            dc.m_blendMode = 2;
            return true;
        case 4:
            // Only the colour changes here; m_blendMode keeps the value it already had.
            Invert(colour);
            return true;
        case 9:
            dc.m_blendMode = 2;
            return true;
        case 11:
            // The operation that leaves the destination alone: callers store this false as the
            // stroke or fill flag, so the element is not painted.
            return false;
        case 12:
            Invert(colour);
            dc.m_blendMode = 3;
            return true;
        case 13:
            dc.m_blendMode = 1;
            return true;
        case 15:
            dc.m_blendMode = 3;
            return true;
        case 16:
            colour = ColorComponents(1, 1, 1, 0);
            dc.m_blendMode = 1;
            return true;
        case 2:
        case 5:
        case 6:
        case 7:
        case 8:
        case 10:
        case 14:
            return true;
        default:
            // No raster operation of that value: the colour is copied.
            dc.m_rop2 = 13;
            dc.m_blendMode = 1;
            return true;
    }
}

void EMF_ConvertBase::StrokeWithPen(ElementBuilder& builder) {
    Element& element = builder.GetImpl();
    // Cleared first, so that the early return for a missing entry or one that is not a pen leaves
    // the element without a stroke.
    element.SetStrokeFlag(false);
    const EMF_GdiObject* const pen = SelectedEntry(m_dc->m_pen);
    if (pen == nullptr || pen->m_kind != EMF_GdiObject::e_Pen) {
        return;
    }
    ColorComponents colour = pen->m_penColor;
    element.SetStrokeFlag(ApplyRop2(colour));
    element.SetClipFlag(false);
    GState& state = *element.GetGState();
    state.SetBlendMode(m_dc->m_blendMode);
    state.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
    ApplyPenLine(state, *pen, m_dc->m_miterLimit);
    state.SetStrokeColor(colour);
}

void EMF_ConvertBase::FillWithBrush(ElementBuilder& builder) {
    Element& element = builder.GetImpl();
    // Stays false when no brush is selected or the entry is neither a solid nor a pattern brush.
    element.SetFillFlag(false);
    const EMF_GdiObject* const brush = SelectedEntry(m_dc->m_brush);
    if (brush == nullptr) {
        return;
    }
    if (brush->m_kind == EMF_GdiObject::e_SolidBrush) {
        // Passing the entry as the last argument makes its m_brushAlpha the fill opacity.
        FillWithColor(builder, true, brush->m_brushColor, nullptr, brush);
    } else if (brush->m_kind == EMF_GdiObject::e_PatternBrush) {
        FillWithColor(builder, true, brush->m_brushColor, &brush->m_pattern, nullptr);
    }
}

void EMF_ConvertBase::StrokeWithColor(ElementBuilder& builder, bool enabled,
                                      const ColorComponents& colour, const EMF_GdiObject* pen) {
    Element& element = builder.GetImpl();
    if (!enabled) {
        element.SetStrokeFlag(false);
        return;
    }
    ColorComponents drawn = colour;
    element.SetStrokeFlag(ApplyRop2(drawn));
    GState& state = *element.GetGState();
    // Without a pen entry the width, join, cap, miter limit and dash already in the graphics state
    // stay in force.
    if (pen != nullptr) {
        ApplyPenLine(state, *pen, m_dc->m_miterLimit);
    }
    state.SetBlendMode(m_dc->m_blendMode);
    state.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
    state.SetStrokeColor(drawn);
}

void EMF_ConvertBase::FillWithColor(ElementBuilder& builder, bool enabled,
                                    const ColorComponents& colour, const PatternColor* pattern,
                                    const EMF_GdiObject* brush) {
    Element& element = builder.GetImpl();
    if (!enabled) {
        element.SetFillFlag(false);
        return;
    }
    // A pattern brush whose pattern could not be made paints nothing, rather than a fill in
    // a pattern space without a pattern.
    if (pattern != nullptr && pattern->GetSDFObj() == nullptr) {
        element.SetFillFlag(false);
        return;
    }
    ColorComponents drawn = colour;
    element.SetFillFlag(ApplyRop2(drawn));
    element.SetClipFlag(false);
    // Mode 2 is the winding rule; any other value fills by even-odd.
    element.SetFillNonzero(m_dc->m_polyFillMode == 2);
    GState& state = *element.GetGState();
    state.SetBlendMode(m_dc->m_blendMode);
    // A pattern brush's own fill (FillWithBrush passes no entry) keeps the opacity in force.
    if (pattern == nullptr || brush != nullptr) {
        // A plain colour without an entry is opaque: with both pointers null the opacity becomes
        // 1.0, while a solid brush brings its own alpha.
        state.SetFillOpacity(brush != nullptr ? brush->m_brushAlpha : 1.0);
    }
    if (pattern == nullptr) {
        state.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        state.SetFillColor(drawn);
        return;
    }
    // IsFilled reflects the flag set from ApplyRop2 above, so raster operation 11 writes no
    // background either.
    if (m_dc->m_bkMode == 2 && element.IsFilled()) {
        // The opaque background under the pattern, written at once.
        ColorComponents background = m_dc->m_bkColor;
        // Works on a local copy, so the context's m_bkColor is unchanged for the next fill.
        ApplyRop2(background);
        state.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        state.SetFillColor(background);
        // The same element is written again by the caller once the pattern is set below, which
        // puts the pattern over this background.
        m_writer.WriteElement(element);
    }
    state.SetFillColorSpace(ColorSpace(m_patternColorSpace));
    state.SetFillPattern(*pattern, drawn);
}

// Completes the pending path in m_builder, paints it and writes it, in that order. Returns null
// when no path is pending; otherwise the pointer refers to the converter's own member, so the
// caller must not delete it.
ElementBuilder* EMF_ConvertBase::FinishPath(bool fill) {
    if (!m_element_pending) {
        return nullptr;
    }
    FinishPathElement(m_builder);
    PaintWithPenAndBrush(m_builder, fill);
    m_writer.WriteElement(m_builder.GetImpl());
    return &m_builder;
}

void EMF_ConvertBase::PaintWithPenAndBrush(ElementBuilder& builder, bool fill) {
    StrokeWithPen(builder);
    if (fill) {
        FillWithBrush(builder);
    } else {
        // Cleared explicitly, since StrokeWithPen does not touch the fill flag.
        builder.GetImpl().SetFillFlag(false);
    }
}

void EMF_ConvertBase::PaintOrAppendShape(bool in_bracket, ElementBuilder& builder,
                                         std::int32_t pen_purpose, std::int32_t brush_purpose) {
    if (in_bracket) {
        // Inside a bracket the shape only adds its outline to the path collected in m_builder;
        // nothing is painted or written here.
        AppendElementOutline(m_builder, builder.GetImpl());
        return;
    }
    Element& element = builder.GetImpl();
    element.SetClipFlag(false);
    ColorComponents colour(0, 0, 0, 0);
    PatternColor* pattern = nullptr;
    EMF_GdiObject* entry = nullptr;
    const bool fill = GetDrawColor(brush_purpose, colour, pattern, entry);
    // The fill must be applied before the next GetDrawColor call, because both calls use the same
    // colour, pattern and entry variables.
    FillWithColor(builder, fill, colour, pattern, entry);
    const bool stroke = GetDrawColor(pen_purpose, colour, pattern, entry);
    StrokeWithColor(builder, stroke, colour, entry);
    m_writer.WriteElement(element);
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
