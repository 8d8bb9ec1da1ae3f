// The state that every placement of one pagination shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/SlabAllocator.h"
#include "Layout/FlowDocument/impl/PaginationStandIn.h"

namespace qel {
namespace Layout {

class DocumentSection;
class iConstElement;
class iMutableElement;
class MutableElementPools;
class ResultBox;

// Four counters of placed lines; references count like lines.
struct RunningCounters {
    std::int32_t m_lines[4] = {0, 0, 0, 0};
};

// The two element chains of a float of the page, which the collection at the end of the page
// keeps.
struct PageFloatChains {
    const iConstElement* m_first = nullptr;
    const iConstElement* m_second = nullptr;
};

class PaginationContext {
public:
    PaginationContext(PaginationState& state, const SimplePaginationOptions& options);
    PaginationContext(const PaginationContext&) = delete;
    PaginationContext& operator=(const PaginationContext&) = delete;
    ~PaginationContext();

    PaginationState& GetPaginationState() const { return *m_state; }
    const SimplePaginationOptions& GetPaginationOptions() const { return *m_options; }
    MutableElementPools& GetPools() const { return *m_pools; }
    // The line counters: the attached record when there is one, else the context's own.
    RunningCounters& GetCounters() {
        return m_attached_counters != nullptr ? *m_attached_counters : m_counters;
    }

    // The collection at the end of a page: the page allocator is emptied, the remembered chains
    // and the chains of the page's floats are marked, the result boxes that hold no live block
    // are taken off the stack, and the pools are swept. Gives the bytes released.
    std::size_t CollectGarbageAtPageEnd();

    // Post-incremented for every layout-time element made.
    std::int32_t m_element_counter = 0;
    // The references met and the number of the current note.
    std::int32_t m_reference_count = 0;
    std::int32_t m_note_counter = 0;
    RunningCounters m_counters;
    RunningCounters* m_attached_counters = nullptr;
    const DocumentSection* m_current_section = nullptr;
    // The section of the page's first note reference.
    const DocumentSection* m_footnote_section = nullptr;
    // Memory of one page.
    SlabAllocator m_page_allocator{64 * 1024};
    // What a collection in the middle of a page marks one by one.
    std::vector<iMutableElement*> m_root_elements;
    // The chains that the next page still needs; entries may be empty.
    std::vector<const iConstElement*> m_page_chains;
    // The result boxes of the page, the last pushed at the end.
    std::vector<std::unique_ptr<ResultBox>> m_result_boxes;
    // The floats of the page, when the page has a float list; entries may be empty.
    std::vector<const PageFloatChains*>* m_page_floats = nullptr;

private:
    PaginationState* m_state;
    const SimplePaginationOptions* m_options;
    std::unique_ptr<MutableElementPools> m_pools;
};

}  // namespace Layout
}  // namespace qel
