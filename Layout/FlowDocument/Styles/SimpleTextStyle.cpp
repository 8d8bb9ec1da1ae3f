#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"

#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTextStyle";

}  // namespace

SimpleTextStyle::SimpleTextStyle() = default;

SimpleTextStyle::SimpleTextStyle(const SimpleTextStyle& other) = default;

SimpleTextStyle::SimpleTextStyle(const iTextStyle& source, std::int32_t font_size_units) {
    CopyFrom(source);
    if (font_size_units != 0) {
        m_font_size = font_size_units;
    }
}

SimpleTextStyle& SimpleTextStyle::operator=(const SimpleTextStyle& other) = default;

SimpleTextStyle& SimpleTextStyle::operator=(const iTextStyle& source) {
    CopyFrom(source);
    return *this;
}

SimpleTextStyle::~SimpleTextStyle() = default;

void SimpleTextStyle::ResetToDefaults() {
    m_font_face.clear();
    m_font_size = 480;
    m_flags = 0;
    m_color = 0xff000000u;
    m_color_auto = true;
    m_vertical_adjustment = 0;
    m_spacing_adjustment = 0;
    m_stroke_width = 0;
    m_stroke_color = 0;
    m_underline_color = 0;
    m_text_background = 0;
    m_underline_style = 0;
    m_text_class = 0;
    m_locale.clear();
    m_x_scaling = 1.0;
}

void SimpleTextStyle::SetTextBorder(const iBorder& border) {
    if (&border == &m_text_border) {
        return;
    }
    m_text_border.SetStyle(border.GetStyle());
    m_text_border.SetColor(border.GetColor());
    m_text_border.SetThickness(border.GetThickness());
    m_text_border.SetOffset(border.GetOffset());
    m_text_border.SetGradient(border.GetGradient());
}

void SimpleTextStyle::SetFontFace(StringRef face) {
    if (face.IsEmpty()) {
        RaiseLayoutAssert("face.size()!=0", 154, kFile, "SetFontFace");
    }
    m_font_face = face.ToString();
}

void SimpleTextStyle::SetStrikethrough(bool on) {
    if (on) {
        m_flags &= ~kTextDoubleStrikethrough;
    }
    SetFlag(kTextStrikethrough, on);
}

void SimpleTextStyle::SetDoubleStrikethrough(bool on) {
    if (on) {
        m_flags &= ~kTextStrikethrough;
    }
    SetFlag(kTextDoubleStrikethrough, on);
}

void SimpleTextStyle::SetColor(std::uint32_t color, bool automatic) {
    m_color = color;
    m_color_auto = automatic;
}

void SimpleTextStyle::SetFlowDirection(std::uint8_t direction) {
    m_flags = FlagsWithFlowDirection(m_flags, direction);
}

}  // namespace Layout
}  // namespace qel
