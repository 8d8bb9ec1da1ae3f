// Writing the flow output's glyph runs as PDF text: every glyph at the place the layout gave it,
// by its code point with a fitted scale, or by its glyph index with exact TJ positions, Unicode
// supplements and ActualText spans for extraction.
#pragma once

#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Layout/FlowStates.h"

namespace qel {
namespace PDF {

class Font;
class StructTag;

// Whether the codes of the font are glyph indices: a CID font whose CIDToGIDMap is /Identity,
// or a Type 0 font whose descendant is one.
bool IsIdentityGlyphFont(const Font& font);

// Writes the run in the text object of `state`, opening one (tagged under `tag`, none: untagged)
// when none is open. An empty run writes nothing.
void WriteGlyphRun(FlowTextState& state, Layout::GlyphSpan run, StructTag* tag);

}  // namespace PDF
}  // namespace qel
