// The appearances of Caret annotations (the insertion mark and the paragraph sign beside it)
// and of Link annotations (the border of their quadrilaterals).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/Exception.h"
#include "Common/Tolerance.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// A caret box narrower or lower than this grows by 2 on every side.
constexpr double kMinCaretSize = 1.99;
// The paragraph sign's room beside the caret.
constexpr double kParagraphWidth = 10;
constexpr double kParagraphHeight = 15;

// Both flags are given each time, so how a shape is painted does not depend on what the shared
// builder was last used for.
void SetPainting(ElementBuilderImpl& e, bool fill, bool stroke) {
    e.SetFillFlag(fill);
    e.SetStrokeFlag(stroke);
}

// The paragraph sign in the lower right corner of the box: two stems and a half disc.
void WriteParagraphSign(ElementBuilderImpl& e, PathShapeWriter& shapes, ElementWriter& writer,
                        const Rect& box) {
    // All coordinates hang on the right and lower edges. For m_x2 = 100 and m_y1 = 50 the stems
    // stand at x = 99 and x = 96 and run from y = 50 to y = 65, the full kParagraphHeight.
    const double x2 = box.m_x2;
    const double y1 = box.m_y1;
    e.PrepareNewElement();
    e.PathMoveTo(x2 - 1, y1);
    e.PathLineTo(x2 - 1, y1 + 15);
    e.MarkElementReady();
    SetPainting(e, false, true);
    e.GetGStateImpl().SetLineWidth(1);
    writer.WriteElement(e);

    e.PrepareNewElement();
    e.PathMoveTo(x2, y1 + 15);
    e.PathLineTo(x2 - 4, y1 + 15);
    e.PathLineTo(x2 - 4, y1);
    e.MarkElementReady();
    SetPainting(e, false, true);
    writer.WriteElement(e);

    e.PrepareNewElement();
    e.PathMoveTo(x2 - 4, y1 + 15);
    shapes.Arc(x2 - 7.5, y1 + 9.5, 6, 6, 90, 180);
    e.MarkElementReady();
    SetPainting(e, true, false);
    writer.WriteElement(e);
}

}  // namespace

void Caret::RefreshAppearanceImpl(RefreshOptions& options) const {
    // An invalid caret is passed over silently, whereas Link raises for the same condition.
    if (!IsValid()) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    // With a foreign target the drawing goes there, and the /RD array and inner rectangle of this
    // annotation are left alone.
    const bool same_document = !IsForeignTarget(*this, target);
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    GStateImpl& gs = e.GetGStateImpl();
    PathShapeWriter shapes(e);

    Rect box = GetAppearanceBBox(target);
    // A rectangle too large for its sides to be measured gets no drawing.
    if (!IsDrawableRect(box) || !IsDrawableRect(GetInnerRect())) {
        return;
    }
    // One short side is enough to grow both: a box of 1 by 20 becomes 5 by 24, while one of
    // exactly 2 by 2 stays as it is.
    if (box.Width() < kMinCaretSize || box.Height() < kMinCaretSize) {
        box.Inflate(2);
        SetAppearanceBBox(box, target);
        if (same_document) {
            SDF::Obj* insets = mp_obj->PutArray("RD");
            for (int i = 0; i < 4; ++i) {
                insets->PushBackNumber(0.5);
            }
        }
    }
    // Read only now, because the box and the insets may just have been changed above.
    const Rect inner = GetInnerRect();
    const double w = inner.Width();
    const double h = inner.Height();
    BeginShapeAppearance(writer, *this, target);

    e.PrepareNewElement();
    e.PathMoveTo(inner.m_x1, inner.m_y1);
    // Each arc is a quarter of an ellipse w wide and 2h high. With the inner rectangle at 0,0 and
    // w = 10, h = 20, the first climbs from (0,0) to the tip (5,20), the second falls from there
    // to (10,0), and the line below closes the base.
    shapes.QuarterArc(inner.m_x1 - w / 2, inner.m_y1, w, 2 * h, -90);
    shapes.QuarterArc(inner.m_x1 + w / 2, inner.m_y1, w, 2 * h, 180);
    e.PathLineTo(inner.m_x1, inner.m_y1);
    e.PathClosePath();
    e.MarkElementReady();
    SetPainting(e, true, true);
    gs.SetLineWidth(0.5);
    SetFillColorFromC(gs, *this);
    SetStrokeColorFromC(gs, *this);
    ApplyOpacityToGState(gs);
    writer.WriteElement(e);

    if (std::strcmp(GetSymbol(), "P") == 0) {
        // Taken before the box grows and put back afterwards, so that making room for the sign
        // does not stretch the caret's own rectangle.
        const Rect kept_inner = GetInnerRect();
        Rect grown = GetAppearanceBBox(target);
        // The room is added to the right and below: a box from 0,0 to 20,20 becomes 0,-15 to
        // 30,20, and the sign, drawn from the grown box's corner, lies clear of the caret.
        grown.m_x2 += kParagraphWidth;
        grown.m_y1 -= kParagraphHeight;
        SetAppearanceBBox(grown, target);
        if (same_document) {
            SetInnerRect(kept_inner);
        }
        WriteParagraphSign(e, shapes, writer, grown);
    }
    FinishShapeAppearance(writer, *this, target, GetRect());
}

void Link::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        throw Common::FormatException("this->IsValid()", 0, "PDF/Annots/Link",
                                      "RefreshAppearanceImpl", "Operation on invalid object");
    }
    const BorderStyle border = GetBorderStyle();
    const double w = border.m_width;
    // Only a live stream is written into; for anything else a new stream is made and dropped.
    SDF::Obj* given = options.mp_target_stream;
    const bool usable = given != nullptr && !given->IsFree() && given->IsStream();
    SDF::Obj* target = usable ? given : nullptr;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    GStateImpl& gs = e.GetGStateImpl();
    BeginShapeAppearance(writer, *this, target);
    // A border of zero width draws nothing, yet the appearance is still begun and finished below.
    if (!AreAlmostEqual(w, 0)) {
        PrepareCarrier(e);
        gs.SetLineWidth(w);
        gs.SetDash(border.m_dash, 0);
        SetStrokeColorFromC(gs, *this);
        ApplyOpacityToGState(gs);
        WriteCarrierState(writer, e);
        // An underline keeps only the edge from p[0] to p[1]; the other styles run through all
        // four corners.
        const bool underline = border.m_style == BorderStyle::e_underline;
        const std::int32_t count = GetQuadPointCount();
        for (std::int32_t i = 0; i < count; ++i) {
            const Quad q = GetQuadPoint(static_cast<std::uint32_t>(i));
            e.PrepareNewElement();
            e.PathMoveTo(q.p[0].x, q.p[0].y);
            e.PathLineTo(q.p[1].x, q.p[1].y);
            if (!underline) {
                e.PathLineTo(q.p[2].x, q.p[2].y);
                e.PathLineTo(q.p[3].x, q.p[3].y);
            }
            e.PathClosePath();
            e.MarkElementReady();
            SetPainting(e, false, true);
            writer.WriteElement(e);
            Rect box = QuadBoundingRect(q);
            // Half of the line falls outside its path, so the box grows by w / 2 but by no less
            // than 0.5: a width of 3 gives 1.5, a width of 0.4 gives 0.5.
            box.Inflate(std::max(0.5, w / 2));
            UnionRect(box);
        }
    }
    // The caller's object could not be written into, so the writer is ended and the finishing step
    // is skipped. A null target does not come here and is finished normally.
    if (given != nullptr && !usable) {
        writer.End();
        return;
    }
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
