// The split of a text run's text into the layout-time elements of a paragraph: text runs for the
// plain stretches and signals for the control characters between them, pieces by font coverage
// (each with its fallback style) and small capitals as alternating full-size and reduced runs.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"

namespace qel {
namespace Layout {

class iConstElement;
class iMutableElement;
class iParagraphStyle;
class iTextStyle;
class PlacementContext;

struct SplitRequest {
    // The shared buffer and the view of its bytes to split.
    SharedText m_buffer;
    StringRef m_text;
    PlacementContext& m_context;
    // The chain runs after `m_previous` (when given) and on into `m_next`.
    const iConstElement* m_next;
    const iTextStyle& m_text_style;
    const iParagraphStyle& m_paragraph_style;
    iMutableElement* m_previous;
    // ORed into the flags of every new element.
    std::uint32_t m_element_flags;
    // Pieces the box font covers, and symbols, get styles of their own text class.
    bool m_font_fallback;
    bool m_small_caps_done = false;
    // The size of a reduced small-capitals piece before it was reduced (points; 0 for none).
    double m_nominal_size = 0;
};

// The first element of the new chain; a null element between the previous and the next element
// when nothing was made. Styles the split makes are kept by the text buffers of its runs.
iMutableElement* SplitText(const SplitRequest& request);

// SplitText over a copy of the text in a new buffer.
iMutableElement* SplitTextFromString(StringRef text, PlacementContext& context,
                                     const iConstElement* next, const iTextStyle& text_style,
                                     const iParagraphStyle& paragraph_style,
                                     iMutableElement* previous, std::uint32_t element_flags,
                                     bool font_fallback);

}  // namespace Layout
}  // namespace qel
