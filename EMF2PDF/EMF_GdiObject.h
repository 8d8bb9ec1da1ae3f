// An entry of the metafile converter's object table: a pen, a brush or a font as the PDF output
// needs it (line settings, colours, tiling pattern, fill opacity; the font's place in the font
// list and the logical-font values text output reads), or an empty slot.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "PDF/Content/PatternColor.h"

namespace qel {
namespace PDF {
namespace EMF {

struct EMF_GdiObject {
    // The kinds of entries; 3 and 5 are made by no record and behave like e_Empty.
    enum Kind : std::int32_t {
        e_SolidBrush = 0,
        e_NullBrush = 1,
        e_PatternBrush = 2,
        e_Font = 4,
        e_Pen = 6,
        e_NullPen = 7,
        e_Empty = 8,
    };

    // An entry of the kind with every member at its default.
    explicit EMF_GdiObject(std::int32_t kind) : m_kind(kind) {}
    static EMF_GdiObject MakeEmpty() { return EMF_GdiObject(e_Empty); }

    std::int32_t m_kind;
    ColorComponents m_penColor{0, 0, 0, 0};
    // PDF line cap and join codes.
    std::int32_t m_lineCap = 0;
    std::int32_t m_lineJoin = 0;
    // In form units.
    double m_lineWidth = 1.0;
    double m_dashPhase = 0;
    // Form units; empty for a solid line.
    std::vector<double> m_dashArray;
    ColorComponents m_brushColor{0, 0, 0, 0};
    // The tiling pattern of a pattern brush; empty for the other kinds.
    PatternColor m_pattern;
    // The fill opacity of the brush.
    double m_brushAlpha = 1.0;
    // The brush origin, in logical units, as the last brush-origin record set it.
    Matrix2D::Point m_brushOrigin{0, 0};

    // Fonts: the font's position in the converter's font list.
    std::uint32_t m_fontIndex = 0;
    // The height of the logical font, in logical units, without its sign.
    double m_fontSize = 0;
    // In degrees, the escapement counter-clockwise negated as the text matrix turns it.
    double m_escapement = 0;
    double m_orientation = 0;
    bool m_underline = false;
    bool m_strikeOut = false;
    // The face found is lighter than the weight asked for: the text is also stroked.
    bool m_simulatedBold = false;
    // In logical units, from the reference line; 0 as made.
    std::int32_t m_underlineOffset = 0;
    std::int32_t m_underlineThickness = 0;
    std::int32_t m_strikeOutOffset = 0;
    std::int32_t m_strikeOutThickness = 0;
    std::int32_t m_clipPrecision = 0;
    std::uint8_t m_charset = 0;
    // The font's codes are glyph indexes (text records with ETO_GLYPH_INDEX).
    bool m_glyphIndexMode = false;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
