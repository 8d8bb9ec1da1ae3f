// The states from which the pages of a pagination started, one per page, kept so that the
// pagination can go back to an earlier page and lay out again from there; a change of the
// document throws away the states it made stale.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

class DocumentSection;
class iContentElement;
class iMutableElement;
class MutableSection;
class SimpleFlowDocument;

// Where page n begins: a copy of the body, of the restorable placement state and of the page
// layout context's per-page table and carried element. The copies are pooled elements that
// the record keeps alive through the collections.
struct PageStartState {
    explicit PageStartState(const PlacementContext& placement) : m_placement(placement) {}

    MutableSection* m_body = nullptr;
    PlacementContext m_placement;
    std::int32_t m_page_values[2] = {0, 0};
    std::vector<std::pair<std::int32_t, std::int32_t>> m_page_entries;
    iMutableElement* m_carried = nullptr;
};

// The index of page `page_num` in the record; raises Common::Exception "Page numbers start from
// 1" for 0 and below.
std::uint32_t PageNumToCacheIndex(std::int32_t page_num);

// Whether `element` is `changed` or a layout-time copy of it (of a paragraph, a table or a
// section).
bool MadeFrom(const iConstElement* element, const iContentElement& changed);

// When the chain after `start` holds a copy of `changed`, the element before it is linked to what
// follows its own document element instead, so that the stale copy drops out and is made again
// from the document when placement reaches it. The walk ends at the first document element.
void RelinkPastChanged(iMutableElement& start, const iContentElement& changed);

class PaginationStateRecord final : public iResourceChangeListener {
public:
    // Empty and not complete; the copies are made for `root`, the pagination's root placement
    // context. The caller adds the record to the listeners of the pagination's document.
    explicit PaginationStateRecord(PlacementContext& root);
    // Leaves the document's listeners; the states go from the last to the first.
    ~PaginationStateRecord() override;
    PaginationStateRecord(const PaginationStateRecord&) = delete;
    PaginationStateRecord& operator=(const PaginationStateRecord&) = delete;

    // Keeps the state at the start of page `page_num` with `body`; without a body the document
    // is finished: the record ends before that page and is complete.
    void Store(std::int32_t page_num, MutableSection* body);
    // The state of page `page_num`; raises Common::Exception beyond the record and for a page
    // without a state.
    const PageStartState& Get(std::int32_t page_num) const;
    // The page that a rewind to `page_num` goes back to: the nearest page at or before it (or
    // before the end of the record) that has a state; 1 when the record is empty or no such page
    // has one.
    std::int32_t RewindTarget(std::int32_t page_num) const;
    // Puts the pagination back to the start of page `page_num`: its restorable placement state,
    // page counter and page table become the state's, its carried element a copy of the state's.
    // Gives a copy of the state's body, made for the root placement context.
    MutableSection* Restore(std::int32_t page_num);
    // Whether the page that the page counter names has a state (raises for 0).
    bool HasStateForPage(std::int32_t page_counter) const;
    // The last page n for which pages 1 to n all have states: 1 before the first page, 0 when the
    // first has none, and 0 when every stored page has one and the record is complete.
    std::int32_t LastCachedPage(std::int32_t page_counter) const;
    // Marks every state's body chain and carried element live for the pools' collection.
    void KeepStatesAlive() const;
    // Deletes the state of the page after `page_num`; past the record the record is no longer
    // complete.
    void DropStateAfterPage(std::int32_t page_num);
    // Deletes every state; the record is no longer complete.
    void Clear();

    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(m_records_per_page.size()); }
    bool HasState(std::uint32_t index) const {
        return index < m_records_per_page.size() && m_records_per_page[index] != nullptr;
    }
    bool IsComplete() const { return m_complete; }

    // An element detached from the document. A section: the states whose body was made from it
    // go, the others drop their copies of it. A paragraph or a table: the states whose page
    // starts inside it go, the others drop their copies of it from what their page starts with.
    void OnElementDetached(const iContentElement* element) override;
    // A paragraph or a table whose content changed: as when it is detached. A section whose
    // settings changed: the states whose body was made from it stay (a rewind gives the body the
    // section's settings again), the others drop their copies of it.
    void OnElementChanged(const iContentElement* element) override;

private:
    std::vector<std::unique_ptr<PageStartState>> m_records_per_page;
    PlacementContext* m_root;
    SimpleFlowDocument* m_document;
    bool m_complete = false;
};

}  // namespace Layout
}  // namespace qel
