// Push-button, check-box and radio-button appearances.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>

#include "Common/Matrix2D.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/DAParser.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Annots/TextBlock.h"
#include "PDF/Annots/WidgetAppearance.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Forms/Field.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// A caption shrinking by 5% a step reaches any fitting size long before this many steps; a box
// that no size fits (no area, or not finite) ends the search here.
constexpr int kMaxCaptionSteps = 1000;
// The style word of a bold font request (weight index 6).
constexpr std::uint16_t kBoldStyle = 6;

// Begins the writer on the target, else on a new compressed stream of the document.
void BeginOn(ElementWriter& writer, SDF::Obj* target, SDF::SDFDoc& doc) {
    if (target != nullptr) {
        writer.BeginOnStream(target, nullptr);
    } else {
        writer.BeginNewStream(doc, true);
    }
}

SDF::SDFDoc& DocumentOf(SDF::Obj* target, const Annot& annot) {
    // The target may belong to another document than the annotation, as when an appearance is
    // regenerated for comparison. Fonts and streams must be made where the drawing goes, or the
    // annotation's document would gain objects.
    return target != nullptr ? *target->GetDoc() : *annot.GetSDFObj()->GetDoc();
}

void SetColorOf(GStateImpl& gs, bool stroke, std::int32_t count, const ColorComponents& colour) {
    ColorComponents c = colour;
    // The component count has to fit the colour space chosen below, so it is set on a copy: 1 for
    // gray, 3 for RGB, otherwise 4. Callers come here only with a count above 0.
    c.SetCount(count == 1 ? 1 : count == 3 ? 3 : 4);
    if (stroke) {
        gs.SetStrokeColorSpace(ColorSpace::CreateDeviceForComponents(count));
        gs.SetStrokeColor(c);
    } else {
        gs.SetFillColorSpace(ColorSpace::CreateDeviceForComponents(count));
        gs.SetFillColor(c);
    }
}

// The captions are ZapfDingbats character codes and must match exactly, case included. Other text,
// such as "" or "44", falls through to the default of the field type: a circle for radio buttons,
// else a check mark.
ButtonSymbol SymbolOfCaption(const std::string& caption, Field::Type type) {
    if (caption == "4") {
        return ButtonSymbol::e_check;
    }
    if (caption == "l") {
        return ButtonSymbol::e_circle;
    }
    if (caption == "8") {
        return ButtonSymbol::e_cross;
    }
    if (caption == "u") {
        return ButtonSymbol::e_diamond;
    }
    if (caption == "n") {
        return ButtonSymbol::e_square;
    }
    if (caption == "H") {
        return ButtonSymbol::e_star;
    }
    return type == Field::e_radio_button ? ButtonSymbol::e_circle : ButtonSymbol::e_check;
}

// The outline of a filled symbol, in units of the symbol square from its lower-left corner.
struct Outline {
    // Borrowed from one of the constant tables below, which last as long as the program.
    const double (*points)[2];
    std::size_t count;
};

// The tips lie 0.3 from the centre and the points between them are pulled inwards, so the sides of
// the diamond curve in.
constexpr double kDiamond[][2] = {{0.5, 0.2}, {0.6, 0.4}, {0.8, 0.5}, {0.6, 0.6},
                                  {0.5, 0.8}, {0.4, 0.6}, {0.2, 0.5}, {0.4, 0.4}};
constexpr double kSquare[][2] = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
// The five tips are listed in the order of a star drawn in one stroke, so the edges cross and the
// middle is enclosed twice.
constexpr double kStar[][2] = {{0.3, 0.2}, {0.5, 0.8}, {0.7, 0.2}, {0.2, 0.6}, {0.8, 0.6}};

// The circle, cross and check mark are handled before this is called. Any symbol without a case of
// its own comes out as the star.
Outline OutlineOf(ButtonSymbol symbol) {
    switch (symbol) {
        case ButtonSymbol::e_diamond:
            return {kDiamond, std::size(kDiamond)};
        case ButtonSymbol::e_square:
            return {kSquare, std::size(kSquare)};
        default:
            return {kStar, std::size(kStar)};
    }
}

