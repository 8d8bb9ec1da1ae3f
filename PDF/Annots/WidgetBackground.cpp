// Widget backgrounds and borders from /MK, the empty text-field appearance built on them, and
// the form XObject entries of widget appearances.
#include <cmath>

#include "PDF/Annots/Annots.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

constexpr double kBevelShadow = 0.75293;
constexpr double kInsetDark = 0.50195;

// Sets the colour space of an array of 1, 3 or 4 numbers and copies them into `colour`; any
// other size leaves both as they are.
void TakeColorArray(SDF::Obj* array, GStateImpl& gs, bool stroke, ColorComponents& colour) {
    const std::uint32_t n = array->Size();
    if (n != 1 && n != 3 && n != 4) {
        return;
    }
    const ColorSpace space = ColorSpace::CreateDeviceForComponents(static_cast<std::int32_t>(n));
    stroke ? gs.SetStrokeColorSpace(space) : gs.SetFillColorSpace(space);
    colour.SetCount(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        colour.SetAt(i, array->GetAt(i)->GetNumber());
    }
}

// The component count of the device space for a colour array of n numbers.
std::uint32_t DeviceCount(std::int32_t n) {
    return n == 1 ? 1 : n == 3 ? 3 : 4;
}

// All the paint flags are given on every call, so an element does not depend on what the one
// before it on the same builder was set to.
void SetPainting(ElementBuilderImpl& e, bool fill, bool stroke, bool clip) {
    e.SetFillFlag(fill);
    e.SetFillNonzero(true);
    e.SetClipNonzero(true);
    e.SetStrokeFlag(stroke);
    e.SetClipFlag(clip);
}

// A closed band through the points, filled with the gray.
void WriteBand(ElementBuilderImpl& e, ElementWriter& writer, const double (&xy)[12], double gray) {
    e.PrepareNewElement();
    e.PathMoveTo(xy[0], xy[1]);
    for (int i = 2; i < 12; i += 2) {
        e.PathLineTo(xy[i], xy[i + 1]);
    }
    e.PathClosePath();
    e.MarkElementReady();
    SetPainting(e, true, false, false);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetFillColorSpace(ColorSpace::CreateDeviceGray());
    ColorComponents colour(gray, 0, 0, 0);
    colour.SetCount(1);
    gs.SetFillColor(colour);
    writer.WriteElement(e);
}

bool IsSolidLike(std::int32_t style) {
    return style == Annot::BorderStyle::e_solid || style == Annot::BorderStyle::e_beveled ||
           style == Annot::BorderStyle::e_inset;
}

}  // namespace

// Width and height are tested on their own because the difference of two finite coordinates can
// overflow: -1e308 and 1e308 are both finite, but a width of 2e308 is infinite.
bool IsDrawableRect(const Rect& rect) {
    return std::isfinite(rect.m_x1) && std::isfinite(rect.m_y1) && std::isfinite(rect.m_x2) &&
           std::isfinite(rect.m_y2) && std::isfinite(rect.Width()) && std::isfinite(rect.Height());
}

void InitWidgetFormXObject(SDF::Obj* stream, SDF::Obj* widget, double width, double height) {
    const std::int32_t rotation = GetMKRotation(widget);
    stream->PutName("Type", "XObject");
    stream->PutName("Subtype", "Form");
    stream->PutNumber("FormType", 1);
    // A widget 100 wide and 20 high turned by 90 gets the box 0 0 20 100. The matrix below takes
    // that to x from -80 to 20 and y from 0 to 20, which is 100 by 20 again, the shape of /Rect.
    if (rotation == 90 || rotation == 270) {
        stream->PutRect("BBox", 0, 0, height, width);
    } else {
        stream->PutRect("BBox", 0, 0, width, height);
    }
    // The translations are the rectangle's own width and height; a reader fits the turned box
    // onto /Rect whatever its offset.
    switch (rotation) {
        case 90:
            stream->PutMatrix("Matrix", Matrix2D(0, 1, -1, 0, height, 0));
            break;
        case 180:
            stream->PutMatrix("Matrix", Matrix2D(-1, 0, 0, -1, width, height));
            break;
        case 270:
            stream->PutMatrix("Matrix", Matrix2D(0, -1, 1, 0, 0, width));
            break;
        default:
            // A /Matrix already in the stream would still turn the content, so an unrotated widget
            // must not keep one.
            stream->Erase(SDF::Name("Matrix"));
            break;
    }
}

