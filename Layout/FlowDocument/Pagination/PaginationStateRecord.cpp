/*
 * Keeps a vector of page-start snapshots, indexed by page number minus one, and moves state
 * between it and the root placement context. Store fills a slot from the context's current values,
 * and Restore writes a slot back and returns a fresh body. A caller going back asks RewindTarget
 * for a page that has a state, since Restore raises an exception for a page without one. Change
 * notifications from the document empty slots or relink the copied chains inside them. An emptied
 * slot stays in place as null, so later pages keep their index and every walk over the vector has
 * to allow for gaps.
 */
#include "Layout/FlowDocument/Pagination/Private/PaginationStateRecord.h"

#include <algorithm>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/PaginationStateRecord";

MutableSection* CopySection(MutableSection& section, PlacementContext& context) {
    return section.CloneMutablePart(context)->As<MutableSection>();
}

// Accepts null because a page may carry nothing over; the null is then stored or restored as it
// is.
iMutableElement* CopyChain(iMutableElement* element, PlacementContext& context) {
    return element != nullptr ? element->CloneMutablePart(context) : nullptr;
}

// The document element a layout-time paragraph, table or section was made from; none for other
// elements.
const iContentElement* SourceOf(const iConstElement& element) {
    if (const auto* paragraph = element.AsConst<MutableParagraph>()) {
        return &paragraph->GetNode();
    }
    if (const auto* table = element.AsConst<MutableTable>()) {
        return &table->Table();
    }
    if (const auto* section = element.AsConst<MutableSection>()) {
        return &section->GetSection();
    }
    return nullptr;
}

// What a stored page starts with inside its body: the content carried over the page's start,
// else the body's first child; none before the body's content is made.
iMutableElement* ContinuingElement(const MutableSection& body) {
    const MutableElementGroup* group = body.GetBody();
    if (group == nullptr) {
        return nullptr;
    }
    return MutableOf(group->m_overstack_node != nullptr ? group->m_overstack_node
                                                        : group->m_first_child);
}

}  // namespace

std::uint32_t PageNumToCacheIndex(std::int32_t page_num) {
    if (page_num <= 0) {
        throw Common::Exception("page_num > 0", 63, kFile, "PageNumToCacheIndex",
                                "Page numbers start from 1");
    }
    return static_cast<std::uint32_t>(page_num - 1);
}

// The chains mix layout-time copies with document elements, so the element's own address is
// compared first and its source second. An element of another kind has no source and so does not
// match.
bool MadeFrom(const iConstElement* element, const iContentElement& changed) {
    if (element == nullptr) {
        return false;
    }
    if (element == &changed) {
        return true;
    }
    return SourceOf(*element) == &changed;
}

void RelinkPastChanged(iMutableElement& start, const iContentElement& changed) {
    // Looks one element ahead, because the link to change belongs to the predecessor. With copies
    // A, B, C and B changed, the walk stops at A and links it to the document element after A's
    // source. The start itself is not tested, so callers check it with MadeFrom first.
    for (iMutableElement* q = &start; q != nullptr; q = MutableOf(q->Next())) {
        if (MadeFrom(q->Next(), changed)) {
            if (const iContentElement* own = SourceOf(*q)) {
                q->SetSibling(own->NextElement());
            }
            return;
        }
    }
}

PaginationStateRecord::PaginationStateRecord(PlacementContext& root)
    : m_root(&root), m_document(&root.GetPaginationContext().GetDocument()) {}

PaginationStateRecord::~PaginationStateRecord() {
    // Leaving the listeners comes first, so that no change notification reaches the record while
    // its states are being destroyed.
    m_document->RemoveResourceChangeListener(this);
    while (!m_records_per_page.empty()) {
        m_records_per_page.pop_back();
    }
}

void PaginationStateRecord::Store(std::int32_t page_num, MutableSection* body) {
    const std::uint32_t index = PageNumToCacheIndex(page_num);
    if (body == nullptr) {
        if (index < m_records_per_page.size()) {
            // Page 4 without a body has index 3, so a record of six slots shrinks to pages 1 to 3.
            // A record that already ends before that page keeps its size and is still marked
            // complete.
            m_records_per_page.resize(index);
        }
        m_complete = true;
        return;
    }
    if (index >= m_records_per_page.size()) {
        // Storing page 5 in a record of two slots grows it to five; pages 3 and 4 stay null until
        // they are stored themselves. Overwriting an existing slot leaves the completeness flag as
        // it was.
        m_records_per_page.resize(std::size_t(index) + 1);
        m_complete = false;
    }
    PaginationContext& context = m_root->GetPaginationContext();
    const FloatManager& page = context.GetPageLayoutContext();
    auto state = std::make_unique<PageStartState>(context.m_placement);
    state->m_body = CopySection(*body, *m_root);
    state->m_page_values[0] = page.m_page_values[0];
    state->m_page_values[1] = page.m_page_values[1];
    state->m_page_entries = page.m_page_entries;
    state->m_carried = CopyChain(page.m_carried, *m_root);
    // The slot is replaced once the new state is fully built, so an exception while copying leaves
    // the previous state of that page in place.
    m_records_per_page[index] = std::move(state);
}

