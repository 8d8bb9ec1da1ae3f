// The appearances of redaction annotations: the mark (the outline of the areas in the
// annotation colour, the normal appearance) and the overlay (the areas filled with the
// interior colour and covered with the overlay text, the rollover and down appearances and
// /RO).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Annots/FreeTextLayout.h"
#include "PDF/Annots/LineEndings.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Content/GStateImpl.h"
#include "PDF/Content/ObjMatrix.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

constexpr const char* kFile = "PDF/Annots/Redaction";
// The font size a repeated overlay text is counted with when the DA gives none.
constexpr double kRepeatFallbackSize = 12;
// A repeated overlay text grows to at most this many characters.
constexpr std::uint32_t kMaxRepeatedLength = 100000;

// The text repeated with blanks until it holds at least `count` characters; it stops growing
// where one more repetition would pass the bound.
UString Repeated(const UString& text, double count) {
    UString repeated = text;
    while (repeated.GetLength() > 0 && repeated.GetLength() < count &&
           2 * std::size_t(repeated.GetLength()) + 1 <= kMaxRepeatedLength) {
        UString doubled = repeated;
        doubled.Append(UString(StringRef(" ")));
        doubled.Append(repeated);
        repeated = doubled;
    }
    return repeated;
}

}  // namespace

SDF::Obj* Redaction::GenerateAppearance(RefreshOptions& options, bool mark) const {
    SDF::Obj* target = options.mp_target_stream;
    SDF::SDFDoc& doc = *mp_obj->GetDoc();
    ElementWriter writer;
    ElementBuilder builder;
    BeginShapeAppearance(writer, *this, mark ? target : nullptr);
    ElementBuilderImpl& e = builder.GetImpl();

    const double w = GetBorderStyle().m_width;
    PrepareCarrier(e);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(w);
    SetStrokeColorFromC(gs, *this);
    SetFillColorFromIC(gs, *this);
    ApplyOpacityToGState(gs);
    WriteCarrierState(writer, e);

    std::vector<Rect> areas;
    // Without quadrilaterals (no /QuadPoints, or fewer than eight numbers) the area is /Rect.
    if (mp_obj->FindObj(SDF::Name("QuadPoints")) == nullptr || GetQuadPointCount() == 0) {
        Rect area = GetRect();
        if (mark) {
            area.Inflate(-w / 2);
        }
        WriteRectElement(area, !mark, writer, e);
        areas.push_back(area);
    } else {
        const std::int32_t count = GetQuadPointCount();
        for (std::int32_t i = 0; i < count; ++i) {
            const Quad quad = GetQuadPoint(static_cast<std::uint32_t>(i));
            Rect area(quad.p[0].x, quad.p[0].y, quad.p[0].x, quad.p[0].y);
            for (const QuadPoint& point : quad.p) {
                area.IncludePoint(point.x, point.y);
            }
            WriteRectElement(area, !mark, writer, e);
            IncludeRectangle(area, target);
            areas.push_back(area);
        }
    }

    const UString overlay = GetOverlayText();
    if (mark || overlay.GetLength() == 0 || areas.empty()) {
        return writer.End();
    }
    TextAppearanceStyle style;
    style.m_font_size = 0;
    ColorComponents colour = GetColor();
    std::int32_t count = GetColorCompNum();
    try {
        SDF::Obj* da = mp_obj->FindObj(SDF::Name("DA"));
        if (da == nullptr) {
            throw Common::FormatException("da_obj", 0, kFile, "GenerateAppearance",
                                          "Default appearance must be defined when an overlay "
                                          "text is present in a redaction annotation");
        }
        DAParser parser(&doc);
        ElementBuilder da_builder;
        parser.Parse(da_builder, nullptr, da, nullptr, nullptr);
        style.m_font_name = parser.GetFontName();
        style.m_font_size = parser.GetFontSize();
        style.m_char_spacing = parser.GetCharSpacing();
        style.m_leading = parser.GetLeading();
        style.m_horizontal_scale = parser.GetHorizontalScale();
        const GStateImpl& da_gs = da_builder.GetImpl().GetGStateImpl();
        colour = da_gs.GetStrokeColor();
        count = da_gs.GetStrokeColorSpace().GetComponentNum();
    } catch (const Common::Exception&) {
        style.m_font_size = 12;
    }
    const ColorComponents rgb = DeviceColorToRGB(colour, count);

    SDF::Obj* repeat = mp_obj->FindObj(SDF::Name("Repeat"));
    if (repeat != nullptr && repeat->IsBool() && repeat->GetBool()) {
        for (const Rect& area : areas) {
            // A size of 0 (or less) counts as the fallback, so that the count stays finite.
            const double s = style.m_font_size > 0 ? style.m_font_size : kRepeatFallbackSize;
            const double n = std::trunc(2 * (area.Height() / s) * (4 * area.Width() / s));
            const UString text = Repeated(overlay, n);
            ElementWriter form_writer;
            ElementBuilder form_builder;
            form_writer.BeginNewStream(doc, true);
            SDF::Obj* form = GenerateTextAppearanceWithStyle(mp_obj, area, text, form_writer,
                                                             form_builder, doc, style, rgb);
            form->PutRect("BBox", area.m_x1, area.m_y1, area.m_x2, area.m_y2);
            form->PutName("Subtype", "Form");
            form->PutName("Type", "XObject");
            e.PrepareNewElement();
            e.InitXObject(form);
            writer.WriteElement(e);
        }
        return writer.End();
    }
    return GenerateTextAppearance(mp_obj, areas.front(), overlay, writer, builder, doc, style, rgb);
}

void Redaction::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    const Rect box = GetAppearanceBBox(target);
    SDF::Obj* mark = AddDefaultApp(GenerateAppearance(options, true), box);
    if (target != nullptr && target != GetNormalAppearance()) {
        return;
    }
    SDF::Obj* overlay = mp_obj->FindObj(SDF::Name("RO"));
    if (overlay == nullptr) {
        overlay = AddDefaultApp(GenerateAppearance(options, false), box);
        ObjMatrix matrix;
        if (SDF::Obj* array = overlay->FindObj(SDF::Name("Matrix"))) {
            matrix.Init(array);
        }
        Matrix2D moved = matrix;
        moved.Translate(-box.m_x1, -box.m_y1);
        overlay->PutMatrix("Matrix", moved);
        mp_obj->Put(SDF::Name("RO"), overlay);
    }
    SetAppearance(overlay, e_rollover);
    SetAppearance(overlay, e_down);
    if (target == nullptr) {
        SetAppearance(mark, e_normal);
    }
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
