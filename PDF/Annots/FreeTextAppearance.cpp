// The appearance of free-text annotations: the box (background, border, plain, rounded or
// cloudy), the callout line with its ending, and the text laid out at the top of the box. A
// cloud or a callout that reaches beyond the rectangle grows it, keeping the inner rectangle.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/Tolerance.h"
#include "Common/Warning.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Annots/FreeTextLayout.h"
#include "PDF/Annots/LineEndings.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GStateImpl.h"
#include "PDF/EnumNameTables.h"
#include "PDF/Font/Font.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

constexpr const char* kFile = "PDF/Annots/FreeText";
// PDF's initial miter limit, which fits because WriteCallout sets none in the graphics state.
constexpr double kCalloutMiterLimit = 10;

using Point = Annot::Point;

// The device space of a component count: 1 gray, 4 CMYK, any other RGB.
ColorSpace DeviceSpace(std::int32_t count) {
    return count == 1   ? ColorSpace::CreateDeviceGray()
           : count == 4 ? ColorSpace::CreateDeviceCMYK()
                        : ColorSpace::CreateDeviceRGB();
}

// The stroke colour, space and opacity of the DA state: its fill colour and space, its stroke
// opacity.
void StrokeFromDA(GStateImpl& gs, const GStateImpl& da) {
    ColorSpace space = da.GetFillColorSpace();
    gs.SetStrokeColorSpace(space);
    gs.SetStrokeColor(da.GetFillColor());
    gs.SetStrokeOpacity(da.GetStrokeOpacity());
}

// The ending style of the free text's /LE, None when it is absent or no name.
Line::EndingStyle CalloutEndingStyle(SDF::Obj* annot) {
    SDF::Obj* le = annot->FindObj(SDF::Name("LE"));
    if (le == nullptr || !le->IsName()) {
        return Line::EndingStyle::e_none;
    }
    return static_cast<Line::EndingStyle>(GetLineEndingStyleNames().GetType(le->GetName()));
}

// Grows the box by a square of side 2 * half centred on the point, which covers the stroke there
// whatever its direction.
void TakeIn(Rect& box, double x, double y, double half) {
    box.Union(Rect(x - half, y - half, x + half, y + half));
}

// The bounding box of the stroked polyline of width w, with the tips of mitred bends (limit
// `limit`) unless `join` is set.
Rect CalloutBounds(const std::vector<Point>& points, double w, bool join, double limit) {
    // Needs at least one point. WriteCallout passes three, so the loop runs once, for the bend at
    // points[1].
    const double half = w / 2;
    Rect box(points[0].x - half, points[0].y - half, points[0].x + half, points[0].y + half);
    if (points.size() < 2) {
        return box;
    }
    TakeIn(box, points[1].x, points[1].y, half);
    const double a1 = std::atan2(points[1].y - points[0].y, points[1].x - points[0].x);
    for (std::size_t i = 2; i < points.size(); ++i) {
        TakeIn(box, points[i].x, points[i].y, half);
        if (join) {
            continue;
        }
        const Point& prev = points[i - 1];
        const double a2 = std::atan2(points[i].y - prev.y, points[i].x - prev.x);
        const double delta = a2 - a1;
        // The first segment minus the second points to the outer side of the bend. For (0,0),
        // (10,0), (10,10) it is (10,-10), so the tip is sought to the lower right of (10,0).
        double gx = (points[1].x - points[0].x) - (points[i].x - prev.x);
        double gy = (points[1].y - points[0].y) - (points[i].y - prev.y);
        const double length = std::hypot(gx, gy);
        if (length > 0) {
            gx /= length;
            gy /= length;
        }
        // With w = 2 a right angle gives 2 * min(10, 1 / 1) = 2, which puts the tip of the example
        // at about (11.4, -1.4). A sharp fold makes the sine tiny, and the limit then caps k at
        // limit * w, here 20. A straight line gives 0 and adds just the bend point.
        const double k =
            delta != 0 ? 2 * std::min(limit * half, half / std::fabs(std::sin(delta))) : 0;
        if (std::isfinite(k)) {
            box.IncludePoint(prev.x + k * gx, prev.y + k * gy);
        }
    }
    return box;
}