const PageStartState& PaginationStateRecord::Get(std::int32_t page_num) const {
    const std::uint32_t page_ndx = PageNumToCacheIndex(page_num);
    if (page_ndx >= m_records_per_page.size()) {
        throw Common::Exception("page_ndx < m_records_per_page.size()", 127, kFile, "Get",
                                "Requesting the page beyond cache limits");
    }
    if (m_records_per_page[page_ndx] == nullptr) {
        throw Common::Exception("m_records_per_page[page_ndx]", 131, kFile, "Get",
                                "Requesting empty page from cache");
    }
    return *m_records_per_page[page_ndx];
}

std::int32_t PaginationStateRecord::RewindTarget(std::int32_t page_num) const {
    if (m_records_per_page.empty()) {
        return 1;
    }
    const std::size_t last = m_records_per_page.size() - 1;
    // The index is unsigned, so it starts one too high and is decremented in the condition, which
    // lets the loop reach slot 0 and stop. With four slots and page 9 asked for, it starts at
    // min(8, 3) + 1 = 4 and tests slots 3, 2, 1, 0.
    for (std::size_t index = std::min<std::size_t>(PageNumToCacheIndex(page_num), last) + 1;
         index-- > 0;) {
        if (m_records_per_page[index] != nullptr) {
            return static_cast<std::int32_t>(index) + 1;
        }
    }
    return 1;
}

MutableSection* PaginationStateRecord::Restore(std::int32_t page_num) {
    const PageStartState& state = Get(page_num);
    // The stored body is copied again rather than handed out, so that placement works on its own
    // copy and the same page can be restored more than once. Get raises its exceptions before the
    // context is touched.
    MutableSection* body = CopySection(*state.m_body, *m_root);
    PaginationContext& context = m_root->GetPaginationContext();
    context.m_placement = state.m_placement;
    context.m_page_counter = page_num;
    FloatManager& page = context.GetPageLayoutContext();
    page.m_page_values[0] = state.m_page_values[0];
    page.m_page_values[1] = state.m_page_values[1];
    page.m_page_entries = state.m_page_entries;
    page.m_carried = CopyChain(state.m_carried, *m_root);
    return body;
}

bool PaginationStateRecord::HasStateForPage(std::int32_t page_counter) const {
    return HasState(PageNumToCacheIndex(page_counter));
}

std::int32_t PaginationStateRecord::LastCachedPage(std::int32_t page_counter) const {
    if (page_counter == 0) {
        return 1;
    }
    for (std::size_t index = 0; index < m_records_per_page.size(); ++index) {
        if (m_records_per_page[index] == nullptr) {
            // The index of the first gap equals the number of the page before it: a null slot 2
            // means pages 1 and 2 have states, so the result is 2. Gaps are looked for before
            // completeness, so a complete record with a gap still reports the page before it.
            return static_cast<std::int32_t>(index);
        }
    }
    if (m_records_per_page.empty() || m_complete) {
        return 0;
    }
    return static_cast<std::int32_t>(m_records_per_page.size());
}

void PaginationStateRecord::KeepStatesAlive() const {
    for (const std::unique_ptr<PageStartState>& state : m_records_per_page) {
        if (state != nullptr) {
            KeepListAlive(state->m_body);
            KeepListAlive(state->m_carried);
        }
    }
}

void PaginationStateRecord::DropStateAfterPage(std::int32_t page_num) {
    // The added one moves from the page's own slot to the next: page 3 gives index 3, the slot of
    // page 4. That slot alone is emptied; states of later pages and the record's length stay.
    const std::uint32_t index = PageNumToCacheIndex(page_num) + 1;
    if (index >= m_records_per_page.size()) {
        m_complete = false;
        return;
    }
    m_records_per_page[index].reset();
}

void PaginationStateRecord::Clear() {
    m_records_per_page.clear();
    m_complete = false;
}

void PaginationStateRecord::OnElementDetached(const iContentElement* element) {
    if (element == nullptr) {
        return;
    }
    const bool section = element->AsConst<DocumentSection>() != nullptr;
    if (!section && element->AsConst<SimpleParagraph>() == nullptr &&
        element->AsConst<SimpleTable>() == nullptr) {
        return;
    }
    for (std::unique_ptr<PageStartState>& state : m_records_per_page) {
        if (state == nullptr) {
            continue;
        }
        // A section is looked for along the chain that starts at the state's body, a paragraph or
        // table along the content the page starts with. Without such content there is no copy to
        // drop, and the state is kept.
        iMutableElement* start = section ? state->m_body : ContinuingElement(*state->m_body);
        if (start == nullptr) {
            continue;
        }
        if (MadeFrom(start, *element)) {
            // Emptying the slot instead of erasing it keeps the following states at the index of
            // their page.
            state.reset();
        } else {
            RelinkPastChanged(*start, *element);
        }
    }
}

void PaginationStateRecord::OnElementChanged(const iContentElement* element) {
    if (element == nullptr || element->AsConst<DocumentSection>() == nullptr) {
        // Null is passed on as well; the detach handler returns at once for it.
        OnElementDetached(element);
        return;
    }
    for (std::unique_ptr<PageStartState>& state : m_records_per_page) {
        if (state != nullptr && !MadeFrom(state->m_body, *element)) {
            RelinkPastChanged(*state->m_body, *element);
        }
    }
}

}  // namespace Layout
}  // namespace qel
