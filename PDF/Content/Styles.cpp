// The survey of a content stream's text and rectangle styles, colour texts and the placement
// matrix of drawn objects.
#include "PDF/Content/Styles.h"

#include <cmath>
#include <cstdio>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/Element.h"
#include "PDF/Content/ElementReader.h"
#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {

namespace {

// The y scale of the matrix's factors (rotation taken out), or 1 when it does not factorise.
double YScale(const Matrix2D& m) {
    Matrix2D scale;
    Matrix2D skew;
    Matrix2D rotation;
    Matrix2D translation;
    return m.DecomposeBasic(scale, skew, rotation, translation) ? scale.m_d : 1;
}

std::uint32_t ToByte(double component) {
    const double scaled = component * 255;
    if (!(scaled > 0)) {
        return 0;
    }
    return scaled >= 255 ? 255 : static_cast<std::uint32_t>(scaled);
}

void CountText(Element& text, ContentStyles& styles, double scale) {
    const GState& gs = *text.GetGState();
    const Font font = gs.GetFont();
    if (font.GetImpl() != nullptr) {
        ++styles.font_counts[font.GetSDFObj()];
    }
    const double size =
        std::fabs(gs.GetFontSize() * YScale(text.GetTextMatrix()) * scale * YScale(text.GetCTM()));
    ++styles.size_counts[size];
    ++styles.colour_counts[ColorToHexString(gs.GetFillColorSpace(), gs.GetFillColor())];
}

void CollectRectangles(Element& path, ContentStyles& styles) {
    const std::uint8_t* const codes = path.GetSegmentCodes();
    bool has_rectangle = false;
    for (std::int32_t i = 0; i < path.GetSegmentCodeCount(); ++i) {
        has_rectangle = has_rectangle || codes[i] == 5;
    }
    if (!has_rectangle) {
        return;
    }
    const GState& gs = *path.GetGState();
    if (path.IsFilled()) {
        styles.rectangle_fills.insert(ColorToHexString(gs.GetFillColorSpace(), gs.GetFillColor()));
    }
    if (path.IsStroked()) {
        styles.rectangle_strokes.insert(
            ColorToHexString(gs.GetStrokeColorSpace(), gs.GetStrokeColor()));
    }
}

// Surveys the innermost level; `forms` counts the forms entered so far.
void CollectLevel(ElementReader& reader, ContentStyles& styles, double scale, std::int32_t& forms) {
    while (Element* const element = reader.Next()) {
        switch (element->GetType()) {
            case Element::e_text:
                CountText(*element, styles, scale);
                break;
            case Element::e_path:
                CollectRectangles(*element, styles);
                break;
            case Element::e_form:
                // The reader refuses a form that is being read and bounds the nesting; the
                // count bounds forms that place other forms many times over.
                if (forms < kMaxSurveyedForms) {
                    ++forms;
                    const auto scope = reader.ScopedFormBegin();
                    CollectLevel(reader, styles, scale, forms);
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

void CollectContentStyles(ElementReader& reader, ContentStyles& styles, double scale) {
    std::int32_t forms = 0;
    CollectLevel(reader, styles, scale, forms);
}

std::string ColorToHexString(const ColorSpace& space, const ColorComponents& colour) {
    ColorComponents rgb(0, 0, 0, 0);
    space.Convert2RGB(colour, rgb);
    char text[8];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X", ToByte(rgb.GetAt(0)), ToByte(rgb.GetAt(1)),
                  ToByte(rgb.GetAt(2)));
    return text;
}

Matrix2D ObjectPlacementMatrix(const Matrix2D::Point& o, double sx, double sy,
                               const Matrix2D::Point& p, const Matrix2D& m) {
    // Scale, move by o - p, transform, move by p.
    Matrix2D result(1, 0, 0, 1, p.x, p.y);
    result.Concat(m);
    result.Concat(Matrix2D(1, 0, 0, 1, o.x - p.x, o.y - p.y));
    result.Concat(Matrix2D(sx, 0, 0, sy, 0, 0));
    return result;
}

}  // namespace PDF
}  // namespace qel
