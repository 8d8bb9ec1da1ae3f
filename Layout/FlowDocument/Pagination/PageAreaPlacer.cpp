// The attempts of a page area over its saved page-level state, and the footnote collector.
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"

#include <memory>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/Private/ContentCallback.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/PageAreaAttempts.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/PageAreaCompletion.h"

namespace qel {
namespace Layout {

// The state is spread over two objects: bounds, margins and position come from the placement
// context, the rest from its pagination context. A field added here needs its counterpart in
// RestoreContextState, or a retry would keep the value of the failed attempt.
void SaveContextState(SavedContextState& record, const PlacementContext& placement) {
    const PaginationContext& context = placement.GetPaginationContext();
    record.m_placement = context.m_placement;
    record.m_bounds = placement.m_bounds;
    record.m_margins = placement.m_margins;
    record.m_position[0] = placement.m_position[0];
    record.m_position[1] = placement.m_position[1];
    record.m_context_value = context.m_context_value;
    record.m_page_start = context.m_page_start;
    record.m_saved_boxes = context.m_saved_boxes;
    record.m_saved_box_position = context.m_saved_box_position;
    record.m_known_references = context.m_known_references;
    record.m_current_section = context.m_current_section;
    record.m_section_number = context.m_section_number;
    record.m_section_description.CopyFrom(context.m_section_description);
    record.m_top_level_section = context.m_top_level_section;
    record.m_counts = placement.GetPaginationContext().SaveCounts();
}

void RestoreContextState(const SavedContextState& record, PlacementContext& placement) {
    // An empty m_placement marks a record that was not filled, and restoring from it changes
    // nothing.
    if (!record.m_placement.has_value()) {
        return;
    }
    PaginationContext& context = placement.GetPaginationContext();
    // With kKeepStoredPlacement set, the current m_placement survives the rewind, while the other
    // fields still go back.
    if (!placement.CheckEitherState(PlacementContext::kKeepStoredPlacement)) {
        context.m_placement = *record.m_placement;
    }
    placement.m_bounds = record.m_bounds;
    placement.m_margins = record.m_margins;
    placement.m_position[0] = record.m_position[0];
    placement.m_position[1] = record.m_position[1];
    context.m_context_value = record.m_context_value;
    context.m_page_start = record.m_page_start;
    context.m_saved_boxes = record.m_saved_boxes;
    context.m_saved_box_position = record.m_saved_box_position;
    context.m_known_references = record.m_known_references;
    context.m_current_section = record.m_current_section;
    context.m_section_number = record.m_section_number;
    context.m_section_description.CopyFrom(record.m_section_description);
    context.m_top_level_section = record.m_top_level_section;
    context.RestoreCounts(record.m_counts);
}

PageAreaPlacer::PageAreaPlacer(FloatManager& page, std::int32_t value, const PaddingX4& insets,
                               iConstElement* deferred)
    : m_page(&page), m_value(value), m_insets(insets), m_deferred(deferred) {}

// The state is saved before floats are carried in, so a rewind returns to the point ahead of that
// step. The placed ids are put back after the carry, which leaves the list as it was on entry.
void PageAreaPlacer::BeginPage(const PlacementContext& placement) {
    SaveContextState(m_saved[kPageState], placement);
    m_kept_ids = m_page->PlacedIds();
    m_page->CarryFloatsIntoPage();
    m_page->RestorePlacedIds(m_kept_ids);
}

void PageAreaPlacer::BeginArea(const PlacementContext& placement, std::uint8_t area_flag,
                               const PaddingX4* clip, const Matrix2D* transform) {
    // A separate record from the page's, so that an area can be retried without undoing the page.
    SaveContextState(m_saved[kAttemptState], placement);
    m_page->m_vertical_alignment = area_flag;
    // The page gets its own copies, so the caller's clip and transform need not outlive the call.
    // A null argument clears what the previous area set.
    m_page->m_page_clip = clip != nullptr ? std::make_unique<PaddingX4>(*clip) : nullptr;
    m_page->m_page_transform =
        transform != nullptr ? std::make_unique<Matrix2D>(*transform) : nullptr;
}

void PageAreaPlacer::BeginPlainArea(const PlacementContext& placement, std::uint8_t area_flag) {
    BeginArea(placement, area_flag, nullptr, nullptr);
}

// Can run repeatedly for one BeginArea, since restoring leaves the saved record intact; each run
// adds one to m_retries.
void PageAreaPlacer::RetryArea(PlacementContext& placement, ResultBox& box) {
    ++m_retries;
    RestoreContextState(m_saved[kAttemptState], placement);
    // The qualifier is needed: a plain RetryArea would find this method instead of the namespace's
    // function.
    Layout::RetryArea(*m_page, box);
}

// Goes back further than RetryArea, to the state saved by this class's BeginPage, and starts the
// float manager's page again at its present size.
void PageAreaPlacer::RewindPage(PlacementContext& placement) {
    RestoreContextState(m_saved[kPageState], placement);
    m_page->BeginPage(m_page->m_page_width, m_page->m_page_height);
    // Comes last, so that the kept ids hold whatever the page's BeginPage did to the list.
    m_page->RestorePlacedIds(m_kept_ids);
}

// A null m_deferred is allowed: the deferred step is skipped and the area is still closed.
void PageAreaPlacer::Finish(PlacementContext& placement, ResultBox& box) {
    PlaceDeferredContent(*m_page, m_deferred, placement, box);
}

// The content is collected even when the callback is null or has no note break. Once m_found is 1,
// later calls here do not reset it.
void FootnoteCollector::InvokeCallback(iContentCallback* callback, ElementSpan content) {
    AddElements(content);
    if (callback != nullptr && callback->HasNoteBreak()) {
        m_found = 1;
    }
}

// Pairs are appended in call order, and repeated ones are kept.
void FootnoteCollector::AddFootnoteReference(std::int32_t a, std::int32_t b) {
    m_references.emplace_back(a, b);
}

}  // namespace Layout
}  // namespace qel
