/*
 * Turns a reference of the content tree into its layout element and places the note it holds.
 * SimpleReference::AsMutable chooses the element; a MutableReference then places the note into the
 * same result box as the reference itself. The counters of the shared PaginationContext go up
 * before the outcome is known, so a refused placement has to lower them again.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableReference.h"

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

iMutableElement* MutableReference::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableReference* copy =
        context.GetPools().Make<MutableReference>(context, GetNode(), previous);
    // The following sibling is read from the node, so one set on this element alone does not carry
    // over to the copy.
    copy->SetSibling(GetNode().Next());
    return copy;
}

ResultBox& MutableReference::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    PaginationContext& pc = context.GetPaginationContext();
    ++pc.m_reference_count;
    if (iContentElement* content = GetNode().FirstChild()) {
        // A note past the page's note limit waits for the next page.
        const std::int32_t limit = pc.m_section_page.m_note_limit;
        // The counter is compared before it grows: with a limit of 2, notes are taken at counts 0,
        // 1 and 2 and refused at 3. A negative limit means no limit.
        if (limit >= 0 && pc.m_note_counter > limit) {
            --pc.m_reference_count;
            box.SetCannotPlace(0, 1);
            box.m_last_element = this;
            box.m_next_element = this;
            return box;
        }
        ++pc.m_note_counter;
        if (iMutableElement* element = content->AsMutable(nullptr, &context)) {
            PlaceOrSkip(*element, context, box);
        }
        // Note and reference stay together: when the note is refused, both counters go back and
        // this element is named as next, so another attempt starts from the same counts.
        if ((box.m_flags & ResultBox::kCannotPlace) != 0) {
            --pc.m_note_counter;
            --pc.m_reference_count;
            box.m_last_element = this;
            box.m_next_element = this;
            return box;
        }
    }
    RunningCounters& counters = pc.GetCounters();
    for (std::int32_t& lines : counters.m_lines) {
        ++lines;
    }
    // The section is recorded only as this count reaches 1; references that raise it further leave
    // the recorded section alone.
    if (counters.m_lines[1] == 1) {
        pc.m_footnote_section = pc.m_current_section;
    }
    box.Block().AddFootnoteReference(static_cast<std::int32_t>(GetNode().GetId()),
                                     pc.m_note_counter);
    box.m_last_element = this;
    box.m_next_element = Next();
    return box;
}

iMutableElement* SimpleReference::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    // A note reference: its note is what its target holds.
    if (m_kind != 2 && m_target->FirstChild() != nullptr) {
        MutableReference* element =
            context->GetPools().Make<MutableReference>(*context, *this, previous);
        element->SetSibling(Next());
        return element;
    }
    // A reference of the second kind, or one without a note, shows its children in place.
    if (iContentElement* first = FirstChild()) {
        return MakeChildrenInPlace(*first, previous, *context, Next());
    }
    return NullElement::Make(*context, previous, Next());
}

}  // namespace Layout
}  // namespace qel
