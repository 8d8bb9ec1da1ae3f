// Shaping with one face and the two layout decisions around it: visible spaces and the line's
// direction.
#include "Layout/FlowDocument/Text/GlyphShaping.h"

#include <memory>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TextShaper.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"

namespace qel {
namespace Layout {
namespace {

constexpr std::uint32_t kSpace = 0x20;
constexpr std::uint32_t kMiddleDot = 0xB7;

// Lets the run point to a copy of its glyphs in the context's glyph buffer.
void MoveToGlyphBuffer(TextShapingState& state, ShapedGlyphRun& run) {
    FlexVector<FontSupport::ShapedGlyph>& buffer = state.m_glyphs;
    if (run.m_glyphs == buffer.GetData()) {
        return;
    }
    buffer.Resize(0);
    if (run.m_count != 0) {
        buffer.Append(run.m_glyphs, run.m_glyphs + run.m_count);
    }
    run.m_glyphs = run.m_count != 0 ? buffer.GetData() : nullptr;
}

bool HasSpace(StringRef text) {
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
        if (static_cast<unsigned char>(text.Data()[i]) == kSpace) {
            return true;
        }
    }
    return false;
}

}  // namespace

DirectionVector DirectionOf(std::uint32_t index) {
    static constexpr DirectionVector kDirections[4] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    return kDirections[index % 4];
}

ShapedGlyphRun ShapeWithFont(PaginationContext& context, StringRef text,
                             FontSupport::TextShaper& shaper, std::int32_t origin_x,
                             std::int32_t origin_y, std::int32_t letter_spacing, std::int32_t extra,
                             std::uint8_t direction, std::uint32_t enable_mask,
                             std::uint32_t disable_mask, bool right_to_left, bool covered) {
    TextShapingState& state = context.m_shaping;
    const std::shared_ptr<const FontSupport::FeatureArray> features =
        state.m_shaper_state.GetFeatureArray(enable_mask, disable_mask);
    // The shaper and its face's memory of shaped runs are shared by every layout that uses the
    // face: shaping is serialised as the other uses of a face are. The glyphs land in this
    // layout's own storage.
    FontSupport::ShapedRun shaped;
    {
        const FT::LockFreeType lock;
        shaped = shaper.Shape(state.m_shaper_state, text, state.m_glyph_scale, state.m_glyph_scale,
                              origin_x, origin_y, letter_spacing, extra, *features, right_to_left);
    }
    ShapedGlyphRun run;
    run.m_text = StringRef(shaped.text, shaped.text_length);
    run.m_glyphs = shaped.glyph_count != 0 ? shaped.glyphs : nullptr;
    run.m_count = shaped.glyph_count;
    run.m_script = shaped.script;
    run.m_direction = shaped.mark;

    if (context.GetPaginationOptions().GetShowFormattingMarks() && HasSpace(run.m_text)) {
        const std::uint32_t dot = shaper.GetFace().GetCharIndex(kMiddleDot);
        if (dot != 0) {
            MoveToGlyphBuffer(state, run);
            for (FontSupport::ShapedGlyph& glyph : state.m_glyphs) {
                if (glyph.code_point == kSpace) {
                    glyph.glyph = dot;
                }
            }
        }
    }
    if (direction != kLeftToRightDirection) {
        MoveToGlyphBuffer(state, run);
        const DirectionVector u = DirectionOf(direction);
        const DirectionVector v = DirectionOf(direction + 1u);
        for (FontSupport::ShapedGlyph& glyph : state.m_glyphs) {
            const std::int32_t x = glyph.x;
            const std::int32_t y = glyph.y;
            glyph.x = x * u.m_x + y * v.m_x;
            glyph.y = x * u.m_y + y * v.m_y;
        }
    }
    run.m_fallback = !covered;
    return run;
}

}  // namespace Layout
}  // namespace qel
