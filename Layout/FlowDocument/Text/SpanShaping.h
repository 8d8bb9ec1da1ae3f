// Shaping one span of a text run for layout: the OpenType features of its style, the
// mathematical form of mathematical text, and pieces shaped with fallback faces where the
// current face lacks characters, joined into one glyph run.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "FontSupport/ShapingFeatures.h"
#include "Layout/FlowDocument/Text/GlyphShaping.h"

namespace qel {
namespace FontSupport {
class TextShaper;
}

namespace Layout {

class iTextStyle;
class PaginationContext;

// The features a style asks for in the document's typography mode.
FontSupport::FeatureMask SpanFeatures(const iTextStyle& style, std::int32_t typography_mode);

// The glyphs of the span shaped with the context's current face (whose shaper is `shaper`) at
// `start` along the line, and, when `allow_fallback` is set and the context has a font finder,
// with fallback faces for what that face lacks; right to left, each piece goes before the
// earlier ones. The result lives until the next shaping call on the context. Raises
// Layout::LayoutException "Cannot load font, and cannot find any fallback fonts." when the
// context has no face; the shaper's and the glyph buffer's errors pass.
ShapedGlyphRun ShapeText(PaginationContext& context, StringRef text,
                         FontSupport::TextShaper& shaper, const iTextStyle& style,
                         std::int32_t start, bool allow_fallback, bool right_to_left);

}  // namespace Layout
}  // namespace qel
