// Glyph outlines as path data: the decomposition of a FreeType outline and the transformation of
// the points.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {

// Appends the outline as operator bytes (1 move, 2 line, 3 cubic, 4 quadratic or, with
// `conics_to_cubics`, cubic, 6 close, a close before every move after the first and at the end)
// and (x, -y) points; false, with both lists emptied, when it does not decompose. The caller
// holds the FreeType lock.
bool DecomposeOutline(FT_Outline& outline, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool conics_to_cubics);
// Applies the matrix to every (x, y) pair.
void TransformPoints(std::vector<double>& points, const Matrix2D& matrix);

}  // namespace PDF
}  // namespace qel