// Writes the box element: filled with /C when it has components, stroked in the line colour
// when the border is wide enough.
void GenerateBorderAppearance(const FreeText& annot, const Rect& border_rect, ElementWriter& writer,
                              ElementBuilder& builder, const GStateImpl* da_state,
                              SDF::SDFDoc& /*doc*/, const RefreshOptions& options) {
    if (!annot.IsValid()) {
        throw Common::FormatException("IsValid()", 0, kFile, "GenerateBorderAppearance",
                                      "operation on invalid object");
    }
    const Annot::BorderStyle border = annot.GetBorderStyle();
    const double w = border.m_width;
    const std::int32_t c_count = annot.GetColorCompNum();
    const bool fill = c_count >= 1;
    const bool stroke = w > kMinStrokeWidth;
    // With neither a fill nor a visible stroke nothing is written, so the stream gets no empty
    // path.
    if (!fill && !stroke) {
        return;
    }
    const auto [line_colour, line_count] = annot.GetLineColor();
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    const bool cloudy = annot.GetBorderEffect() == 1;
    if (cloudy) {
        Rect cloud = border_rect;
        e.PrepareNewElement();
        PathShapeWriter::CloudyRect(annot, shapes, cloud);
        e.PathClosePath();
        e.MarkElementReady();
    } else {
        WriteBorderRect(border_rect, border, shapes, options);
    }
    e.SetFillFlag(fill);
    e.SetStrokeFlag(stroke);
    GStateImpl& gs = e.GetGStateImpl();
    // The DA values go in first and the annotation's own entries further down replace them. The DA
    // fill colour therefore stays as the stroke colour only when the annotation has no line colour
    // components.
    if (da_state != nullptr) {
        if (stroke) {
            StrokeFromDA(gs, *da_state);
        }
        if (fill) {
            ColorSpace space = da_state->GetFillColorSpace();
            gs.SetFillColorSpace(space);
            gs.SetFillColor(da_state->GetFillColor());
            gs.SetFillOpacity(da_state->GetFillOpacity());
        }
    }
    gs.SetLineWidth(w);
    if (border.m_style == Annot::BorderStyle::e_dashed) {
        gs.SetDash(border.m_dash, 0);
    }
    if (stroke) {
        // Join 1 is round: the arcs of a cloud meet at sharp angles, where mitred joins would
        // stick out as spikes.
        if (cloudy) {
            gs.SetLineJoin(1);
        }
        if (line_count > 0) {
            ColorSpace space = DeviceSpace(line_count);
            gs.SetStrokeColorSpace(space);
            gs.SetStrokeColor(line_colour);
        }
        gs.SetStrokeOpacity(annot.GetStrokeOpacity());
    }
    if (fill) {
        ColorSpace space = DeviceSpace(c_count);
        gs.SetFillColorSpace(space);
        gs.SetFillColor(annot.GetColor());
        gs.SetFillOpacity(annot.GetFillOpacity());
    }
    writer.WriteElement(e);
}

