// What a placement area (a page body, a header or footer area, a table cell with floats) keeps
// to be placed again: the page-level state of the pagination saved before a pass, with the limit
// and bounds records of the area; and the collector of the footnote references of placed
// content.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/PlacementCounts.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
class Matrix2D;
}

namespace qel {
namespace Layout {

class DocumentSection;
class FloatManager;
class iConstElement;
class ResultBox;

// A box placed on the page: its position, hard extent and margin, a value and a flag byte.
struct SavedBox {
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    PaddingX4 m_extent;
    PaddingX4 m_margin;
    std::int32_t m_value = 0;
    std::uint8_t m_flag = 0;
};

// The page-level state of a pagination as a pass found it; empty until a pass saves it.
struct SavedContextState {
    // The pagination's restorable placement state.
    std::optional<PlacementContext> m_placement;
    // The geometry of the placement the pass was given: room, pending margins and origin.
    PaddingX4 m_bounds;
    PaddingX4 m_margins;
    std::int32_t m_position[2] = {0, 0};
    std::int32_t m_context_value = 0;
    std::uint8_t m_page_start = 0;
    std::vector<std::vector<SavedBox>> m_saved_boxes;
    std::int32_t m_saved_box_position = 0;
    std::map<std::int32_t, std::pair<std::int32_t, std::string>> m_known_references;
    // The section last entered, with its number, its description and whether it is a section of
    // the document's body.
    const DocumentSection* m_current_section = nullptr;
    std::int32_t m_section_number = 0;
    SimpleSectionDescription m_section_description;
    std::uint8_t m_top_level_section = 0;
    // What placement had counted: lines, paragraphs, references and the current note.
    PlacementCounts m_counts;
};

// Copies the page-level state of the placement's pagination context, and the placement's
// geometry, into the record.
void SaveContextState(SavedContextState& record, const PlacementContext& placement);
// Puts back what SaveContextState copied (nothing of a record never saved). The pagination's
// placement state stays when either axis state word of the placement has kKeepStoredPlacement.
void RestoreContextState(const SavedContextState& record, PlacementContext& placement);

// A limit of the area: its first value, a mark byte and a range, the rest zero.
struct PlacementLimit {
    std::int32_t m_first = 2147483632;
    std::uint8_t m_mark = 255;
    std::int32_t m_values[4] = {0, 0, 0, 0};
    std::int32_t m_low = -2147483647;
    std::int32_t m_high = 2147483647;
};

// Places one area of a page (the body, a header or footer, a table cell with floats) in
// attempts: each attempt can be rolled back to its start and the page to where it started, the
// floats staying where the last attempt put them.
class PageAreaPlacer {
public:
    // The saved states: the attempt's start and the page's start.
    static constexpr std::size_t kAttemptState = 0;
    static constexpr std::size_t kPageState = 1;

    // The insets are copied. The deferred element (none: no element) is placed in a box of its
    // own when the area is finished. The area carries no structure tag of its own: the body's
    // content tags itself, and the header and footer areas are placed inside their page's tags.
    PageAreaPlacer(FloatManager& page, std::int32_t value, const PaddingX4& insets,
                   iConstElement* deferred = nullptr);

    // The start of the page: its state is saved, the floats of the areas placed before it are
    // carried into the page, and the ids of the floats placed on earlier pages kept.
    void BeginPage(const PlacementContext& placement);
    // The start of the area: its state is saved; the area flag byte (the vertical alignment of
    // the page content) and copies of the clip (none: no clip) and of the transform (none: no
    // transform) go to the page layout context.
    void BeginArea(const PlacementContext& placement, std::uint8_t area_flag, const PaddingX4* clip,
                   const Matrix2D* transform);
    // BeginArea without clip and transform.
    void BeginPlainArea(const PlacementContext& placement, std::uint8_t area_flag);
    // Prepares another attempt: the box's content goes, the state is put back to the attempt's
    // start and the page's float layout is built again from the floats this attempt placed.
    void RetryArea(PlacementContext& placement, ResultBox& box);
    // Takes the page back to where it started: its state, a fresh float layout, the ids of the
    // floats placed on earlier pages only, and no stacked content.
    void RewindPage(PlacementContext& placement);
    // Completes the area: the deferred element is placed, the box finished and the area's float
    // content committed.
    void Finish(PlacementContext& placement, ResultBox& box);

    FloatManager& GetPageLayoutContext() const { return *m_page; }
    std::int32_t GetValue() const { return m_value; }
    const PaddingX4& GetInsets() const { return m_insets; }
    std::uint32_t GetRetryCount() const { return m_retries; }
    const std::vector<std::int32_t>& GetKeptIds() const { return m_kept_ids; }
    SavedContextState& GetSavedState(std::size_t i) { return m_saved[i]; }
    const PlacementLimit& GetLimit(std::size_t i) const { return m_limits[i]; }
    // {left, top, right, bottom}, empty (inverted) at first.
    const std::int32_t (&GetBounds() const)[4] { return m_bounds; }

private:
    FloatManager* m_page;
    std::int32_t m_value;
    PaddingX4 m_insets;
    iConstElement* m_deferred;
    std::vector<std::int32_t> m_kept_ids;
    std::uint32_t m_retries = 0;
    SavedContextState m_saved[2];
    PlacementLimit m_limits[3];
    std::int32_t m_bounds[4] = {2147483647, 2147483647, -2147483647, -2147483647};
    PaddingX4 m_paddings[2];
};

// Collects the footnote references of the content it is given, and whether the carrier of any
// nested content reported a note break.
class FootnoteCollector final : public NullContentStream {
public:
    // Plays the nested content into this collector, then takes the carrier's note break (content
    // handed over without a carrier has none).
    void InvokeCallback(iContentCallback* callback, ElementSpan content) override;
    // Keeps the pair.
    void AddFootnoteReference(std::int32_t a, std::int32_t b) override;

    const std::vector<std::pair<std::int32_t, std::int32_t>>& GetReferences() const {
        return m_references;
    }
    bool Found() const { return m_found != 0; }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> m_references;
    std::uint8_t m_found = 0;
};

}  // namespace Layout
}  // namespace qel
