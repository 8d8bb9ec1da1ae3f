/*
 * Completes a placement area: a pending element is placed into the current float buffer, the
 * area's decoration is drawn and its box finalized, and the manager then commits its float buffers
 * and promotes its records.
 */
#include "Layout/FlowDocument/impl/PageAreaCompletion.h"

#include "Layout/FlowDocument/impl/BoxBorder.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/Element.h"
#include "Layout/FlowDocument/impl/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/impl/FloatManager.h"
#include "Layout/FlowDocument/impl/MutableElement.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/ResultBox.h"

namespace qel {
namespace Layout {

void PlaceDeferredContent(FloatManager& manager, iConstElement* pending, PlacementContext& context,
                          ResultBox& area) {
    FloatFilteringBuffer& buffer = manager.CurrentFloatBuffer();
    if (pending != nullptr) {
        ResultBox box(manager.GetPaginationContext().GetOutputHead(), &buffer);
        // If the element yields no mutable form, nothing is placed, but the box is still
        // finalized.
        if (iMutableElement* element = pending->AsMutable(nullptr, &context)) {
            PlaceOrSkip(*element, context, box);
        }
        box.FinalizeContent(false);
    }
    buffer.FlushPendingMove();
    ContentBlock& block = area.Block();
    if (area.m_decoration != nullptr) {
        area.m_decoration->Draw(block.m_extents, block, block);
    }
    area.FinalizeContent(false);
    // These come last, when the boxes of both the pending element and the area are final.
    manager.CommitFloatBuffers();
    manager.PromoteFloatRecords();
}

}  // namespace Layout
}  // namespace qel