// The callout line from the end at the box to the point, with its ending; `text_box` is the box
// the text is laid out in, against which the knee and the end are told apart.
void WriteCallout(const FreeText& annot, const Rect& text_box, ElementWriter& writer,
                  ElementBuilder& builder, const GStateImpl* da_state, SDF::Obj* target) {
    // GetCalloutLinePoints leaves its arguments untouched when /CL is missing or too short, so
    // they need values beforehand.
    Point p1{0, 0};
    Point p2{0, 0};
    Point p3{0, 0};
    annot.GetCalloutLinePoints(p1, p2, p3);
    // The tolerance is a tenth of the larger axis distance between the two points: (100,50) and
    // (120,50) grow the box by 2. If p2 alone then lies in the grown box, it is the end at the box
    // and trades places with p3. A four-number /CL has both points equal and is left alone.
    Rect grown = text_box;
    grown.Inflate(std::max(std::fabs(p2.x - p3.x), std::fabs(p2.y - p3.y)) / 10);
    const bool same = AreAlmostEqual(p2.x, p3.x) && AreAlmostEqual(p2.y, p3.y);
    if (!same && grown.Contains(p2.x, p2.y) && !grown.Contains(p3.x, p3.y)) {
        std::swap(p2, p3);
    }
    const double w = annot.GetBorderStyle().m_width;
    // The path stops halfway between the knee and p1; WriteCalloutEnding is given the other half,
    // from mid to p1, together with the ending style.
    const Point mid{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
    ElementBuilderImpl& e = builder.GetImpl();
    e.PrepareNewElement();
    e.PathMoveTo(p3.x, p3.y);
    e.PathLineTo(p2.x, p2.y);
    e.PathLineTo(mid.x, mid.y);
    e.MarkElementReady();
    e.SetStrokeFlag(true);
    e.SetFillFlag(false);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(w);
    // The same builder has just drawn the border, which may be dashed or have round joins, so both
    // are set back explicitly.
    gs.SetDash(std::vector<double>(), 0);
    gs.SetLineJoin(0);
    // At such a width the border pass has set no stroke colour, so it is taken from the DA here.
    if (w < kMinStrokeWidth && da_state != nullptr) {
        StrokeFromDA(gs, *da_state);
    }
    annot.ApplyOpacityToGState(gs);
    // Uses p1 and not mid, so the half that belongs to the ending is covered too; `join` is false
    // to match the mitred join set above.
    Rect bounds = CalloutBounds({p3, p2, p1}, w, false, kCalloutMiterLimit);
    writer.WriteElement(e);
    PathShapeWriter shapes(e);
    const Rect ending = WriteCalloutEnding(
        mid.x, mid.y, p1.x, p1.y, w, CalloutEndingStyle(annot.GetSDFObj()), shapes, writer, false);
    bounds.Union(ending);
    // May enlarge the rectangle, so it has to run before RefreshAppearanceImpl reads the bounding
    // box for AddDefaultApp.
    annot.IncludeRectangle(bounds, target);
}

// The text of /RC when it is a string, else of /Contents; an entry of a free object does not
// count.
bool AnnotationText(SDF::Obj* annot, UString& text) {
    // The first string found wins even when it is empty. An /RC that is a stream is passed over
    // for /Contents, and `text` stays untouched when neither is a string.
    for (const char* key : {"RC", "Contents"}) {
        SDF::Obj* value = annot->FindObj(SDF::Name(key));
        if (value != nullptr && value->IsString()) {
            value->GetAsPDFText(text);
            return true;
        }
    }
    return false;
}

}  // namespace

