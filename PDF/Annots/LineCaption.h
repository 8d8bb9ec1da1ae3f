// The caption style of a line annotation: font, size, colour and line height, as the style
// attributes of its rich text set them.
#pragma once

#include <cstddef>
#include <string>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"

namespace qel {
namespace PDF {
namespace Annots {

struct CaptionStyle {
    std::string m_font_name = "Helv";
    double m_font_size = 9;
    double m_line_height = 9;
    ColorComponents m_color{0, 0, 0, 0};
    ColorSpace m_color_space = ColorSpace::CreateDeviceGray();
};

// Applies the declarations of the rich text from `position` up to the next quotation mark:
// "font-size" in points (a size it cannot read keeps the size), "font-family", "color" (then
// in DeviceRGB) and "line-height" ("normal" is the font size as it is then; any other value a
// decimal number). Raises "Bad line-height" for a line height that is no number or out of the
// range of a double.
void ParseCaptionStyle(const std::string& rich_text, std::size_t position, CaptionStyle& style);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
