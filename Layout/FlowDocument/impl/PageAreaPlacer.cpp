// The saved page-level state of placement areas and the footnote collector.
#include "Layout/FlowDocument/impl/PageAreaPlacer.h"

#include "Layout/FlowDocument/ContentCallback.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"

namespace qel {
namespace Layout {

// Bounds, margins and position come from the placement context; everything else comes from the
// pagination context behind it.
void SaveContextState(SavedContextState& record, const PlacementContext& placement) {
    const PaginationContext& context = placement.GetPaginationContext();
    record.m_placement = context.m_placement;
    record.m_bounds = placement.m_bounds;
    record.m_margins = placement.m_margins;
    record.m_position[0] = placement.m_position[0];
    record.m_position[1] = placement.m_position[1];
    record.m_context_value = context.m_context_value;
    record.m_page_start = context.m_page_start;
    // The states are not copied: the record gets one zero for each open element, replacing
    // whatever list it held before.
    record.m_open_states.assign(context.m_open_elements.size(), 0);
    record.m_saved_boxes = context.m_saved_boxes;
    record.m_saved_box_position = context.m_saved_box_position;
    record.m_known_references = context.m_known_references;
    record.m_section_description.CopyFrom(context.m_section_description);
    record.m_top_level_section = context.m_top_level_section;
}

// The name is copied into a string of its own, while the page is kept as a pointer and must
// outlive the placer.
PageAreaPlacer::PageAreaPlacer(FloatManager& page, std::int32_t value, const PaddingX4& insets,
                               StringRef name)
    : m_page(&page), m_value(value), m_insets(insets), m_name(name.ToString()) {}

void PageAreaPlacer::EmitStructureTag(iContentHandler& current) const {
    current.BeginTag(m_name);
}

// The content is collected even without a callback. m_found is set here but not reset, so one note
// break still counts after later calls without one.
void FootnoteCollector::InvokeCallback(iContentCallback* callback, ElementSpan content) {
    AddElements(content);
    if (callback != nullptr && callback->HasNoteBreak()) {
        m_found = 1;
    }
}

void FootnoteCollector::AddFootnoteReference(std::int32_t a, std::int32_t b) {
    m_references.emplace_back(a, b);
}

}  // namespace Layout
}  // namespace qel
