/*
 * Tests two flag bits of the float manager, either of which calls for another attempt, and readies
 * that attempt; kMaxAreaAttempts is not applied here.
 */
#include "Layout/FlowDocument/Floats/Private/PageAreaAttempts.h"

#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

bool AreaNeedsRetry(const FloatManager& floats) {
    return (floats.m_flags & (FloatManager::kRetryPage | FloatManager::kRetryRequested)) != 0;
}

void RetryArea(FloatManager& floats, ResultBox& box) {
    floats.CurrentFloatBuffer().FlushPendingMove();
    box.DiscardContentBlock();
    // The manager's own page size is passed back, so the retry keeps the same dimensions.
    floats.RetryPage(floats.m_page_width, floats.m_page_height);
}

}  // namespace Layout
}  // namespace qel
