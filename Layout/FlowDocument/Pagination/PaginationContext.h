// The state that all placement of one pagination shares: the document and its descriptions, the
// current section, the page counters, the element pools with the collections at a page's end and
// in its middle, the reference rectangles, the restorable placement state, the page layout
// context, the output head, the run's diagnostics, and the fonts of the run (the provider list
// with its last-resort box library, the face lookup memory and the font state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/SlabAllocator.h"
#include "Common/StringRef.h"
#include "FontSupport/FontProvider.h"
#include "FontSupport/FontRequest.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"
#include "Layout/FlowDocument/PaginationState.h"
#include "Layout/FlowDocument/Placement/IndirectStreamState.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/PlacementCounts.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/SimplePaginationOptions.h"
#include "Layout/FlowDocument/Text/BuiltInLayoutResources.h"
#include "Layout/FlowDocument/Text/FaceLookupCache.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Layout/FlowDocument/Text/Hyphenation.h"
#include "Layout/FlowDocument/Text/TextShapingState.h"

namespace qel {
class ChunkedFileContainer;

namespace FT {
class FreeTypeFace;
class FreeTypeLibrary;
}  // namespace FT

namespace Layout {

class BoxFontLibrary;
class DocumentSection;
class iConstElement;
class iContentElement;
class iMutableElement;
class iPaginationDescription;
class LayoutProgress;
class MutableElementPools;
class PaginationStateRecord;
class ResultBox;
class RunInfoSink;
class SimpleFlowDocument;

// The kinds of reference rectangle; 1 to 18 are valid.
enum class InternalRefPos : std::int32_t {
    eInternalRefPosInvalid = 0,
    eNumValues = 19,
};

// The reference rectangles a page area (a section's column, a table cell with floats) defines.
enum AreaRefKind : std::int32_t {
    kRefPage = 2,
    kRefBody = 3,
    kRefContentAndHeaderFooter = 4,
    kRefColumn = 5,
    kRefCharacter = 7,
    kRefInnerMargin = 9,
    kRefOuterMargin = 10,
    kRefLeftMargin = 11,
    kRefRightMargin = 12,
    kRefTopMargin = 13,
    kRefBottomMargin = 14,
    kRefTableCell = 16,
};

// The two element chains of a float of the page, which the collection at the end of the page
// keeps.
struct PageFloatChains {
    const iConstElement* m_first = nullptr;
    const iConstElement* m_second = nullptr;
};

// Where a pagination's fonts come from beside the document: containers of packed and box fonts
// and a font library, each the caller's and kept alive by it as long as the pagination; none
// takes the document's data, and a library made for the pagination.
struct PaginationFontSources {
    ChunkedFileContainer* m_packed_container = nullptr;
    ChunkedFileContainer* m_box_container = nullptr;
    FT::FreeTypeLibrary* m_font_library = nullptr;
};

// A comment whose bounds the boxes placed report: its id, whether it leaves the list once
// reported, whether it is reported, and two further bytes.
struct PendingCommentEntry {
    std::int32_t m_id = 0;
    bool m_remove = false;
    bool m_report = false;
    std::uint8_t m_extra[2] = {0, 0};
};

// The note references of the page against the room for their notes, which the footnote area
// keeps: the references met on the page, those whose notes fit (-1 when the page sets no
// limit), whether one more may overhang onto the next page, whether one does, and whether the
// element enclosing the current paragraph accepts a stop before the paragraph's end.
struct NoteReferenceCounts {
    std::int32_t m_met = 0;
    std::int32_t m_fitting = -1;
    bool m_may_overhang = false;
    bool m_overhanging = false;
    bool m_owner_stops_early = false;
};

// What a section's page placement, its headers and footers and its footnote area read and write
// on the pagination context between the placements of one page; a section's balancing attempt
// and footnote retry save and restore it whole.
struct SectionPageState {
    // Footnote mode (with the pagination context's footnote reserve): the index of the last
    // note that may be placed (-1 none) and whether the notes are split at it.
    std::int32_t m_note_limit = -1;
    bool m_split_notes = false;
    // A note break is pending: the column's notes stop at it.
    bool m_note_break = false;
    // The footer's distance from the page bottom (0 without a footer) and the top of the footer
    // area, and a third page-area position that headers and footers reset.
    std::int32_t m_footer_position = 0;
    std::int32_t m_footer_top = 0;
    std::int32_t m_area_position = 0;
    // A page border measured once per pagination was drawn.
    bool m_page_border_drawn = false;
    // Counts the restarts of the current page; a change tells a section that the page was laid
    // out anew while its columns were balanced.
    std::int32_t m_page_state_counter = 0;
    // The displayed number of the last page made.
    std::int32_t m_last_displayed_page = 0;
    // The third page counter: pages since the document's numbering last restarted.
    std::int32_t m_third_page_counter = 0;

