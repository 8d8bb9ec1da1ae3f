// The pagination context: set-up, reference rectangles, collections, section and page starts,
// the float switch, the restart and the reference check.
#include "Layout/FlowDocument/Pagination/PaginationContext.h"

#include <tuple>
#include <utility>

#include "Common/UString.h"
#include "FontSupport/CachedFontProvider.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/ContentNode.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/Private/PaginationStateRecord.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Text/LayoutFontLibraries.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/PaginationContext";

// Guards the index into m_ref_positions. The invalid value is tested first so that it raises its
// own message instead of the general range one.
void CheckRefType(std::int32_t ref_type, const char* function) {
    if (ref_type == static_cast<std::int32_t>(InternalRefPos::eInternalRefPosInvalid)) {
        RaiseLayoutAssert("ref_type != InternalRefPos::eInternalRefPosInvalid", 113, kFile,
                          function);
    }
    if (ref_type < 0 || ref_type >= static_cast<std::int32_t>(InternalRefPos::eNumValues)) {
        RaiseLayoutAssert("ref_type < InternalRefPos::eNumValues", 114, kFile, function);
    }
}

// Whether the tree under `root` holds a floating box.
bool HoldsFloatingBox(const iContentElement* root) {
    // The result is assigned anew for each element visited, so it holds only because the callback
    // returns false at the first floating box to end the walk there. A null root gives false.
    bool found = false;
    if (root != nullptr) {
        ForEachPreorder(*root, [&](const iContentElement& element, std::int32_t) {
            found = element.AsConst<SimpleFloatingBox>() != nullptr;
            return !found;
        });
    }
    return found;
}

// Sets the footnote counter when the section's footnotes restart in `mode` (or always when
// `always`).
void RestartFootnotes(const DocumentSection* section, std::int32_t mode, bool always,
                      PlacementContext& placement) {
    const FootnoteEndnoteProperties* footnotes =
        section == nullptr ? nullptr : section->GetFootnoteProperties();
    if (footnotes != nullptr && (always || footnotes->GetRestartMode() == mode)) {
        // The counter is kept one below the first number: a numbering start of 1 stores 0, a start
        // of 5 stores 4.
        placement.m_footnote_counter = footnotes->GetNumberingStart() - 1;
    }
}

}  // namespace

// Without an output the head stream writes into the context's own null output, so later code needs
// no test for it. The progress object is optional too, and then there is no run info sink.
PaginationContext::PaginationContext(SimpleFlowDocument& document,
                                     const iPaginationDescription& description,
                                     iContentHandler* output, LayoutProgress* progress,
                                     const PaginationFontSources& sources)
    : m_document(document),
      m_description(description),
      m_progress(progress),
      m_sink(progress != nullptr ? &progress->GetRunInfoSink() : nullptr),
      m_output_head(
          std::make_unique<PromiseStream>(output != nullptr ? *output : m_null_output, nullptr)),
      m_pools(std::make_unique<MutableElementPools>()),
      m_font_library(sources.m_font_library),
      m_font_state(*this) {
    // A library handed in is only borrowed and must outlive the context; one made here is owned by
    // it.
    if (m_font_library == nullptr) {
        m_owned_font_library = std::make_unique<FT::FreeTypeLibrary>(UString("."), nullptr);
        m_font_library = m_owned_font_library.get();
    }
    // The default description has to be in place before the page layout context is made, which
    // reads the page size from it.
    m_section_description.CopyFrom(description.DefaultSectionDescription());
    MakePageLayoutContext();
    // The initial providers: cached, embedded, the caller's packed fonts, the document's packed
    // fonts, and the box library of the caller or of the document.
    FT::FreeTypeLibrary& library = *m_font_library;
    m_font_providers.push_back(std::make_shared<FontSupport::CachedFontProvider>(&library));
    m_font_providers.push_back(std::make_shared<EmbeddedFontProvider>(document, library));
    if (sources.m_packed_container != nullptr) {
        m_font_providers.push_back(
            std::make_shared<PackedFontLibrary>(*sources.m_packed_container, library));
    }
    const DocumentFonts& fonts = document.GetFonts();
    if (!fonts.GetPackedFontData().IsEmpty()) {
        m_font_providers.push_back(
            std::make_shared<PackedFontLibrary>(fonts.GetPackedFontData(), library));
    }
    // The caller's box fonts take the place of the document's, unlike the packed fonts above,
    // where both sets are added.
    if (sources.m_box_container != nullptr) {
        m_box_library = std::make_shared<BoxFontLibrary>(*sources.m_box_container, library);
    } else if (!fonts.GetBoxFontData().IsEmpty()) {
        m_box_library = std::make_shared<BoxFontLibrary>(fonts.GetBoxFontData(), library);
    }
    // The box library is held twice, in its own member and as the last provider of the list,
    // sharing one object.
    if (m_box_library) {
        m_font_providers.push_back(m_box_library);
    }
    // Text without a style of its own is set in the document's default style.
    m_font_state.SetCurrentStyle(document.GetDefaultStyle());
}

