/*
 * Holds what one pagination accumulates and gives memory back between pages. The end-of-page
 * collection marks the element chains that must survive, drops result boxes from the top of their
 * stack, then sweeps the pools. Options and state are only pointed to, so both must outlive the
 * context.
 */
#include "Layout/FlowDocument/impl/PaginationContext.h"

#include "Layout/FlowDocument/impl/MutableElement.h"
#include "Layout/FlowDocument/impl/ObjectPools.h"
#include "Layout/FlowDocument/impl/ResultBox.h"

namespace qel {
namespace Layout {

PaginationContext::PaginationContext(PaginationState& state, const SimplePaginationOptions& options)
    : m_state(&state), m_options(&options), m_pools(std::make_unique<MutableElementPools>()) {}

// The result boxes go before the pools, whose elements they may name.
PaginationContext::~PaginationContext() {
    // m_pools is declared last and would otherwise be destroyed before m_result_boxes.
    while (!m_result_boxes.empty()) {
        m_result_boxes.pop_back();
    }
}

std::size_t PaginationContext::CollectGarbageAtPageEnd() {
    m_page_allocator.ReleaseAll();
    m_root_elements.clear();
    for (const iConstElement* chain : m_page_chains) {
        if (chain != nullptr) {
            KeepListAlive(chain);
        }
    }
    // Stops at the first valid box from the top, so an invalid box beneath it stays.
    while (!m_result_boxes.empty() &&
           (m_result_boxes.back() == nullptr || !m_result_boxes.back()->IsValid())) {
        if (m_result_boxes.back() != nullptr) {
            m_result_boxes.back()->DiscardIfIncomplete();
        }
        m_result_boxes.pop_back();
    }
    if (m_page_floats != nullptr) {
        for (const PageFloatChains* entry : *m_page_floats) {
            if (entry != nullptr) {
                KeepListAlive(entry->m_first);
                KeepListAlive(entry->m_second);
            }
        }
    }
    // Comes last because the sweep relies on the marks set above.
    return m_pools->Release();
}

}  // namespace Layout
}  // namespace qel
