// Shaping a run of UTF-8 text into positioned glyphs on one face with HarfBuzz, with the symbol
// font paths: byte-wise lookup on a Microsoft symbol charmap, text remapped into private-use
// ranges, and the code points of the result mapped back.
#pragma once

#include <hb.h>

#include <cstdint>
#include <memory>

#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"
#include "FontSupport/ShapingContext.h"
#include "FontSupport/ShapingFeatures.h"

namespace qel {
namespace FT {
class FreeTypeFace;
}
namespace FontSupport {

// A shaped run: views into the shaping context, valid until its next shaping call.
struct ShapedRun {
    // The text shaped (the context's remapped copy when the run was remapped).
    const char* text;
    std::uint32_t text_length;
    // None when there are no glyphs.
    const ShapedGlyph* glyphs;
    std::uint32_t glyph_count;
    // HarfBuzz's script tag after guessing; 0 when none was found or nothing was shaped.
    std::uint32_t script;
    // 'N' for script 0 after HarfBuzz shaping, else 'L' for a right-to-left and 'R' for a
    // left-to-right buffer; 'L' for the symbol-charmap path and for runs with nothing to shape.
    char mark;
    // Always 0 here; callers keep their own flag in it.
    char flag;
};

// The shaper of one face at its current size, owned by the face (FT::FreeTypeFace::GetShaper)
// and made again when the size changes. No locks: callers serialise it with the face, through
// LockFreeType.
class TextShaper {
public:
    // The shaper of the face; raises "Failed to Create hb_font object" when HarfBuzz makes no
    // font of it.
    static std::unique_ptr<TextShaper> CreateImpl(FT::FreeTypeFace& face);
    ~TextShaper();
    TextShaper(const TextShaper&) = delete;
    TextShaper& operator=(const TextShaper&) = delete;

    FT::FreeTypeFace& GetFace() const { return m_face; }

    // Shapes one run into the context's glyph storage. The scales turn HarfBuzz units (1/64
    // pixel at the face's size) into caller units, (x0, y0) is added to every position, the
    // spacings to every advance (caller units). With a context text the run must lie inside it:
    // HarfBuzz then sees the whole context, and the clusters count from the run's start; a run
    // outside it gives the empty result, a run past its end is cut there. Right to left sets the
    // buffer's direction and reports mirrored code points. Positions are rounded to the nearest
    // integer, ties to even.
    ShapedRun Shape(ShapingContext& context, StringRef text, double x_scale, double y_scale,
                    std::int32_t x0, std::int32_t y0, double spacing_x, double spacing_y,
                    const FeatureArray& features, bool right_to_left);
    ShapedRun Shape(ShapingContext& context, StringRef text, double scale, std::int32_t x0,
                    std::int32_t y0, double spacing_x, double spacing_y,
                    const FeatureArray& features, bool right_to_left) {
        return Shape(context, text, scale, scale, x0, y0, spacing_x, spacing_y, features,
                     right_to_left);
    }

private:
    TextShaper(FT::FreeTypeFace& face, hb_buffer_t* buffer, hb_font_t* font);

    ShapedRun ShapeSymbolRun(ShapingContext& context, StringRef text, double x_scale,
                             std::int32_t x0, std::int32_t y0, double spacing_x);

    hb_font_t* m_font;
    hb_buffer_t* m_buffer;
    FT::FreeTypeFace& m_face;
};

}  // namespace FontSupport
}  // namespace qel