    // Whether the footnotes of the column being placed are being fitted.
    bool InFootnoteMode() const { return m_split_notes || m_note_limit >= 0; }
};

// What the column widths of a measured table depend on: the table, the width of the area and
// the two state words of the context; ordered field by field.
struct TableWidthKey {
    std::uintptr_t m_table = 0;
    std::int32_t m_area_width = 0;
    std::int32_t m_state[2] = {0, 0};
};
bool operator<(const TableWidthKey& a, const TableWidthKey& b);

class PaginationContext {
public:
    // The resolution of every face lookup, in dots per inch.
    static constexpr std::int32_t kResolution = 720;
    // A list of provider names that a lookup skips.
    using ExclusionList = FontState::ExclusionList;

    // Sets every member, makes the font library (with the path ".") when the sources give none,
    // builds the provider list and the output head over `output` (a null stream when none). The
    // diagnostics go to the progress object's sink; without a progress object there is no sink
    // and nothing cancels. The document, the description, the output and the progress object
    // must outlive the context. The errors of a caller's font container (its metadata included)
    // pass, and no context is made.
    PaginationContext(SimpleFlowDocument& document, const iPaginationDescription& description,
                      iContentHandler* output, LayoutProgress* progress,
                      const PaginationFontSources& sources = {});
    ~PaginationContext();
    PaginationContext(const PaginationContext&) = delete;
    PaginationContext& operator=(const PaginationContext&) = delete;

    // Reference rectangles. Raises Layout::LayoutAssertException
    // "ref_type != InternalRefPos::eInternalRefPosInvalid" for 0 and
    // "ref_type < InternalRefPos::eNumValues" above 18.
    const IntBox& RefPosition(std::int32_t ref_type) const;
    // Stores the rectangle moved by the placement's origin.
    void SetRefPosition(const PlacementContext& placement, std::int32_t ref_type,
                        const IntBox& rect);
    // The width and height of reference rectangle 3.
    IntPoint ReferenceSize() const;

    // Collects the elements that neither the document root's chain, the keep-alive list nor the
    // stored page states hold, when the pools are more than 80 % used; gives the bytes returned (0
    // when nothing was collected). Raises Layout::LayoutAssertException "m_doc_root" without a
    // document root.
    std::uint64_t CollectGarbageMidPage();
    // The collection at the end of a page: the page allocator is emptied, the keep-alive list is
    // emptied (not marked), the remembered chains, the chains of the page's floats and the stored
    // page states are marked,
    // the result boxes that hold no live block are taken off the stack, and the pools are swept.
    // Gives the bytes released.
    std::size_t CollectGarbageAtPageEnd();
    // Whether a mid-page collection runs with `used` bytes in use of `held`.
    static bool ShouldCollectMidPage(std::uint64_t used, std::uint64_t held);

    // Makes the section current: its number, description, footnote numbering and the value list
    // of finished sections.
    void BeginSection(const DocumentSection& section);
    // The reset of a page that opens.
    void BeginPageReset();
    // Switches float handling on when the document changed and `root` holds a floating box, off
    // when it holds none.
    void RefreshFloatRaster(const iContentElement* root);
    // When the document changed since the last call, the style the font state loaded last is
    // forgotten, so that a style changed in place is loaded afresh.
    void RefreshStyles();
    // Brings the context back to its state before the first page: the result boxes are dropped
    // (their incomplete blocks discarded), the page's chains, counts, memory and stored page
    // states forgotten and every pooled element returned.
    void ResetForRestart();
    // Whether no numbered reference shown before it was known now reads otherwise.
    bool ReferencesStable() const;
    // Empties every text of the per-page texts; their names and levels stay.
    void ClearPageStrings();

