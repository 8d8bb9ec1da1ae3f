// Glyph outlines as path data: the sink that FreeType's outline decomposition fills through the
// callback table, with segment codes (1 move-to, 2 line-to, 3 cubic, 4 quadratic, 6 close) and
// coordinates in outline units with y negated. A move-to after earlier segments closes the
// contour before it; the last contour is left open for the caller.
#pragma once

#include <ft2build.h>
#include FT_OUTLINE_H

#include <cstdint>
#include <vector>

namespace qel {
namespace FT {

struct GlyphPathSink {
    std::vector<std::uint8_t>* codes;
    std::vector<double>* coordinates;
    // Quadratic segments are given as the equivalent cubic ones.
    bool cubic_only;
    // The end of the last segment, y negated.
    double current_x;
    double current_y;
};

int GlyphOutlineMoveTo(const FT_Vector* to, void* sink);
int GlyphOutlineLineTo(const FT_Vector* to, void* sink);
int GlyphOutlineConicTo(const FT_Vector* control, const FT_Vector* to, void* sink);
int GlyphOutlineCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to,
                        void* sink);

// The callbacks in FreeType's order, shift 0 and delta 0, for a GlyphPathSink.
const FT_Outline_Funcs& GlyphOutlineCallbacks();

}  // namespace FT
}  // namespace qel
