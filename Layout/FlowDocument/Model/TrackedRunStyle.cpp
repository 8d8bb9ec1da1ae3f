// The text style a run hands to layout under the tracked-change display.
#include "Layout/FlowDocument/Model/Private/TrackedRunStyle.h"

#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/PropertyUtilities.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Model/TrackedChanges.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {
namespace {

// The style of the handle, which is first replaced by a handle on a new copy of the run's style
// unless that was done before.
iTextStyle& PrivateStyle(StyleHandle& handle, const StyleHandle& own, bool& copied) {
    if (!copied) {
        handle = own.GetManager()->AddTextStyle(*own.ResolveText());
        copied = true;
    }
    return *handle.ResolveText();
}

// The nearest paragraph holding the run, or none.
const SimpleParagraph* EnclosingParagraph(const iTextRun& run) {
    for (iContentNodeBase* node = run.GetParent(); node != nullptr;
         node = node->ElementPart().GetParent()) {
        if (const auto* paragraph = node->ElementPart().AsConst<SimpleParagraph>()) {
            return paragraph;
        }
    }
    return nullptr;
}

}  // namespace

StyleHandle TrackedRunStyle(const iTextRun& run) {
    const StyleHandle& own = run.GetStyleHandle();
    StyleHandle handle = own;
    bool copied = false;
    const iContentNodeBase* parent = run.GetParent();
    if (parent == nullptr || own.ResolveText() == nullptr) {
        return handle;
    }
    SimpleFlowDocument& document = parent->GetResourceProvider().GetDocument();
    if (document.GetTrackChangesDisplay() == 1 &&
        document.GetPaginationOptions().GetChangeView() == 2) {
        const SimpleTrackChangesManager& changes = document.GetTrackChangesManager();
        for (const iTrackedChange* change : {changes.GetInsertion(run), changes.GetDeletion(run)}) {
            if (change != nullptr) {
                change->ApplyDisplayStyle(PrivateStyle(handle, own, copied));
            }
        }
    }
    const ColorValue color = handle.ResolveText()->GetColor();
    if (color.m_auto) {
        const SimpleParagraph* paragraph = EnclosingParagraph(run);
        const std::uint32_t background =
            paragraph != nullptr ? EffectiveBackgroundColor(*paragraph) : document.GetUserValue();
        PrivateStyle(handle, own, copied)
            .SetColor(AutoTextColor(true, color.m_color, background), false);
    }
    return handle;
}

}  // namespace Layout
}  // namespace qel
