/*
 * Turns a stretch of text into a single run that refers to the shared buffer by offset and length,
 * linked between the given neighbours.
 */
#include "Layout/FlowDocument/impl/RunMakerStandIn.h"

#include "Layout/FlowDocument/impl/PlacementContext.h"

namespace qel {
namespace Layout {

iMutableElement* MakeRunElements(const SharedText& buffer, StringRef text,
                                 PlacementContext& context, const iConstElement* end,
                                 const iTextStyle& text_style,
                                 const iParagraphStyle& paragraph_style, iMutableElement* previous,
                                 std::uint32_t element_flags, bool) {
    MutableTextRun* run =
        context.GetPools().Make<MutableTextRun>(context, text_style, paragraph_style, previous);
    const StringRef all = buffer->GetText();
    // Text outside the buffer makes the run cover the whole buffer. With a 10-byte buffer, 3 bytes
    // from byte 4 give offset 4 and length 3, while foreign text gives 0 and 10.
    const bool inside =
        text.Data() >= all.Data() && text.Data() + text.Length() <= all.Data() + all.Length();
    run->Setup(buffer, inside ? static_cast<std::uint32_t>(text.Data() - all.Data()) : 0,
               inside ? text.Length() : all.Length());
    run->AddFlags(element_flags);
    run->SetSibling(end);
    return run;
}

}  // namespace Layout
}  // namespace qel