    // Fonts: the provider list.
    // Inserts the provider behind the embedded and system providers; none is ignored.
    void AddFontProvider(const std::shared_ptr<FontSupport::iFontProvider>& provider);
    // Sets the root of the web font provider, made over the cached provider when there is none.
    void SetWebFontRootURL(StringRef url);
    // Sets the reorder flag and puts the box library behind the web provider; from then on every
    // change of the list does so.
    void EnableFontReplacement();
    // The face of the first provider, not excluded, that has one; then the box library's; none
    // when no source has it. Remembered for the request: a provider's face also per size,
    // resolution and excluded providers, until the provider list changes; a face answered from
    // memory is not logged, as one the library's cache answers is not.
    std::shared_ptr<FT::FreeTypeFace> GetFontFace(const FontSupport::FontRequest& request,
                                                  std::int32_t size, std::int32_t resolution,
                                                  const ExclusionList& excluded);
    // The box library's last-resort face for the request, or none.
    std::shared_ptr<FT::FreeTypeFace> FindBoxFontFace(const FontSupport::FontRequest& request,
                                                      std::int32_t size, std::int32_t resolution);
    const std::vector<std::shared_ptr<FontSupport::iFontProvider>>& GetFontProviders() const {
        return m_font_providers;
    }
    const std::shared_ptr<BoxFontLibrary>& GetBoxLibrary() const { return m_box_library; }
    FontSupport::iFontProvider* GetFallbackProvider() const { return m_fallback_provider; }
    FT::FreeTypeLibrary& GetFontLibrary() const { return *m_font_library; }
    FaceLookupCache& GetFaceLookupCache() { return m_face_cache; }
    FontState& GetFontState() { return m_font_state; }

    SimpleFlowDocument& GetDocument() const { return m_document; }
    const iPaginationDescription& GetPaginationDescription() const { return m_description; }
    RunInfoSink* GetRunInfoSink() const { return m_sink; }
    LayoutProgress* GetProgress() const { return m_progress; }
    // Whether the caller cancelled the run; read afresh on every call, from any thread's write.
    bool IsCancelled() const;
    PromiseStream& GetOutputHead() { return *m_output_head; }
    MutableElementPools& GetPools() const { return *m_pools; }
    // Exchanges the element pools with `pools`, so that work outside pagination keeps its
    // elements apart.
    void SwapPools(std::unique_ptr<MutableElementPools>& pools) { m_pools.swap(pools); }
    PaginationState& GetPaginationState() { return m_pagination_state; }
    // The document's pagination options.
    const SimplePaginationOptions& GetPaginationOptions() const;
    // The line counters: the attached record when there is one, else the context's own.
    RunningCounters& GetCounters() {
        return m_attached_counters != nullptr ? *m_attached_counters : m_counters;
    }
    PlacementCounts SaveCounts() {
        return PlacementCounts{m_reference_count, m_note_counter, GetCounters()};
    }
    void RestoreCounts(const PlacementCounts& counts) {
        m_reference_count = counts.m_references;
        m_note_counter = counts.m_notes;
        GetCounters() = counts.m_counters;
    }
    // The page layout context: the float manager of the page body.
    FloatManager& GetPageLayoutContext() { return *m_page_layout; }
    // Exchanges the page layout context with `other`: a table cell with floats puts its own in
    // place while its content is placed, and back afterwards.
    void SwapPageLayoutContext(std::unique_ptr<FloatManager>& other) { m_page_layout.swap(other); }

