// The measures of one text run that text measurement and glyph boxes need: its font, baseline
// direction, the matrix from text space to user space and its factors, sizes, ascent, descent
// and fill colour.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace PDF {

class Element;
class GState;

struct TRunState {
    Font font;
    std::int32_t font_type = 0;
    bool horizontal = true;
    // The baseline direction in steps of 9 degrees: 0 covers 356 to 5 degrees, 10 covers 86 to
    // 95 degrees.
    std::uint8_t orientation = 0;
    // The element's text matrix, then its CTM.
    Matrix2D text_to_user;
    double cos = 1;
    double minus_sin = 0;
    // The translation of the matrix's factors; 0 when at most 0.0001 in magnitude.
    double offset_x = 0;
    double offset_y = 0;
    // The text-to-user matrix with its rotation taken out.
    Matrix2D unrotated;
    double horizontal_scale = 1;
    double font_size = 0;
    // The font size times the length of the matrix's y column.
    double effective_size = 0;
    double pos_adjustment = 0;
    // The x scale of a Type 3 font's matrix, else 0.
    double type3_scale = 0;
    // In user units of text space.
    double ascent = 0;
    double descent = 0;
    std::uint8_t fill_rgb[3] = {0, 0, 0};
};

// Fills `state` for the text element `element` with its graphics state `gs` and gives 1. With
// `detail`, also the direction, factors and fill colour; then a matrix whose x column is zero
// gives 0 with the rest of `state` as it was. A font whose ascent and descent differ by less
// than 1 warns "Bad bbox" and is measured with 950 and -350 thousandths of the size. Font and
// colour errors pass ("Bad font" for a run without a font).
std::int32_t ComposeTRunState(const Element& element, const GState& gs, TRunState& state,
                              bool detail);

}  // namespace PDF
}  // namespace qel
