// Stand-in for the split of a paragraph's text into runs and signals: the layout-time elements
// of merged text, here one layout-time text run over the whole text.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/impl/MutableTextRun.h"

namespace qel {
namespace Layout {

class iConstElement;
class iMutableElement;
class iParagraphStyle;
class iTextStyle;
class PlacementContext;

// The run over `text` (a view of the buffer's bytes) in the styles, linked after `previous`
// (when given) and on to `end`, with the element flags set; `last` tells that the text is not
// mathematical.
iMutableElement* MakeRunElements(const SharedText& buffer, StringRef text,
                                 PlacementContext& context, const iConstElement* end,
                                 const iTextStyle& text_style,
                                 const iParagraphStyle& paragraph_style, iMutableElement* previous,
                                 std::uint32_t element_flags, bool last);

}  // namespace Layout
}  // namespace qel
