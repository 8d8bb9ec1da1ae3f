// The appearances of Square and Circle annotations, and how far a cloudy border reaches beyond
// a rectangle.
#include <algorithm>
#include <cmath>

#include "PDF/Annots/Annots.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Private/MarkupAppearance.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The box of the ready element: its path, grown by half the line width when stroked.
Rect ElementBox(const ElementBuilderImpl& e) {
    Rect box;
    // A path without a box gives the empty rectangle at the origin, so callers need no failure
    // case.
    if (!e.GetBBox(box)) {
        return Rect(0, 0, 0, 0);
    }
    return box;
}

// Width, dash, fill from /IC, stroke from /C when wide enough, and the opacities.
void PaintShape(ElementBuilderImpl& e, const Markup& markup, const Annot::BorderStyle& border) {
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(border.m_width);
    gs.SetDash(border.m_dash, 0);
    const bool fill = markup.GetInteriorColorCompNum() > 0;
    e.SetFillFlag(fill);
    if (fill) {
        SetFillColorFromIC(gs, markup);
    }
    // A colour alone is not enough: a border no wider than kMinStrokeWidth leaves the shape
    // unstroked, even with /C present.
    const bool stroke = markup.GetColorCompNum() > 0 && border.m_width > kMinStrokeWidth;
    e.SetStrokeFlag(stroke);
    if (stroke) {
        SetStrokeColorFromC(gs, markup);
    }
    markup.ApplyOpacityToGState(gs);
}

}  // namespace

// Builds the cloudy path in a scratch builder only to measure it; nothing is written to a stream.
// The larger overhang at the right or top is the result: a box reaching 4 past the right side and
// 3 past the top gives 4.
double Markup::CloudyBorderOutset(const Rect& rect) const {
    if (GetBorderEffect() == 0) {
        return 0;
    }
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    Rect copy = rect;
    e.PrepareNewElement();
    PathShapeWriter::CloudyRect(*this, shapes, copy);
    e.PathClosePath();
    e.MarkElementReady();
    const Rect box = ElementBox(e);
    return std::max(box.m_x2 - rect.m_x2, box.m_y2 - rect.m_y2);
}

void Square::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    const BorderStyle border = GetBorderStyle();
    const Rect inner = GetInnerRect();
    // A rectangle too large for its sides to be measured gets no drawing.
    if (!IsDrawableRect(inner) || !std::isfinite(border.m_width)) {
        return;
    }
    // The checks above come first, so an undrawable rectangle returns before any appearance is
    // begun.
    BeginShapeAppearance(writer, *this, target);
    if (GetBorderEffect() == 1) {
        Rect cloud = inner;
        e.PrepareNewElement();
        PathShapeWriter::CloudyRect(*this, shapes, cloud);
        e.PathClosePath();
        e.MarkElementReady();
    } else {
        Rect path = inner;
        // Half the line lies outside the path, so the path moves in by half the width: sides at 0
        // and 100 with width 4 become 2 and 98, and the stroke again reaches 0 and 100. When the
        // border is wider than the rectangle the sides cross (0 and 3 become 2 and 1), which
        // Normalize puts back in order.
        path.Inflate(-border.m_width / 2);
        path.Normalize();
        WriteBorderRect(path, border, shapes, options);
    }
    // Must precede ElementBox, whose result includes the line width only once the stroke is set.
    PaintShape(e, *this, border);
    SetAppearanceBBox(ElementBox(e), target);
    if (!IsForeignTarget(*this, target)) {
        SetInnerRect(inner);
    }
    writer.WriteElement(e);
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

void Circle::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    const BorderStyle border = GetBorderStyle();
    const double w = border.m_width;
    Rect inner = GetInnerRect();
    Rect rect = GetRect();
    if (!IsDrawableRect(inner) || !IsDrawableRect(rect) || !std::isfinite(w)) {
        return;
    }
    // With no margin between the two rectangles the stroke needs room. A 100 by 50 circle with
    // width 4 shrinks to 96 by 46; a 3 by 3 one cannot shrink, so the appearance box grows to 7 by
    // 7 instead.
    if (inner.IsAlmostEqual(rect)) {
        if (inner.Width() > w && inner.Height() > w) {
            inner.Inflate(-w / 2);
        } else {
            rect.Inflate(w / 2);
            SetAppearanceBBox(rect, target);
        }
    }
    BeginShapeAppearance(writer, *this, target);
    e.PrepareNewElement();
    // The path starts at the middle of the right side, where the arc's angle 0 lies: (100, 25) for
    // a 100 by 50 rectangle at the origin.
    e.PathMoveTo(inner.m_x1 + inner.Width(), (inner.m_y1 + inner.m_y2) / 2);
    shapes.Arc(inner.m_x1, inner.m_y1, inner.Width(), inner.Height(), 0, 360);
    e.PathClosePath();
    e.MarkElementReady();
    PaintShape(e, *this, border);
    writer.WriteElement(e);
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
