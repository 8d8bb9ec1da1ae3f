/*
 * Closes a page area in a fixed order: deferred content is placed through the current float
 * buffer, the buffer's pending move is flushed, the area's decoration is drawn and its content
 * finalised, and then the float manager commits its buffers and promotes its records.
 */
#include "Layout/FlowDocument/Pagination/Private/PageAreaCompletion.h"

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Model/Element.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"

namespace qel {
namespace Layout {

void PlaceDeferredContent(FloatManager& manager, iConstElement* pending, PlacementContext& context,
                          ResultBox& area) {
    FloatFilteringBuffer& buffer = manager.CurrentFloatBuffer();
    if (pending != nullptr) {
        ResultBox box(manager.GetPaginationContext().GetOutputHead(), &buffer);
        // AsMutable may give null; nothing is placed then, but the box is still finalised.
        if (iMutableElement* element = pending->AsMutable(nullptr, &context)) {
            PlaceOrSkip(*element, context, box);
        }
        box.FinalizeContent(false);
    }
    buffer.FlushPendingMove();
    ContentBlock& block = area.Block();
    // Drawn before the area is finalised, with the extents the block has by then.
    if (area.m_decoration != nullptr) {
        area.m_decoration->Draw(block.m_extents, block, block);
    }
    area.FinalizeContent(false);
    manager.CommitFloatBuffers();
    manager.PromoteFloatRecords();
}

}  // namespace Layout
}  // namespace qel