// The path of a symbol other than the check mark: the square's point (a, b) is
// (x + a·q, y + b·q) placed by `place`, (x, y) being the lower-left corner of the square of
// side q centred on the origin.
void BuildSymbolPath(ElementBuilderImpl& e, ButtonSymbol symbol, const Matrix2D& place, double q) {
    const auto point = [&](double a, double b) {
        // Shifting by 0.5 puts the centre of the square on the origin, so the turn in the
        // placement goes about the centre. With q = 20, no turn and a centre of (50, 30), the
        // point (0.25, 0.25) becomes (-5, -5) and then (45, 25).
        double px = (a - 0.5) * q;
        double py = (b - 0.5) * q;
        place.Mult(px, py);
        return Matrix2D::Point{px, py};
    };
    const auto move_to = [&](double a, double b) {
        const Matrix2D::Point p = point(a, b);
        e.PathMoveTo(p.x, p.y);
    };
    const auto line_to = [&](double a, double b) {
        const Matrix2D::Point p = point(a, b);
        e.PathLineTo(p.x, p.y);
    };
    e.PrepareNewElement();
    if (symbol == ButtonSymbol::e_circle) {
        // Only the translation of the placement is used, since a circle looks the same at any
        // turn.
        PathShapeWriter(e).Ellipse(place.m_h, place.m_v, 0.25 * q, 0.25 * q);
    } else if (symbol == ButtonSymbol::e_cross) {
        // Two separate open lines with no area to fill, which is why the caller strokes this
        // symbol.
        move_to(0.25, 0.25);
        line_to(0.75, 0.75);
        move_to(0.25, 0.75);
        line_to(0.75, 0.25);
    } else {
        const Outline outline = OutlineOf(symbol);
        move_to(outline.points[0][0], outline.points[0][1]);
        for (std::size_t i = 1; i < outline.count; ++i) {
            line_to(outline.points[i][0], outline.points[i][1]);
        }
        e.PathClosePath();
    }
    e.MarkElementReady();
}

}  // namespace

// A missing /MK, a missing /CA and a /CA that is no string all give an empty text, which the
// callers treat as no caption.
UString GetMKCaption(const Annot& annot) {
    SDF::Obj* mk = annot.GetSDFObj()->FindObj(SDF::Name("MK"));
    SDF::Obj* caption = SDF::ObjIsDict(mk) ? mk->FindObj(SDF::Name("CA")) : nullptr;
    UString text;
    if (caption != nullptr && caption->IsString()) {
        caption->GetAsPDFText(text);
    }
    return text;
}

Font CreateBase14Font(SDF::SDFDoc& doc, std::int32_t standard, bool embed) {
    // The release hands the implementation over to the returned Font. The number is cast
    // unchecked, so it must be a valid StandardType1Font value.
    return Font(
        FontImpl::Create(doc, static_cast<Font::StandardType1Font>(standard), embed).release());
}