void WriteWidgetBackground(ElementWriter& writer, SDF::Obj* widget, const RefreshOptions& options) {
    if (widget->FindObj(SDF::Name("Rect")) == nullptr) {
        return;
    }
    const Annot annot(widget);
    Rect rect = annot.GetRect();
    SDF::Obj* mk = widget->FindObj(SDF::Name("MK"));
    if (mk == nullptr || !IsDrawableRect(rect)) {
        return;
    }
    double W = rect.Width();
    double H = rect.Height();
    const std::int32_t rotation = GetMKRotation(widget);
    // The content is drawn in the form's own space, before /Matrix turns it, so the sides are
    // exchanged here for the same rotations as in InitWidgetFormXObject. Both must agree, or the
    // border would not follow /BBox.
    if (rotation == 90 || rotation == 270) {
        std::swap(W, H);
    }
    const Annot::BorderStyle border = annot.GetBorderStyle();
    const double w = border.m_width;
    const std::int32_t style = border.m_style;

    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    GStateImpl& gs = e.GetGStateImpl();
    PathShapeWriter shapes(e);
    ColorComponents c(0, 0, 0, 0);

    SDF::Obj* bg = mk->FindObj(SDF::Name("BG"));
    if (SDF::ObjIsArray(bg) && bg->Size() >= 1) {
        // For solid, beveled and inset borders the fill ends at the middle of the border line, on
        // the rectangle that is stroked below. The other styles fill the whole box.
        if (IsSolidLike(style)) {
            WriteBorderRect(w / 2, w / 2, W - w, H - w, border, shapes, options);
        } else {
            WriteBorderRect(0, 0, W, H, border, shapes, options);
        }
        SetPainting(e, true, false, false);
        TakeColorArray(bg, gs, false, c);
        gs.SetFillColor(c);
        writer.WriteElement(e);
    }

    SDF::Obj* bc = mk->FindObj(SDF::Name("BC"));
    if (bc != nullptr) {
        // The line is centred at w / 2, so its lower edge lies on the bottom of the box: with w =
        // 2 it covers y from 0 to 2.
        if (style == Annot::BorderStyle::e_underline) {
            e.PrepareNewElement();
            e.PathMoveTo(0, w / 2);
            e.PathLineTo(W, w / 2);
            e.MarkElementReady();
        } else {
            // The inset of half a line width keeps the stroke within the box. With W = 100 and w =
            // 2 the path runs from x = 1 to 99 and the stroke covers 0 to 100.
            WriteBorderRect(Rect(w / 2, w / 2, W - w / 2, H - w / 2), border, shapes, options);
        }
        if (style == Annot::BorderStyle::e_dashed) {
            gs.SetDash({3}, 0);
        }
        // Only the stroke depends on a non-empty array; the bands further down are drawn for an
        // empty one as well.
        if (SDF::ObjIsArray(bc) && bc->Size() >= 1) {
            SetPainting(e, false, true, false);
            gs.SetLineWidth(w);
            TakeColorArray(bc, gs, true, c);
            gs.SetStrokeColor(c);
            writer.WriteElement(e);
        }
        // Each band is an L of thickness w just inside the border. With W = 100, H = 40 and w = 2
        // the first has the corners (2, 2), (2, 38), (98, 38), (96, 36), (4, 36) and (4, 4). The
        // second covers the bottom and right in the same way, and the two meet along slanted
        // edges.
        const double upper_left[12] = {w,         w,         w,     H - w,     W - w, H - w,
                                       W - 2 * w, H - 2 * w, 2 * w, H - 2 * w, 2 * w, 2 * w};
        const double lower_right[12] = {W - w, H - w, W - w,     w,     w,         w,
                                        2 * w, 2 * w, W - 2 * w, 2 * w, W - 2 * w, H - 2 * w};
        // White at the upper left with gray at the lower right makes the field look raised. The
        // inset style puts the darker gray at the upper left, which makes it look sunken.
        if (style == Annot::BorderStyle::e_beveled) {
            WriteBand(e, writer, upper_left, 1);
            WriteBand(e, writer, lower_right, kBevelShadow);
        } else if (style == Annot::BorderStyle::e_inset) {
            WriteBand(e, writer, lower_right, kBevelShadow);
            WriteBand(e, writer, upper_left, kInsetDark);
        }
    }

    e.PrepareNewElement();
    // The border and the band inside it are each w thick, so the content area starts 2 * w in:
    // with W = 100 and w = 2 it spans x from 4 to 96.
    if (style == Annot::BorderStyle::e_beveled || style == Annot::BorderStyle::e_inset) {
        e.PathRect(2 * w, 2 * w, W - 4 * w, H - 4 * w);
    } else {
        e.PathRect(w, 0, W, H);
    }
    e.MarkElementReady();
    // This path neither fills nor strokes and only sets the clip. It has to come last, since a
    // clip written earlier would also cut the background and border.
    SetPainting(e, false, false, true);
    writer.WriteElement(e);
}