// Orders by table, then area width, then the two state values. Two keys are the same entry only
// when all four agree, so one table placed at another width or in another state has an entry of
// its own.
bool operator<(const TableWidthKey& a, const TableWidthKey& b) {
    return std::tie(a.m_table, a.m_area_width, a.m_state[0], a.m_state[1]) <
           std::tie(b.m_table, b.m_area_width, b.m_state[0], b.m_state[1]);
}

// A pagination without a progress object cannot be cancelled.
bool PaginationContext::IsCancelled() const {
    return m_progress != nullptr && m_progress->IsCancelled();
}

// The result boxes go before the pools, whose elements they may name, and before the output head,
// whose blocks they hold.
PaginationContext::~PaginationContext() {
    m_indirect_streams.Clear();
    // Popping from the back destroys the newest box first, an order that clearing the container at
    // once would not promise.
    while (!m_result_boxes.empty()) {
        m_result_boxes.pop_back();
    }
}

// The former float manager is destroyed by the assignment, so references from GetPageLayoutContext
// must not be held across this call. The page size is taken from the section description as it
// stands and set before BeginPage.
void PaginationContext::MakePageLayoutContext() {
    m_page_layout = std::make_unique<FloatManager>(*this);
    m_page_layout->m_page_width = UnitsFromPoints(m_section_description.GetPageWidth());
    m_page_layout->m_page_height = UnitsFromPoints(m_section_description.GetPageHeight());
    m_page_layout->BeginPage(m_page_layout->m_page_width, m_page_layout->m_page_height);
}

// The reference points into the context's array, so a later SetRefPosition for the same type or a
// restart changes what the caller sees.
const IntBox& PaginationContext::RefPosition(std::int32_t ref_type) const {
    CheckRefType(ref_type, "RefPosition");
    return m_ref_positions[ref_type];
}

void PaginationContext::SetRefPosition(const PlacementContext& placement, std::int32_t ref_type,
                                       const IntBox& rect) {
    CheckRefType(ref_type, "SetRefPosition");
    // Callers pass a rectangle relative to the placement; it is stored shifted by the placement's
    // origin. With x 10 and an origin at 72 the stored x is 82, while width and height stay.
    m_ref_positions[ref_type] = IntBox{rect.x + placement.m_position[0],
                                       rect.y + placement.m_position[1], rect.width, rect.height};
}

IntPoint PaginationContext::ReferenceSize() const {
    return IntPoint{m_ref_positions[3].width, m_ref_positions[3].height};
}

bool PaginationContext::ShouldCollectMidPage(std::uint64_t used, std::uint64_t held) {
    // True above eight tenths of the held bytes: with 1000 held, 801 used collects and 800 does
    // not. Multiplying before dividing keeps small amounts meaningful, as 9 held gives a limit of
    // 7, not 0. With nothing used the answer is false.
    return used > 8 * held / 10;
}

// Marks what the page in progress still needs and lets the pools take back the rest. Anything new
// that holds pool elements across a collection has to be marked here as well, or its elements are
// reused under it. Returns 0 when the pools are not full enough to be worth a pass.
std::uint64_t PaginationContext::CollectGarbageMidPage() {
    if (m_doc_root == nullptr) {
        RaiseLayoutAssert("m_doc_root", 1266, kFile, "CollectGarbageMidPage");
    }
    if (!ShouldCollectMidPage(m_pools->LiveBytes(), m_pools->HeldBytes())) {
        return 0;
    }
    KeepListAlive(m_doc_root);
    m_indirect_streams.KeepChainsAlive();
    // These elements are marked one by one without the lists they stand in, and the list is kept
    // for further collections on the same page.
    for (iMutableElement* element : m_keep_alive) {
        KeepSingleAlive(element);
    }
    if (m_state_record) {
        m_state_record->KeepStatesAlive();
    }
    return m_pools->Release();
}