void GeneratePushButtonAppearance(const Annot& annot, const RefreshOptions& options) {
    SDF::Obj* target = options.mp_target_stream;
    SDF::Obj* widget = annot.GetSDFObj();
    // The early returns down to the drawable check come before the writer begins, so a button that
    // is not drawn leaves both the target and the annotation as they were.
    if (!Field::FindInheritableFT(widget)) {
        return;
    }
    // A button with an icon keeps its drawing: the box and caption would replace the icon.
    SDF::Obj* mk = widget->FindObj(SDF::Name("MK"));
    if (SDF::ObjIsDict(mk) &&
        (mk->FindObj(SDF::Name("I")) != nullptr || mk->FindObj(SDF::Name("RI")) != nullptr ||
         mk->FindObj(SDF::Name("IX")) != nullptr)) {
        return;
    }
    const UString caption = GetMKCaption(annot);
    const std::int32_t n_bc = GetMKColorCompNum(widget, "BC");
    const std::int32_t n_bg = GetMKColorCompNum(widget, "BG");
    if (n_bc == 0 && n_bg == 0 && caption.IsEmpty()) {
        return;
    }
    Rect box = annot.GetAppearanceBBox(target);
    box.Normalize();
    if (!IsDrawableRect(box)) {
        return;
    }
    // Half a unit comes off each side, so a box of 100 by 20 leaves 99 by 19 for the border and
    // caption. The stream's own box is fetched again at the end without this inset.
    box.Inflate(-0.5);
    SDF::SDFDoc& doc = DocumentOf(target, annot);
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    BeginOn(writer, target, doc);
    const std::int32_t rotation = annot.GetRotation();

    if (n_bc > 0 || n_bg > 0) {
        const Annot::BorderStyle border = annot.GetBorderStyle();
        PathShapeWriter shapes(e);
        WriteBorderRect(box, border, shapes, options);
        // A count of 0 means the colour is absent, so a button with only /BG is filled without an
        // outline and one with only /BC is outlined without a fill.
        e.SetStrokeFlag(n_bc > 0);
        e.SetFillFlag(n_bg > 0);
        e.SetFillNonzero(true);
        e.SetClipFlag(false);
        GStateImpl& gs = e.GetGStateImpl();
        if (n_bc > 0) {
            SetColorOf(gs, true, n_bc, GetMKColor(widget, "BC"));
            gs.SetStrokeOpacity(annot.GetStrokeOpacity());
            gs.SetLineWidth(border.m_width);
        }
        if (n_bg > 0) {
            SetColorOf(gs, false, n_bg, GetMKColor(widget, "BG"));
            gs.SetFillOpacity(annot.GetFillOpacity());
        }
        writer.WriteElement(e);
    }

    if (!options.GetBackgroundOnly() && !caption.IsEmpty()) {
        FontSupport::FontRequest request;
        request.SetFamilyName(StringRef("Helvetica"));
        request.MergeStyle(kBoldStyle);
        request.AddCoverageFromText(caption);
        const Font font = Font::CreateFromRequest(doc, request, UString(), 0);
        double size = 0.99 * box.Height();
        double tw = 0;
        double th = 0;
        for (int step = 0; step < kMaxCaptionSteps; ++step) {
            // The size shrinks before it is first measured. In a box of 99 by 19 the first try is
            // 0.99 * 19 * 0.95 = 17.87; a caption 100 wide at that size needs three more steps,
            // down to 15.32, to get under 0.9 * 99 = 89.1.
            size *= 0.95;
            const Rect measured = MeasureTextBlock(font, size, caption);
            tw = measured.Width();
            th = measured.Height();
            // At a quarter turn the text runs along the box height, so its extents are swapped.
            // They stay swapped for the centring below.
            if (rotation != 0 && rotation != 180) {
                std::swap(tw, th);
            }
            if (tw <= 0.9 * box.Width() && th <= 0.9 * box.Height()) {
                break;
            }
        }
        e.PrepareNewElement();
        Element* begin = builder.CreateTextBeginWithFont(font, size);
        e.GetGStateImpl().SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        writer.WriteElement(*begin);
        std::string da = Widget(widget).GetDefaultAppearance().ConvertToAscii(false);
        if (!da.empty()) {
            // The font operator has to go, or it would replace the fitted size just written. The
            // rest of the DA, such as its colour, is written inside the text object ahead of the
            // caption and so applies to it.
            RemoveFontFromDA(da);
            writer.WriteRawContent(da.c_str());
        }
        // Half of the space left over on each axis, which centres the caption.
        const double xo = (box.Width() - tw) / 2;
        const double yo = (box.Height() - th) / 2;
        Matrix2D m = Matrix2D::RotationMatrixDegrees(-rotation);
        // The text starts at the corner that is its lower left once turned. For a box from (0.5,
        // 0.5) to (99.5, 19.5) and a text of 40 by 10 the margins are 29.5 and 4.5, so it starts
        // at (30, 5) unturned and at (70, 15) for 180.
        switch (rotation) {
            case 180:
                m.m_h = box.m_x2 - xo;
                m.m_v = box.m_y2 - yo;
                break;
            case 270:
                m.m_h = box.m_x1 + xo;
                m.m_v = box.m_y2 - yo;
                break;
            case 90:
                m.m_h = box.m_x2 - xo;
                m.m_v = box.m_y1 + yo;
                break;
            default:
                m.m_h = box.m_x1 + xo;
                m.m_v = box.m_y1 + yo;
                break;
        }
        Element* run = builder.CreateUnicodeTextRun(caption, font);
        run->SetTextMatrix(m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v);
        writer.WriteElement(*run);
        writer.WriteElement(*builder.CreateTextEnd());
    }
    SDF::Obj* stream = writer.End();
    Annot::AddDefaultApp(stream, annot.GetAppearanceBBox(target));
    // With a target the caller owns the result, and the annotation keeps the appearance it has.
    if (target == nullptr) {
        annot.SetAppearance(stream);
    }
}