SDF::Obj* WriteEmptyFieldAppearance(SDF::Obj* widget, ElementWriter& writer,
                                    const RefreshOptions& options) {
    WriteWidgetBackground(writer, widget, options);
    // CopyContentUpToTxBMC looks for this tag, so the empty pair marks where the background ends
    // and a text part can begin.
    writer.WriteRawContent(" /Tx BMC\nEMC\n ");
    SDF::Obj* stream = writer.End();
    stream->PutBool("_korvane_default_AP", true);
    const Rect rect = Annot(widget).GetRect();
    // The sides are passed as /Rect has them, because InitWidgetFormXObject exchanges them itself
    // for a quarter turn. Swapping them here as well would undo that.
    InitWidgetFormXObject(stream, widget, rect.Width(), rect.Height());
    return stream;
}

SDF::Obj* CreateEmptyFieldAppearance(SDF::Obj* widget, SDF::SDFDoc& doc,
                                     const RefreshOptions& options) {
    ElementWriter writer;
    writer.BeginNewStream(doc, true);
    return WriteEmptyFieldAppearance(widget, writer, options);
}

void WriteButtonBackground(const Annot& annot, PathShapeWriter& shapes, ElementWriter& writer,
                           const Annot::BorderStyle& border, const Rect& box,
                           const Rect& symbol_square, ButtonSymbol symbol,
                           const RefreshOptions& options) {
    SDF::Obj* widget = annot.GetSDFObj();
    const std::int32_t n_bc = GetMKColorCompNum(widget, "BC");
    const std::int32_t n_bg = GetMKColorCompNum(widget, "BG");
    if (n_bc == 0 && n_bg == 0) {
        return;
    }
    ElementBuilderImpl& e = shapes.GetBuilder();
    if (symbol == ButtonSymbol::e_circle) {
        e.PrepareNewElement();
        // The circle is centred in the box but sized by the symbol square: a square 16 wide in a
        // box from 0 to 20 gives the centre (10, 10) and a radius of 8.
        const double radius = symbol_square.Width() / 2;
        shapes.Ellipse((box.m_x1 + box.m_x2) / 2, (box.m_y1 + box.m_y2) / 2, radius, radius);
        e.MarkElementReady();
    } else {
        WriteBorderRect(box, border, shapes, options);
    }
    // Background and border are painted by one element, so a colour the widget does not have
    // simply leaves its flag off.
    SetPainting(e, n_bg > 0, n_bc > 0, false);
    GStateImpl& gs = e.GetGStateImpl();
    if (n_bc > 0) {
        gs.SetLineWidth(border.m_width);
        gs.SetStrokeColorSpace(ColorSpace::CreateDeviceForComponents(n_bc));
        ColorComponents colour = GetMKColor(widget, "BC");
        colour.SetCount(DeviceCount(n_bc));
        gs.SetStrokeColor(colour);
        gs.SetStrokeOpacity(annot.GetStrokeOpacity());
        if (border.m_style == Annot::BorderStyle::e_dashed) {
            gs.SetDash(border.m_dash, 0);
        }
    }
    if (n_bg > 0) {
        gs.SetFillColorSpace(ColorSpace::CreateDeviceForComponents(n_bg));
        ColorComponents colour = GetMKColor(widget, "BG");
        colour.SetCount(DeviceCount(n_bg));
        gs.SetFillColor(colour);
        gs.SetFillOpacity(annot.GetFillOpacity());
    }
    writer.WriteElement(e);
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