// Unlike the collection in mid page, this one runs whatever the fill of the pools and does not
// mark the document root. What survives the page is the indirect streams, the page chains, the
// page floats and the recorded states.
std::size_t PaginationContext::CollectGarbageAtPageEnd() {
    m_page_allocator.ReleaseAll();
    m_keep_alive.clear();
    m_indirect_streams.KeepChainsAlive();
    for (const iConstElement* chain : m_page_chains) {
        if (chain != nullptr) {
            KeepListAlive(chain);
        }
    }
    // Only the top of the stack is trimmed: the loop ends at the first valid box, and whatever
    // lies below that one stays.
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
    if (m_state_record) {
        m_state_record->KeepStatesAlive();
    }
    return m_pools->Release();
}

const SimplePaginationOptions& PaginationContext::GetPaginationOptions() const {
    return m_document.GetPaginationOptions();
}

// Makes the section the current one for numbering, page geometry and note counting. Only its
// address is kept, so the section must live as long as it is current. Body placement calls this
// when it moves to another section and again when a page with footnotes is retried.
void PaginationContext::BeginSection(const DocumentSection& section) {
    m_current_section = &section;
    m_section_number = 0;
    if (const iContentNodeBase* parent = section.GetParent()) {
        // The number is the count of siblings before the section that are not skipped. With one
        // shown sibling and one skipped sibling ahead of it the section gets 1; the first one, or
        // a section without a parent, gets 0.
        std::int32_t before = 0;
        for (const iContentElement* c = parent->FirstChild(); c != nullptr; c = c->NextElement()) {
            if (c == &section) {
                m_section_number = before;
                break;
            }
            if (!c->IsSkipped(nullptr)) {
                ++before;
            }
        }
    }
    m_section_description.CopyFrom(m_description.GetSectionDescription(&section));
    // Groups 1 and 3 start from zero with each section, as they do with each page in
    // BeginPageReset; the other groups are left as they are.
    for (std::int32_t k = 0; k < 5; ++k) {
        m_placement.m_page_state.m_groups[1][k] = 0;
        m_placement.m_page_state.m_groups[3][k] = 0;
    }
    const iContentNodeBase* parent = section.GetParent();
    m_top_level_section =
        (parent == nullptr || &parent->ElementPart() == &m_document.GetBody()) ? 1 : 0;
    // Mode 3 restarts the notes at a section. While the page counter is still 0 the section's
    // start number is taken whatever its mode.
    RestartFootnotes(&section, 3, m_page_counter == 0, m_placement);
    const std::int32_t n = m_section_number;
    // The pending value is filed under the section's number less one, so number 3 grows the list
    // to three entries and writes index 2, with gaps left at 0. Section 0 has no entry. While the
    // hold is set, the pending value is neither stored nor cleared.
    if (n != 0 && m_section_start_hold == 0) {
        if (m_section_values.size() < static_cast<std::size_t>(n)) {
            m_section_values.resize(static_cast<std::size_t>(n), 0);
        }
        m_section_values[static_cast<std::size_t>(n) - 1] = m_placement.m_pending_section_value;
        m_placement.m_pending_section_value = 0;
    }
}

void PaginationContext::BeginPageReset() {
    m_page_start = 0;
    // The second line counter counts the lines of the page: a paragraph that breaks the page
    // before itself, the first-line rules of a page and line numbers restarted on every page
    // read it from 0 again.
    GetCounters().m_lines[1] = 0;
    for (std::int32_t k = 0; k < 5; ++k) {
        m_placement.m_page_state.m_groups[1][k] = 0;
        m_placement.m_page_state.m_groups[3][k] = 0;
    }
    for (std::int32_t& value : m_placement.m_after_footnote) {
        value = 0;
    }
    // Mode 2 restarts the notes at a page. Before the first BeginSection there may be no current
    // section, which the helper accepts.
    RestartFootnotes(m_current_section, 2, false, m_placement);
}

