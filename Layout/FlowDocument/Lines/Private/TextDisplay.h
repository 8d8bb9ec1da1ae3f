// Text as it is displayed and measured: the capitals of a style that asks for them, and the
// length of a run of placed glyphs along its line.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"

namespace qel {

class iBufferStream;

namespace Layout {

class PlacementContext;
class SimpleFlowDocument;
class iTextStyle;

// The text unchanged when the style does not ask for all capitals; else the output, cleared,
// holding the text in capitals, and a view of it. In layout mode 1 the locale "fr-FR" drops
// the accents of the capitals of à to â, è to ê, ì to î, ò to ô and ù to û. Text that is no
// valid UTF-8 raises as StringRef::MapCodePoints does.
StringRef ApplyAllCaps(StringRef text, iBufferStream& output, const iTextStyle& style,
                       const SimpleFlowDocument& document);
// The output, cleared, holding the text in capitals by the rules of ApplyAllCaps, whatever the
// style asks; and a view of it.
StringRef ToCapitals(StringRef text, iBufferStream& output, const iTextStyle& style,
                     const SimpleFlowDocument& document);

// The length of placed glyphs along the line's writing direction in the context, in layout
// units: from the origin (the line's for the direction letter 'L', else the first glyph's
// position) to the end of the last glyph that draws something, scaled by the style's horizontal
// scaling and rounded half to even; 0 when none draws.
std::int32_t RunExtent(GlyphSpan glyphs, char direction, const iTextStyle& style,
                       const PlacementContext& context);

}  // namespace Layout
}  // namespace qel
