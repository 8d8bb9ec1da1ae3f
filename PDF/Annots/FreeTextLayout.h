// The text of free-text and redaction appearances: the style record handed to the layout of
// annotation text, the text box placed and turned with the annotation's rotation, and the
// vertical placement of the first line at the top of the box.
#pragma once

#include <cstdint>
#include <string>

#include "Common/ColorComponents.h"
#include "Common/StringRef.h"
#include "Common/UString.h"
#include "PDF/Rect.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class ElementBuilder;
class ElementWriter;

namespace Annots {

// The style values that the layout of annotation text applies; a default style (/DS) is the
// base, and the DA values apply over it only where their flags say so.
struct TextAppearanceStyle {
    std::string m_default_style;
    std::string m_font_name;
    double m_font_size = 12;
    // DA Tc, TL and Tz (percent); used when greater than 0.
    double m_char_spacing = -1;
    double m_leading = -1;
    double m_horizontal_scale = -1;
    bool m_color_set = false;
    bool m_base_font_set = false;
    bool m_size_set = false;
    // Whether the four descriptor values below were read.
    bool m_has_descriptor = false;
    std::string m_font_family;
    std::string m_descriptor_font_name;
    // Above 699 the text is bold.
    std::int32_t m_font_weight = -1;
    bool m_italic = false;
    // 0xAARRGGBB.
    std::uint32_t m_color = 0;
    // The text of the custom data "qel-wrapped-text-lines".
    std::string m_wrapped_text;
    // /Q: -1 none, 1 centred, 2 right, other values left.
    std::int32_t m_alignment = -1;
    // /CA; below 1 it becomes the alpha of the text colour.
    double m_opacity = 1;
    bool m_wrapped_text_set = false;
};

// Lays the text out in the box with the style after the annotation's /DA (12 points without
// one; "Bad DA string" warns for a DA that cannot be parsed) and gives the appearance stream
// the writer ended. The text is a flow of the layout engine's rich-text converter, laid out by
// the annotation text layout of the library services (no text without it). Errors of the
// conversion and the layout pass.
SDF::Obj* GenerateTextAppearance(SDF::Obj* annot, const Rect& box, const UString& text,
                                 ElementWriter& writer, ElementBuilder& builder, SDF::SDFDoc& doc,
                                 const TextAppearanceStyle& style, const ColorComponents& rgb);
// The same with the DA values already in the style: /DS, the colour, /Q and /CA are added, the
// box is inset by the border and turned by the annotation's rotation, and the first line is
// moved to the top of the box.
SDF::Obj* GenerateTextAppearanceWithStyle(SDF::Obj* annot, const Rect& box, const UString& text,
                                          ElementWriter& writer, ElementBuilder& builder,
                                          SDF::SDFDoc& doc, TextAppearanceStyle style,
                                          const ColorComponents& rgb);
// Moves the first text element of the stream by the shift that puts its first line 1.5 border
// widths below the box's top side (the side the rotation turns to the top), less a font size
// for every line break that starts /Contents; a shift within (-1, 1) leaves the stream as it
// is. Measuring and copying failures warn and keep what was reached.
SDF::Obj* AdjustVerticalTextPosition(SDF::Obj* annot, SDF::Obj* stream, const Rect& box,
                                     ElementWriter& writer, std::int32_t rotation,
                                     double border_width, double first_line_height,
                                     bool rich_sizes);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