    // Members that placement reads and writes.
    // What a collection in the middle of a page marks one by one.
    std::vector<iMutableElement*> m_keep_alive;
    // Elements made by layout that chains share like document elements (the rest of a text split
    // a piece at a time): they stay until the run ends.
    std::vector<std::unique_ptr<iConstElement>> m_shared_elements;
    const DocumentSection* m_current_section = nullptr;
    SimpleSectionDescription m_section_description;
    std::int32_t m_page_counter = 0;
    std::int32_t m_page_number = 0;
    std::int32_t m_section_start_hold = 0;
    std::int32_t m_total_page_count = 0;
    std::int32_t m_second_page_count = 0;
    std::int32_t m_table_depth = 0;
    // Where the current page area starts (x, y); a box standing there that cannot place its
    // child cannot be placed in the area at all.
    std::int32_t m_area_start[2] = {0, 0};
    // The comments whose bounds boxes report, in the order they were met.
    std::vector<PendingCommentEntry> m_pending_comments;
    // Where the current page area ends downwards (y); trial placements reach down to it.
    std::int32_t m_area_bottom = 0;
    // The restorable placement state.
    PlacementContext m_placement{*this};
    // The states from which the pages started, when the pagination keeps them.
    std::unique_ptr<PaginationStateRecord> m_state_record;
    std::uint8_t m_page_start = 0;
    std::uint8_t m_top_level_section = 0;
    std::int32_t m_section_number = 0;
    const iConstElement* m_doc_root = nullptr;
    std::uint8_t m_replace_request = 0;
    std::uint8_t m_second_pass = 0;
    std::uint8_t m_heading_fields = 0;
    std::uint64_t m_style_change_count = 0;
    std::uint64_t m_float_change_count = 0;
    bool m_float_change_seen = false;
    // The column widths that measuring placements of tables fixed, per table and context.
    std::map<TableWidthKey, std::shared_ptr<const FlexVector<std::int32_t, 16>>> m_width_cache;
    // Known references: page number and text; shown references: text.
    std::map<std::int32_t, std::pair<std::int32_t, std::string>> m_known_references;
    std::map<std::int32_t, std::string> m_shown_references;
    // The per-page texts: per paragraph style name, and per outline level + 1, the latest text
    // on the current page and the latest before it.
    std::map<std::string, std::pair<std::string, std::string>> m_style_references;
    std::map<std::int32_t, std::pair<std::string, std::string>> m_level_references;
    std::map<std::int32_t, std::string> m_heading_numbers;
    // Where the text placed on lines is captured for the per-page texts: an entry's text of the
    // style table and of the level table, or none; captures are switched off, asked for, and
    // active once asked for.
    std::string* m_style_capture = nullptr;
    std::string* m_level_capture = nullptr;
    bool m_capture_off = false;
    bool m_capture_request = false;
    bool m_capture_active = false;
    // Per heading paragraph (by node id), the page number and page label where it first placed a
    // line.
    std::map<std::uint32_t, std::pair<std::int32_t, std::string>> m_heading_pages;
    std::int32_t m_primary_reserve = 0;
    // Floats: the widest placed on the page, the room kept for footnotes at the bottom of the
    // body area and the room the header takes at its top.
    std::int32_t m_widest_float = 0;
    std::int32_t m_footnote_reserve = 0;
    std::int32_t m_header_room = 0;
    // The grid that positions along a line are compared on: a length v falls on
    // round(round(v x grid) / grid).
    double m_position_grid = 1;
    // The element that holds the paragraph being placed, when the placement records one; a
    // page break that ends the paragraph leaves an empty line only when neither has a next
    // sibling.
    const iConstElement* m_enclosing_element = nullptr;
    std::vector<std::int32_t> m_section_values;
    // The elements open on the page, the lists of boxes placed on it and the list in use.
    std::vector<iMutableElement*> m_open_elements;
    std::vector<std::vector<SavedBox>> m_saved_boxes;
    std::int32_t m_saved_box_position = 0;
    std::int32_t m_context_value = 0;
    // Post-incremented for every layout-time element made.
    std::int32_t m_element_counter = 0;
    // The references met and the number of the current note.
    std::int32_t m_reference_count = 0;
    std::int32_t m_note_counter = 0;
    NoteReferenceCounts m_note_references;
    RunningCounters m_counters;
    RunningCounters* m_attached_counters = nullptr;
    // The section of the page's first note reference.
    const DocumentSection* m_footnote_section = nullptr;
    // What sections read and write between the placements of a page.
    SectionPageState m_section_page;
    // Memory of one page.
    SlabAllocator m_page_allocator{64 * 1024};
    // The chains that the next page still needs; entries may be empty.
    std::vector<const iConstElement*> m_page_chains;
    // The content chains, frames and promised boxes of the indirect content streams.
    IndirectStreamState m_indirect_streams;
    // The result boxes of the page, the last pushed at the end.
    std::vector<std::unique_ptr<ResultBox>> m_result_boxes;
    // The floats of the page, when the page has a float list; entries may be empty.
    std::vector<const PageFloatChains*>* m_page_floats = nullptr;
    // The shaping of text spans.
    TextShapingState m_shaping;
    // The extra widths of justified lines, one list per line: runs take the last amount of the
    // last list.
    std::vector<std::vector<std::int32_t>> m_justification_queue;
    // The hyphenation dictionaries of the languages met, over the built-in resource pack.
    HyphenatorCache m_hyphenators{GetBuiltInLayoutResources()};

private:
    void MakePageLayoutContext();
    // Applies the box-before-web rule and sets the reorder flag.
    void PutBoxBeforeWeb();

    SimpleFlowDocument& m_document;
    const iPaginationDescription& m_description;
    LayoutProgress* m_progress;
    RunInfoSink* m_sink;
    NullContentStream m_null_output;
    std::unique_ptr<PromiseStream> m_output_head;
    PaginationState m_pagination_state;
    std::unique_ptr<MutableElementPools> m_pools;
    IntBox m_ref_positions[19];
    std::unique_ptr<FloatManager> m_page_layout;

    std::unique_ptr<FT::FreeTypeLibrary> m_owned_font_library;
    FT::FreeTypeLibrary* m_font_library;
    std::vector<std::shared_ptr<FontSupport::iFontProvider>> m_font_providers;
    std::shared_ptr<BoxFontLibrary> m_box_library;
    FontSupport::iFontProvider* m_fallback_provider = nullptr;
    bool m_reorder = false;
    FaceLookupCache m_face_cache;
    // Last: its faces go before the providers and the library.
    FontState m_font_state;
};

}  // namespace Layout
}  // namespace qel