// Switches float handling on or off for the tree, walking it only when the document's change count
// differs from the last one seen.
void PaginationContext::RefreshFloatRaster(const iContentElement* root) {
    const std::uint64_t count = m_document.GetChangeCount();
    // The flag is needed beside the count: after a restart the count is 0, which the document's
    // own may equal, and the new float manager would then miss its switch.
    if (m_float_change_seen && count == m_float_change_count) {
        return;
    }
    FloatManager& page = *m_page_layout;
    if (HoldsFloatingBox(root)) {
        // The raster is sized only on the change from off to on, so one already in use keeps its
        // content when the document changes again.
        if (!page.m_float_handling) {
            page.m_float_handling = true;
            page.SetRasterSize(page.m_page_width, page.m_page_height);
            page.m_floats_present = true;
        }
    } else {
        page.m_float_handling = false;
    }
    m_float_change_count = count;
    m_float_change_seen = true;
}

// The loaded style is dropped only after a change to the document, so calls between changes cost
// one comparison.
void PaginationContext::RefreshStyles() {
    const std::uint64_t count = m_document.GetChangeCount();
    if (count != m_style_change_count) {
        m_font_state.ForgetLoadedStyle();
        m_style_change_count = count;
    }
}

// Returns the context to the state before its first page so that the document can be paginated
// again. The font providers and m_known_references are left alone; the known texts are what
// ReferencesStable compares the next run with.
void PaginationContext::ResetForRestart() {
    MakePageLayoutContext();
    m_indirect_streams.Clear();
    for (IntBox& rect : m_ref_positions) {
        rect = IntBox{};
    }
    m_page_counter = 0;
    m_page_number = 0;
    m_section_start_hold = 0;
    m_page_start = 0;
    m_top_level_section = 0;
    m_doc_root = nullptr;
    m_style_change_count = 0;
    m_float_change_count = 0;
    // Makes the next RefreshFloatRaster examine the tree even for an unchanged document, since the
    // float manager made above has not been set up for it.
    m_float_change_seen = false;
    m_total_page_count = 0;
    m_second_page_count = 0;
    m_table_depth = 0;
    m_replace_request = 0;
    m_second_pass = 0;
    m_heading_fields = 0;
    m_primary_reserve = 0;
    m_style_capture = nullptr;
    m_level_capture = nullptr;
    m_placement = PlacementContext(*this);
    // Down the result-box stack from the top: each box whose block is incomplete is discarded.
    while (!m_result_boxes.empty()) {
        if (m_result_boxes.back() != nullptr) {
            m_result_boxes.back()->DiscardIfIncomplete();
        }
        m_result_boxes.pop_back();
    }
    // The lists naming elements are emptied before the pools are released below; an entry left
    // behind would name an element already given back.
    m_keep_alive.clear();
    m_open_elements.clear();
    m_saved_boxes.clear();
    m_saved_box_position = 0;
    // Only the texts shown by this run go, so the next run collects its own set.
    m_shown_references.clear();
    m_reference_count = 0;
    m_note_counter = 0;
    m_counters = RunningCounters{};
    m_footnote_section = nullptr;
    m_section_page = SectionPageState{};
    m_footnote_reserve = 0;
    m_header_room = 0;
    m_page_chains.clear();
    m_page_floats = nullptr;
    if (m_state_record) {
        m_state_record->Clear();
    }
    // Nothing is marked: every element in use goes back to its pool.
    m_pools->Release();
    m_page_allocator.ReleaseAll();
}

// Compares the reference texts this run showed with those known. Key 7 shown as "12" but known as
// "11" makes the result false; a key with no known text does not count against it, and with
// nothing shown the result is true.
bool PaginationContext::ReferencesStable() const {
    for (const auto& shown : m_shown_references) {
        const auto known = m_known_references.find(shown.first);
        if (known != m_known_references.end() && known->second.second != shown.second) {
            return false;
        }
    }
    return true;
}

// Empties both texts of each entry but keeps the entries, so the style names and levels already
// registered stay in the maps.
void PaginationContext::ClearPageStrings() {
    for (auto& [name, texts] : m_style_references) {
        texts.first.clear();
        texts.second.clear();
    }
    for (auto& [level, texts] : m_level_references) {
        texts.first.clear();
        texts.second.clear();
    }
}

}  // namespace Layout
}  // namespace qel