// Settles the geometry first, then writes border, callout and text into one stream in that order,
// later content lying on top. Without a target stream the result becomes the annotation's own
// appearance; with one, SetAppearance is not called. The early returns come before anything is
// written and leave the existing appearance as it was.
void FreeText::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    SDF::SDFDoc& doc = *mp_obj->GetDoc();
    const double w = GetBorderStyle().m_width;
    const Rect inner = GetInnerRect();
    const double s = GetFontSize();
    // The margin that keeps text off a cloudy border: a font size of 13 and a border of 1 give 2 +
    // 1 = 3.
    const double m = s / 6.5 + w;
    const bool cloudy = GetBorderEffect() == 1;
    if (!IsDrawableRect(inner) || !std::isfinite(w)) {
        return;
    }
    Rect text_box = inner;
    if (!cloudy) {
        // A box smaller than its border would turn inside out when inset by half the width on each
        // side.
        if (inner.Width() < w || inner.Height() < w) {
            return;
        }
        text_box.Inflate(-w / 2);
    } else {
        Rect grown = inner;
        const double g = CloudyBorderOutset(grown);
        // Room for the cloud around the inner rectangle. With m = 3 and w = 1 each side moves out
        // by g + 4 horizontally and g + 2.5 vertically.
        grown.InflateXY(g + m + w / 2 + 0.5, g + m / 2 + w / 2 + 0.5);
        Rect f = GetRect();
        // The union means that the rectangle can grow but never shrink, and the comparison below
        // skips the update when the cloud already fits, so repeated refreshes do not keep changing
        // it.
        f.Union(grown);
        if (!f.IsAlmostEqual(GetRect())) {
            SetAppearanceBBox(f, target);
            if (!IsForeignTarget(*this, target)) {
                // PDF stores the inner rectangle as distances from /Rect, so the value read before
                // the growth is put back to keep the text box in place.
                SetInnerRect(inner);
            }
        }
    }

    ElementWriter writer;
    ElementBuilder builder;
    BeginShapeAppearance(writer, *this, target);

    TextAppearanceStyle style;
    // da_state points into this builder's graphics state, so the builder is declared outside the
    // try block and must outlive the uses of da_state below.
    ElementBuilder da_builder;
    const GStateImpl* da_state = nullptr;
    if (SDF::Obj* da = mp_obj->FindObj(SDF::Name("DA"))) {
        try {
            SDF::Obj* dr = mp_obj->FindObj(SDF::Name("DR"));
            if (!SDF::ObjIsDict(dr)) {
                dr = nullptr;
            }
            DAParser parser(&doc);
            parser.Parse(da_builder, nullptr, da, nullptr, dr);
            style.m_font_name = parser.GetFontName();
            style.m_font_size = parser.GetFontSize();
            style.m_char_spacing = parser.GetCharSpacing();
            style.m_leading = parser.GetLeading();
            style.m_horizontal_scale = parser.GetHorizontalScale();
            da_state = &da_builder.GetImpl().GetGStateImpl();
            // The DA names a font resource, such as Helv, which is looked up as Font/Helv in /DR.
            // When it is found there, its BaseFont name replaces the resource name in the style.
            const std::string path = "Font/" + style.m_font_name;
            SDF::Obj* font_dict = dr != nullptr ? dr->FindObjWithPath(path.c_str()) : nullptr;
            SDF::Obj* base =
                SDF::ObjIsDict(font_dict) ? font_dict->FindObj(SDF::Name("BaseFont")) : nullptr;
            if (base != nullptr && base->IsName()) {
                style.m_font_name = base->GetName();
                style.m_base_font_set = true;
                SDF::Obj* descriptor = Font(font_dict).GetDescriptor();
                if (SDF::ObjIsDict(descriptor)) {
                    style.m_has_descriptor = true;
                    SDF::Obj* family = descriptor->FindObj(SDF::Name("FontFamily"));
                    if (SDF::ObjIsString(family)) {
                        style.m_font_family = family->GetAsPDFText();
                    }
                    SDF::Obj* name = descriptor->FindObj(SDF::Name("FontName"));
                    if (SDF::ObjIsString(name)) {
                        style.m_descriptor_font_name = name->GetAsPDFText();
                    }
                    SDF::Obj* flags = descriptor->FindObj(SDF::Name("Flags"));
                    if (SDF::ObjIsNumber(flags)) {
                        // Value 64 is the Italic bit of the PDF font flags: 96 (64 + 32) is
                        // italic, 32 is not.
                        style.m_italic = (static_cast<std::int64_t>(flags->GetNumber()) & 64) != 0;
                    }
                    SDF::Obj* weight = descriptor->FindObj(SDF::Name("FontWeight"));
                    // The bound keeps the conversion to a 32-bit integer defined; a NaN fails the
                    // comparison as well.
                    if (SDF::ObjIsNumber(weight) && std::fabs(weight->GetNumber()) < 1e9) {
                        style.m_font_weight = static_cast<std::int32_t>(weight->GetNumber());
                    }
                }
            }
        } catch (const Common::Exception&) {
            Common::ReportWarning("false", 0, kFile, "RefreshAppearanceImpl", "Bad DA string");
            // The failure may come after da_state was set, so it is cleared; style fields assigned
            // before the failure keep their values.
            da_state = nullptr;
        }
    }

    // The border is cut to the text box, so that a plain stroke stays inside the inner
    // rectangle.
    Rect border_rect = GetRect();
    // A plain box gets the same inset as text_box. For a cloudy one text_box is the inner
    // rectangle, so the intersection takes the room reserved for the cloud off again.
    if (!cloudy) {
        border_rect.Inflate(-w / 2);
    }
    Rect clipped;
    clipped.Intersect(border_rect, text_box);
    border_rect = clipped;
    GenerateBorderAppearance(*this, border_rect, writer, builder, da_state, doc, options);
    if (GetIntentName() == IntentName::e_callout) {
        WriteCallout(*this, text_box, writer, builder, da_state, target);
    }

    SDF::Obj* stream = nullptr;
    UString text;
    if (options.GetBackgroundOnly() || !AnnotationText(mp_obj, text)) {
        stream = writer.End();
    } else {
        const std::string lines =
            GetCustomData(UString(StringRef("qel-wrapped-text-lines"))).ConvertToUtf8();
        if (!lines.empty()) {
            try {
                style.m_wrapped_text = CreateContentsFromQelWrappedTextLines(StringRef(lines));
                // Stored lines serve one refresh and are then removed, unless the target stream
                // belongs to another document.
                if (target == nullptr || target->GetDoc() == mp_obj->GetDoc()) {
                    DeleteCustomData(UString(StringRef("qel-wrapped-text-lines")));
                }
            } catch (const Common::Exception&) {
            }
            // Set also when the stored lines could not be read; m_wrapped_text is then empty, and
            // the layout tests the two separately.
            style.m_wrapped_text_set = true;
        }
        const auto [colour, count] = GetTextColor();
        const ColorComponents rgb = DeviceColorToRGB(colour, count);
        style.m_color_set = true;
        // Replaces the size parsed from the DA, so the text uses the same size from which the
        // margin m was worked out.
        style.m_font_size = s;
        style.m_size_set = true;
        if (cloudy) {
            Rect clip = border_rect;
            // With m = 3 a box 40 high loses 3 at top and bottom and 1.5 at each side, for the
            // clip and the text alike. A box of at most 2 * m + 1, say 5, is clipped to a band 1
            // high around its middle (0.5 - 5 / 2 = -2 per side), while the text keeps the whole
            // box.
            if (clip.Height() > 2 * m + 1) {
                clip.InflateXY(-m / 2, -m);
                border_rect.InflateXY(-m / 2, -m);
            } else {
                clip.InflateXY(0, 0.5 - clip.Height() / 2);
            }
            ElementBuilderImpl& e = builder.GetImpl();
            e.PrepareNewElement();
            e.PathRect(clip.m_x1, clip.m_y1, clip.Width(), clip.Height());
            e.MarkElementReady();
            // Neither stroked nor filled, the path paints nothing and only limits what is written
            // after it.
            e.SetClipFlag(true);
            e.SetStrokeFlag(false);
            e.SetFillFlag(false);
            writer.WriteElement(e);
        }
        stream = GenerateTextAppearanceWithStyle(mp_obj, border_rect, text, writer, builder, doc,
                                                 style, rgb);
    }
    // The box is read here because both the cloud and the callout may have enlarged it.
    AddDefaultApp(stream, GetAppearanceBBox(target));
    if (target == nullptr) {
        GetOrGenerateDefaultStyle();
        SetAppearance(stream);
    }
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
