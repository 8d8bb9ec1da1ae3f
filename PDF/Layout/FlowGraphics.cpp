// The flow output's paths and paint state: path operations collect one pending path, which the
// paint-state changes and every other writer flush as one path element.
#include <cmath>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/GState.h"
#include "PDF/Layout/ClippingPath.h"
#include "PDF/Layout/FlowPathFlush.h"
#include "PDF/Layout/FlowToPDFStream.h"

namespace qel {
namespace PDF {

namespace {

// One layout unit in points; here it sets the tolerance of ClosePath.
constexpr double kPointsPerUnit = 0.025;

}  // namespace

// Every drawing operation calls this first, and only the first one of a path does anything. An
// open text object ends before the path starts, as PDF allows no path construction inside one. The
// path opens with a move to the pen, so a line or curve may come first.
void FlowToPDFStream::BeginPath() {
    FlowPathState& path = *m_path_state;
    if (path.m_pending) {
        return;
    }
    EndTextObject(*m_text_state);
    ElementBuilderImpl& builder = m_builder->GetImpl();
    builder.PrepareNewElement();
    builder.PathMoveTo(m_pen.x, m_pen.y);
    path.m_subpath_start = m_pen;
    path.m_pending = true;
    path.m_close = false;
}

void FlowToPDFStream::MoveRelative(std::int32_t dx, std::int32_t dy) {
    // Comes before the test for an empty move, so even a move by 0 opens the first page. The
    // default size is 612 by 792 points, US Letter.
    if (DocumentMode() && m_current_page == 0) {
        BeginPage(24480, 31680);
    }
    if (dx == 0 && dy == 0) {
        return;
    }
    m_pen.x += PointsOfUnits(dx);
    m_pen.y -= PointsOfUnits(dy);
    // Without a pending path only the pen moves; BeginPath later starts from wherever it stands.
    if (m_path_state->m_pending) {
        m_builder->GetImpl().PathMoveTo(m_pen.x, m_pen.y);
    }
}

void FlowToPDFStream::LineRelative(std::int32_t dx, std::int32_t dy) {
    BeginPath();
    // Both ends of the line go into the box as points without size, before and after the pen
    // moves. The box counts y from the top of the page: on a page 792 points high, a pen at 692
    // lies 100 points, or 4000 units, down.
    if (mp_current_tag_box != nullptr) {
        mp_current_tag_box->Add(Layout::UnitsFromPoints(m_pen.x),
                                Layout::UnitsFromPoints(m_page_size.y - m_pen.y), 0, 0);
    }
    m_pen.x += PointsOfUnits(dx);
    m_pen.y -= PointsOfUnits(dy);
    if (mp_current_tag_box != nullptr) {
        mp_current_tag_box->Add(Layout::UnitsFromPoints(m_pen.x),
                                Layout::UnitsFromPoints(m_page_size.y - m_pen.y), 0, 0);
    }
    m_builder->GetImpl().PathLineTo(m_pen.x, m_pen.y);
}

void FlowToPDFStream::CurveRelative(const std::int32_t (&values)[6]) {
    BeginPath();
    AppendCurve(*m_builder, m_pen, values);
}

void FlowToPDFStream::QuadCurveRelative(const std::int32_t (&values)[4]) {
    BeginPath();
    AppendQuadCurve(*m_builder, m_pen, values);
}

void FlowToPDFStream::ArcRelative(const Layout::ArcSegment& arc) {
    BeginPath();
    AppendArc(*m_builder, m_pen, arc);
}

void FlowToPDFStream::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // A rectangle without area is dropped before BeginPath, so it neither ends open text nor
    // starts a path.
    if (w == 0 || h == 0) {
        return;
    }
    BeginPath();
    AppendRect(*m_builder, m_pen, x, y, w, h);
}

void FlowToPDFStream::ClosePath() {
    // Strictly within one unit: a pen one unit away, up to the rounding of the sums that moved
    // it, is not back.
    constexpr double kWithin = kPointsPerUnit - 1e-9;
    const FlowPathState& path = *m_path_state;
    // Closes and flushes only when the pen is back at the start on both axes. The pen is a sum of
    // rounded steps, so exact equality could fail after a full round; a pen 0.025 away leaves the
    // path open and pending.
    if (std::fabs(m_pen.x - path.m_subpath_start.x) < kWithin &&
        std::fabs(m_pen.y - path.m_subpath_start.y) < kWithin) {
        m_path_state->m_close = true;
        FlushPath(*m_path_state);
    }
}

// Like the other paint setters, it flushes the pending path before storing the value, because the
// path is painted with the state found at the flush. An unchanged value skips the flush, so
// segments keep collecting in one path.
void FlowToPDFStream::SetLineWidth(std::int32_t width) {
    const double points = PointsOfUnits(width);
    if (points != m_path_state->m_line_width) {
        FlushPath(*m_path_state);
        m_path_state->m_line_width = points;
    }
}

void FlowToPDFStream::SetStrokeGradient(const Layout::Gradient& gradient) {
    // Flushed without a comparison, so each gradient set ends the pending path. The pen is kept
    // with it, since the geometry is relative to the place where the gradient was set.
    FlushPath(*m_path_state);
    m_path_state->m_gradient_origin = m_pen;
    m_path_state->m_stroke_gradient.reset(new Layout::Gradient(gradient));
}

void FlowToPDFStream::SetStrokeColor(std::uint32_t argb) {
    FlowPathState& path = *m_path_state;
    // The same colour still counts as a change while a gradient is set, because the gradient has
    // to go.
    if (argb == path.m_stroke_argb && path.m_stroke_gradient == nullptr) {
        return;
    }
    FlushPath(path);
    path.m_stroke_argb = argb;
    path.m_stroke_gradient.reset();
}

void FlowToPDFStream::SetFillColor(std::uint32_t argb) {
    FlowPathState& path = *m_path_state;
    if (argb == path.m_fill_argb && path.m_fill_gradient == nullptr) {
        return;
    }
    FlushPath(path);
    path.m_fill_argb = argb;
    path.m_fill_gradient.reset();
}

void FlowToPDFStream::SetFillGradient(const Layout::Gradient& gradient) {
    FlushPath(*m_path_state);
    m_path_state->m_gradient_origin = m_pen;
    m_path_state->m_fill_gradient.reset(new Layout::Gradient(gradient));
}

void FlowToPDFStream::SetLineStartCap(std::int32_t cap) {
    if (cap != m_path_state->m_cap_code) {
        FlushPath(*m_path_state);
        m_path_state->m_cap_code = cap;
    }
}

// There is one cap for both ends, as in PDF, so whichever of the two setters runs last decides.
void FlowToPDFStream::SetLineEndCap(std::int32_t cap) {
    SetLineStartCap(cap);
}

void FlowToPDFStream::SetLineJoin(std::int32_t join) {
    if (join != m_path_state->m_join_code) {
        FlushPath(*m_path_state);
        m_path_state->m_join_code = join;
    }
}

void FlowToPDFStream::SetMiterLimit(double limit) {
    if (limit != m_path_state->m_miter_limit) {
        FlushPath(*m_path_state);
        m_path_state->m_miter_limit = limit;
    }
}

// Flushes even for an unchanged pattern. An empty span clears the dashes; 40 and 80 units become
// lengths of 1 and 2 points.
void FlowToPDFStream::SetDashArray(Layout::Int32Span dashes) {
    FlushPath(*m_path_state);
    std::vector<double>& lengths = m_path_state->m_dashes;
    lengths.clear();
    for (std::uint32_t i = 0; i < dashes.GetCount(); ++i) {
        lengths.push_back(PointsOfUnits(dashes[i]));
    }
}

void FlowToPDFStream::SetBlendMode(std::int32_t mode) {
    if (mode != m_path_state->m_blend_code) {
        FlushPath(*m_path_state);
        m_path_state->m_blend_code = mode;
    }
}

// Stores the style in the text state and, if a text object is open, also applies it to that
// object's graphics state, so a change in the middle of a text takes effect there. Without one the
// values are only kept.
void FlowToPDFStream::SetTextStyle(const Layout::TextStyleRecord& style) {
    FlowTextState& text = *m_text_state;
    Element* const open = text.mp_text;
    GState* const gs = open != nullptr ? open->GetGState() : nullptr;
    text.m_font_size = PointsOfUnits(style.m_font_size);
    // The size can only be set together with a font, so it is just stored until a font has been
    // chosen.
    if (gs != nullptr && text.m_font.GetImpl() != nullptr) {
        gs->SetFont(text.m_font, text.m_font_size);
    }
    text.m_fill_argb = style.m_fill_color;
    if (gs != nullptr) {
        gs->SetFillColorARGB(text.m_fill_argb, text.m_color_space);
    }
    text.m_outline_width = PointsOfUnits(style.m_stroke_width);
    text.m_stroke_argb = style.m_stroke_color;
    if (gs != nullptr) {
        gs->SetStrokeColorARGB(text.m_stroke_argb, text.m_color_space);
        gs->SetLineWidth(text.m_outline_width);
        gs->SetLineCap(0);
        gs->SetLineJoin(0);
        // An outline needs both a width and a stroke colour that is not fully transparent. Mode 2
        // fills and then strokes the glyphs, mode 0 only fills them.
        const bool outlined = text.m_outline_width != 0 && (text.m_stroke_argb >> 24) != 0;
        gs->SetTextRenderMode(outlined ? 2 : 0);
    }
    text.m_char_spacing = style.m_char_spacing;
    text.m_h_scale = 1.0;
    text.m_v_scale = 1.0;
    // The flags are tested in this order and the first one set wins: with 0x8000 and 0x4000
    // together the code is 1. With none of the three it is 2, not 0.
    if ((style.m_flags & 0x8000) != 0) {
        text.m_rotation_code = 1;
    } else if ((style.m_flags & 0x4000) != 0) {
        text.m_rotation_code = 3;
    } else if ((style.m_flags & 0x10000) != 0) {
        text.m_rotation_code = 0;
    } else {
        text.m_rotation_code = 2;
    }
    text.m_width_factor = style.m_width_factor;
}

}  // namespace PDF
}  // namespace qel
