// The split of a text run's text into the layout-time elements of a paragraph: text runs for the
// plain stretches and signals for the control characters between them, pieces by font coverage
// (each with its fallback style) and small capitals as alternating full-size and reduced runs.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/Element.h"

namespace qel {
namespace Layout {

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
    // The link target of every run made (none when empty).
    StringRef m_link_target{};
};

// The first element of the new chain; a null element between the previous and the next element
// when nothing was made. Styles the split makes are kept by the text buffers of its runs. A text
// of many control characters is made a piece at a time: the chain ends in an element that stands
// for the rest, which chains share as they share document elements, until placement reaches it,
// so that copying a chain (each page keeps a copy for its rewind) copies the pieces made so far
// and not the whole paragraph.
iMutableElement* SplitText(const SplitRequest& request);

// The rest of a split text past its first piece. Like a document element it is never changed by
// layout and chains share it: each chain that reaches it makes its own elements of it, split as
// the request that left it would have split it, with another PendingText at their end while more
// signals follow. The pagination context keeps it until the run ends.
class PendingText final : public iConstElement {
public:
    PendingText(const SplitRequest& request, StringRef rest);

    const iConstElement* Next() const override { return m_next; }
    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override;
    void SerializeProperties(iTreeSerializer&, std::uint32_t) const override {}
    // As the signal that starts the text, when one does, answers.
    bool IsPageBreak() const override;
    bool IsCarriageReturn() const override;

private:
    SharedText m_buffer;
    StringRef m_text;
    const iConstElement* m_next;
    const iTextStyle* m_text_style;
    const iParagraphStyle* m_paragraph_style;
    std::uint32_t m_element_flags;
    bool m_font_fallback;
    bool m_small_caps_done;
    double m_nominal_size;
    std::string m_link_target;
};

// SplitText over a copy of the text in a new buffer.
iMutableElement* SplitTextFromString(StringRef text, PlacementContext& context,
                                     const iConstElement* next, const iTextStyle& text_style,
                                     const iParagraphStyle& paragraph_style,
                                     iMutableElement* previous, std::uint32_t element_flags,
                                     bool font_fallback);

}  // namespace Layout
}  // namespace qel
