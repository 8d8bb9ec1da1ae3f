// An entry of the metafile converter's object table: a pen, a brush or a font as the PDF output
// needs it (line settings, colours, tiling pattern, fill opacity), or an empty slot.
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
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