void GenerateCheckBoxAppearance(const Annot& annot, const RefreshOptions& options) {
    const bool active_only = options.GetActiveOnly();
    // One target stream cannot hold two states, so it is used only when just the active state is
    // asked for. Otherwise the streams are new and go into the annotation.
    SDF::Obj* target = active_only ? options.mp_target_stream : nullptr;
    SDF::Obj* widget = annot.GetSDFObj();
    if (!Field::FindInheritableFT(widget)) {
        return;
    }
    const Field field(widget);
    const Annot::BorderStyle border = annot.GetBorderStyle();
    const std::int32_t rotation = annot.GetRotation();
    Rect box = annot.GetAppearanceBBox(target);
    box.Normalize();
    // The border is stroked along its centre line, so half its width is taken off each side to
    // keep it within the box: a width of 2 insets by 1.
    box.Inflate(-border.m_width / 2);
    if (!IsDrawableRect(box)) {
        return;
    }
    const std::string caption = GetMKCaption(annot).ConvertToAscii(false);
    const ButtonSymbol symbol = SymbolOfCaption(caption, field.GetType());

    // The shorter side of the box: 20 by 12 gives a square of 12, from -6 to 6 about the origin.
    // Sides that differ by no more than 0.0001 count as equal and the height is taken.
    const double side = box.Width() + 0.0001 < box.Height() ? box.Width() : box.Height();
    const Rect square(-side / 2, -side / 2, side / 2, side / 2);
    const double q = side;
    // The symbol is turned about the origin first and then moved to the middle of the box.
    Matrix2D place = Matrix2D::RotationMatrixDegrees(-rotation);
    place.m_h = (box.m_x1 + box.m_x2) / 2;
    place.m_v = (box.m_y1 + box.m_y2) / 2;

    const char* wanted = options.GetStateToRefresh();
    // An explicitly requested state wins over the one the widget shows now. If the on state is
    // "Yes", any other name, "Off" included, selects the off drawing.
    const char* current = wanted != nullptr ? wanted : annot.GetActiveAppearanceState();
    const std::string state = current != nullptr ? current : "";
    const std::string on_state = Field::GetOnStateName(widget);
    const bool on = state == on_state;
    SDF::SDFDoc& doc = DocumentOf(target, annot);

    // Both states draw the same background through this, so they differ only in the mark.
    const auto background = [&](ElementWriter& writer, ElementBuilder& builder) {
        PathShapeWriter shapes(builder.GetImpl());
        WriteButtonBackground(annot, shapes, writer, border, box, square, symbol, options);
    };
    const auto finish = [&](ElementWriter& writer, const char* name) {
        SDF::Obj* stream = writer.End();
        Annot::AddDefaultApp(stream, annot.GetAppearanceBBox(target));
        if (target == nullptr) {
            annot.SetAppearance(stream, Annot::e_normal, name);
        }
    };

    // Drawing the active state only leaves the other one as it is, unless it has no appearance
    // to show (none, or no stream: pdflatex writes the on state as an empty dictionary): then
    // it is drawn too, so that viewers and later value changes can show it.
    const auto lacks_appearance = [&](const char* name) {
        // With a target exactly one state must be drawn, so the repair of missing states is
        // switched off and the two flags below come out as opposites.
        if (target != nullptr) {
            return false;
        }
        SDF::Obj* const ap = widget->FindObj(SDF::Name("AP"));
        SDF::Obj* const normal = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name("N")) : nullptr;
        // A stream as /N is one drawing without entries by state, so both states count as missing.
        return !SDF::ObjIsDict(normal) || normal->IsStream() ||
               !SDF::ObjIsStream(normal->FindObj(SDF::Name(name)));
    };
    // Without ActiveOnly both flags are true. With it, a widget that is on redraws its on state,
    // and "Off" only if that is missing; a widget that is off works the other way round.
    const bool draw_off = !(active_only && on) || lacks_appearance("Off");
    const bool draw_on = !(active_only && !on) || lacks_appearance(on_state.c_str());
    if (draw_off) {
        ElementWriter writer;
        ElementBuilder builder;
        BeginOn(writer, target, doc);
        background(writer, builder);
        finish(writer, "Off");
    }
    if (!draw_on) {
        return;
    }
    ElementWriter writer;
    ElementBuilder builder;
    BeginOn(writer, target, doc);
    background(writer, builder);
    if (!options.GetBackgroundOnly()) {
        ElementBuilderImpl& e = builder.GetImpl();
        // The background used the same builder, so its state is cleared before the mark is set up.
        e.Reset();
        GStateImpl& gs = e.GetGStateImpl();
        const ColorComponents black(0, 0, 0, 0);
        ColorComponents rgb = black;
        // Black is set with four values; the count of 3 fits it to the DeviceRGB spaces that
        // set_state selects.
        rgb.SetCount(3);
        // Fill and stroke are both set, so the same call serves the check mark, the filled symbols
        // and the stroked cross.
        const auto set_state = [&](double line_width) {
            gs.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
            gs.SetStrokeColorSpace(ColorSpace::CreateDeviceRGB());
            gs.SetFillColor(rgb);
            gs.SetStrokeColor(rgb);
            gs.SetLineWidth(line_width);
            gs.SetFillOpacity(annot.GetFillOpacity());
            gs.SetStrokeOpacity(annot.GetStrokeOpacity());
        };
        if (symbol == ButtonSymbol::e_check) {
            // The check mark is the ZapfDingbats character "4".
            const Font dingbats = CreateBase14Font(doc, Font::e_zapf_dingbats, false);
            // For a square of 12 the character is set at 10.44, and its baseline starts 4.44 to
            // the left of and 3.6 below the centre.
            const double size = 0.87 * square.Height();
            writer.WriteElement(*builder.CreateTextBegin());
            set_state(0);
            e.SetTextFont(dingbats, size);
            Element* run = builder.CreateTextRun("4", dingbats, size);
            // The offset is applied before the placement, so it turns together with the widget and
            // the mark stays centred at each rotation.
            const Matrix2D m = Matrix2D::Product(
                place, Matrix2D(1, 0, 0, 1, -0.37 * square.Width(), -0.3 * square.Height()));
            run->SetTextMatrix(m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v);
            writer.WriteElement(*run);
            writer.WriteElement(*builder.CreateTextEnd());
        } else {
            // The other symbols are paths: the cross stroked at an eighth of the square, the
            // rest filled.
            const bool cross = symbol == ButtonSymbol::e_cross;
            BuildSymbolPath(e, symbol, place, q);
            e.SetFillFlag(!cross);
            // The star needs the nonzero rule: its middle is wound twice, and an even-odd fill
            // would leave it empty.
            e.SetFillNonzero(true);
            e.SetStrokeFlag(cross);
            e.SetClipFlag(false);
            // For a square of 12 the cross is stroked 1.5 wide. Filled symbols have no stroke, so
            // their line width is 0.
            set_state(cross ? q / 8 : 0);
            writer.WriteElement(e);
        }
    }
    // The name passed here is the widget's own on state, not the requested one, so the drawing is
    // stored under the key that switches the button on.
    finish(writer, on_state.c_str());
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
