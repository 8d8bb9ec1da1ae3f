#include "Layout/FlowDocument/Blocks/Private/ParagraphJoin.h"

#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/SimplePaginationOptions.h"

namespace qel {
namespace Layout {

bool MarkHiddenIn(const SimpleParagraph& paragraph, PlacementContext& context) {
    const std::int32_t view = context.GetPaginationOptions().GetChangeView();
    if (view == 2) {
        return false;
    }
    const iTrackedChange* change =
        context.GetPaginationContext().GetDocument().GetTrackChangesManager().GetInsertOrDelete(
            paragraph);
    if (change == nullptr) {
        return false;
    }
    const bool inserted = change->GetKind() == 1 || change->GetKind() == 4;
    return inserted ? view == 0 : view == 1;
}

SimpleParagraph* JoinedParagraph(SimpleParagraph& paragraph, PlacementContext& context) {
    if (!MarkHiddenIn(paragraph, context)) {
        return nullptr;
    }
    // Up through the plain groups that the paragraph ends; the tree's depth bounds the climb.
    iContentElement* at = &paragraph;
    while (at->Next() == nullptr) {
        iContentNodeBase* parent = at->GetParent();
        if (parent == nullptr || parent->ElementPart().As<SimpleGroup>() == nullptr) {
            return nullptr;
        }
        at = &parent->ElementPart();
    }
    SimpleParagraph* next = at->Next()->As<SimpleParagraph>();
    return next != nullptr && !next->IsSkipped(&context) ? next : nullptr;
}

iContentElement* FollowingAfterJoin(SimpleGroup& group, PlacementContext& context) {
    iContentElement* following = group.Next();
    SimpleParagraph* target = following != nullptr ? following->As<SimpleParagraph>() : nullptr;
    // The view that shows the changes hides no mark: nothing runs on, and the group's end is
    // not looked for.
    if (target == nullptr || context.GetPaginationOptions().GetChangeView() == 2) {
        return following;
    }
    // The paragraph at the group's end, through the groups nested at its end, all laid out.
    iContentElement* last = group.LastChild();
    while (last != nullptr && !last->IsSkipped(&context) && last->As<SimpleGroup>() != nullptr) {
        last = last->As<SimpleGroup>()->LastChild();
    }
    SimpleParagraph* end = last != nullptr ? last->As<SimpleParagraph>() : nullptr;
    if (end == nullptr || end->IsSkipped(&context) || JoinedParagraph(*end, context) != target) {
        return following;
    }
    // The joined paragraphs of this level are laid out with the paragraph inside the group.
    SimpleParagraph* taken = target;
    for (SimpleParagraph* next = JoinedParagraph(*taken, context);
         next != nullptr && next->GetParent() == taken->GetParent();
         next = JoinedParagraph(*taken, context)) {
        taken = next;
    }
    return taken->Next();
}

}  // namespace Layout
}  // namespace qel
