/*
 * Makes the pages of one flow document on demand and writes them to a content handler, one page
 * for each call that finds content left. The state carried between calls is the layout-time copy
 * of the current section, m_body, together with the page counter; a null body means there is
 * nothing more to place. The first call also opens the document, and each page then runs through
 * open, place, close and a check that the content moved on. With a state record enabled, the
 * position before each page is kept, so that pagination can be rewound and the document stays open
 * past its last page. Change events from the document drop, mark or relink the body between pages.
 */
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Common/Exception.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/ContentStream/Private/FontReplacingContentStream.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/Private/FlowPosition.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Pagination/Private/PaginationComments.h"
#include "Layout/FlowDocument/Pagination/Private/PaginationStateRecord.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/RunInfoSink.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleFlowDocument";
// The phase of the progress object's timer that producing a page is charged to.
constexpr std::int32_t kPagePhase = 5;
constexpr std::uint32_t kTooManyPagesCode = 3;
// Pages in a row that may place nothing of the content before the pagination gives up. A real
// document makes such pages one or two at a time (a page left blank for the parity of the next
// section, a page break collapsed onto an empty page); a run this long means that nothing can be
// placed any more and the pagination would make pages for ever.
constexpr std::int32_t kMaxPagesWithoutProgress = 16;

// A page marker: the kind, the page number and ":>>".
std::string PageMarker(const char* kind, std::int32_t page_num) {
    // For example, the kind "<<&Header:" and page 7 give "<<&Header:7:>>".
    return std::string(kind) + std::to_string(page_num) + ":>>";
}

// The layout-time copy of a document section made for the context: none when the section is
// skipped (its copy is then no section).
MutableSection* CopyOfSection(DocumentSection& section, PlacementContext& context) {
    iMutableElement* copy = section.AsMutable(nullptr, &context);
    return copy != nullptr ? copy->As<MutableSection>() : nullptr;
}

}  // namespace

// m_root is built from m_context, so the context has to be initialised before it.
SimplePagination::SimplePagination(SimpleFlowDocument& document,
                                   const iPaginationDescription& description,
                                   iContentHandler& output, LayoutProgress* progress,
                                   const PaginationFontSources& sources)
    : m_document(document),
      m_description(description),
      m_output(&output),
      m_progress(progress),
      m_context(document, description, &output, progress, sources),
      m_root(m_context) {
    m_root.m_primary_direction = eDownDir;
    m_root.m_secondary_direction = eRightDir;
}

// Ends a document that was begun but not ended yet. One that never started gets no end call, and
// neither does one whose page is still open, as after an exception between OpenPage and ClosePage.
SimplePagination::~SimplePagination() {
    if (!m_start_pending.load() && !m_page_open) {
        EndDocumentOnce();
    }
    m_document.RemoveResourceChangeListener(this);
}

std::shared_ptr<FT::FreeTypeFace> SimplePagination::GetFace(const FontSupport::FontRequest& request,
                                                            std::int32_t size,
                                                            std::int32_t resolution) {
    return m_context.GetFontFace(request, size, resolution, {});
}

void SimplePagination::AddFontProvider(
    const std::shared_ptr<FontSupport::iFontProvider>& provider) {
    m_context.AddFontProvider(provider);
}

void SimplePagination::SetWebFontRootURL(StringRef url) {
    m_context.SetWebFontRootURL(url);
}

// The wrapper is created once: a later call only connects it again, and the keep_uncovered value
// of the first call stays in force.
void SimplePagination::EnableFontReplacement(bool keep_uncovered) {
    if (!m_font_replacing) {
        m_font_replacing = std::make_unique<FontReplacingContentStream>(*m_output);
        m_font_replacing->SetKeepUncovered(keep_uncovered);
    }
    m_context.GetOutputHead().SetDownstream(*m_font_replacing);
    m_context.EnableFontReplacement();
}

// The replacing stream is bound to the output it was created with, so a new output needs a new
// wrapper. Its setting is read before the reset, because only the wrapper holds it here.
void SimplePagination::SetOutputStream(iContentHandler& output) {
    m_output = &output;
    if (m_font_replacing) {
        const bool keep_uncovered = m_font_replacing->KeepsUncovered();
        m_font_replacing.reset();
        EnableFontReplacement(keep_uncovered);
    } else {
        m_context.GetOutputHead().SetDownstream(output);
    }
}

// Puts the pagination back before its first page. The next PaginateNextPage call emits the
// document's beginning again, and the reopened m_document_open lets one more EndDocument through.
void SimplePagination::Restart() {
    m_body = nullptr;
    m_body_stale = false;
    m_start_pending.store(true);
    m_document_open.store(true);
    m_page_open = false;
    m_pages_without_progress = 0;
    m_context.ResetForRestart();
}

// Document-level calls go straight to this stream, while page content passes through the context's
// output head, which has the same stream downstream.
iContentHandler& SimplePagination::DocumentOutput() {
    if (m_font_replacing) {
        return *m_font_replacing;
    }
    return *m_output;
}

void SimplePagination::BeginDocument() {
    iContentHandler& output = DocumentOutput();
    output.BeginDocument();
    m_document.EmitDocumentSignals(output);
    const SimpleCommentManager& comments = m_document.GetCommentManager();
    // In this mode all comments are written once, ahead of the first page; mode 3 instead looks
    // one up for each page in PaginateNextPage.
    if (m_document.GetLayoutMode() == 1 && comments.HasComments()) {
        for (CommentBase* comment : m_document.GetCommentManager().GetComments()) {
            EmitComment(comment, output);
        }
    }
    if (DocumentSection* first = m_document.FirstVisibleSection()) {
        m_context.BeginSection(*first);
        m_body = CopyOfSection(*first, m_root);
    }
    m_context.m_page_counter = 1;
    // The state is stored before page 1 is placed, so the entry for a page holds the position from
    // which that page starts.
    if (m_context.m_state_record) {
        m_context.m_state_record->Store(1, m_body);
    }
}

// Returns true whenever a page was produced, the last one included; false comes only from a call
// that finds no body left to place.
bool SimplePagination::PaginateNextPage() {
    m_context.RefreshStyles();
    m_context.RefreshFloatRaster(&m_document.GetBody());
    // Reading and clearing the flag in one step lets the document begin once until Restart sets it
    // again.
    const bool starting = m_start_pending.exchange(false);
    if (starting) {
        BeginDocument();
    }
    if (m_body == nullptr) {
        // A document without a section ends at once, as after a last page.
        if (starting && !m_context.m_state_record) {
            EndDocumentOnce();
        }
        return false;
    }
    // The refresh has to come before the section description is read below, since the page size is
    // taken from that.
    if (m_body_stale) {
        RefreshBody();
    }
    if (m_font_replacing) {
        // The list is built anew for each page, so providers added between two pages take part
        // from the next one. Providers with the three names below are left out.
        m_font_replacing->ClearProviders();
        for (const auto& provider : m_context.GetFontProviders()) {
            const StringRef name = provider->GetName();
            if (name != "CachedFontProvider" && name != "BoxFontLibrary" &&
                name != "PackedFontLibrary") {
                m_font_replacing->AddProvider(provider.get());
            }
        }
    }
    const std::int32_t expected = m_description.GetExpectedNumPages();
    const iSectionDescription& section = m_description.GetSectionDescription(&m_body->GetSection());
    // Taken by value before anything is placed, to be compared with the body's position once the
    // page is closed.
    const FlowPosition start = ReadFlowPosition(m_body);
    {
        std::optional<PhaseScope> phase;
        if (m_progress != nullptr) {
            phase.emplace(m_progress->GetPhaseTimer(), kPagePhase);
        }
        const std::int32_t page_num = OpenPage(section);
        // The body goes on from the page being opened, never from one before it.
        if (page_num > m_body->CurrentPageIndex()) {
            RaiseLayoutAssert("page_ender.m_actual_page_num <= m_body->ActualPageNum()", 200, kFile,
                              "PaginateNextPage");
        }
        if (m_document.GetLayoutMode() == 3 &&
            EmitComment(m_document.GetCommentManager().GetComment(m_context.m_page_number),
                        DocumentOutput())) {
            EmitCommentBounds(DocumentOutput(), m_context.m_page_number, IntBox());
        }
        PlacePageContent(section);
        // Placing the content may ask for a replacement. The content is then placed once more on
        // the same open page, with m_second_pass set for the duration of that pass.
        if (m_context.m_replace_request != 0) {
            m_context.m_second_pass = 1;
            m_context.m_replace_request = 0;
            PlacePageContent(section);
            m_context.m_second_pass = 0;
            // A request of the second pass is not honoured, nor left for the next page.
            m_context.m_replace_request = 0;
        }
        ClosePage(page_num);
        CountPageWithoutProgress(start, page_num);
    }
    m_context.m_doc_root = m_body;
    // The counter moves on before the state is stored, so what page 1 leaves behind is filed under
    // 2, the page that will start from it.
    ++m_context.m_page_counter;
    AdvanceProgress(expected);
    // With a state record the document is not ended here even when the body has run out, because a
    // rewind may still ask for pages; Finish or the destructor ends it then.
    if (m_body != nullptr || m_context.m_state_record) {
        KeepListAlive(m_body);
        if (m_context.m_state_record) {
            m_context.m_state_record->Store(m_context.m_page_counter, m_body);
        }
        m_context.CollectGarbageAtPageEnd();
    } else {
        EndDocumentOnce();
    }
    return true;
}

std::int32_t SimplePagination::OpenPage(const iSectionDescription& section) {
    const std::int32_t page_num = m_context.m_page_counter;
    const std::int32_t height = UnitsFromPoints(section.GetPageHeight());
    const std::int32_t width = UnitsFromPoints(section.GetPageWidth());
    m_root.m_bounds = PaddingX4(0, 0, width, height);
    m_root.m_margins = PaddingX4();
    m_context.BeginPageReset();
    iContentHandler& head = m_context.GetOutputHead();
    head.BeginPage(width, height);
    m_page_open = true;
    const std::string header = PageMarker("<<&Header:", page_num);
    head.BeginTag(header);
    head.EndTag(header);
    head.SetMiterLimit(10.0);
    const std::uint32_t background = m_document.GetPageBackgroundColor();
    // A colour whose top byte is zero draws nothing: 0x00FFFFFF gives 0 and skips the rectangle,
    // 0xFFFFFFFF gives 255 and fills it.
    if ((background >> 24) != 0) {
        const std::string marker = "<<Background::" + std::to_string(page_num) + ":>>";
        head.BeginTag(marker);
        // Filled only: the output's initial stroke would outline the page, and the fill would
        // stay for paths drawn after it.
        head.SetStrokeColor(0);
        head.SetFillColor(background);
        // The four relative lines add up to zero, so the path returns to the corner it started
        // from.
        head.LineRelative(width, 0);
        head.LineRelative(0, height);
        head.LineRelative(-width, 0);
        head.LineRelative(0, -height);
        head.ClosePath();
        head.SetFillColor(0);
        head.EndTag(marker);
    }
    return page_num;
}

void SimplePagination::ClosePage(std::int32_t page_num) {
    iContentHandler& head = m_context.GetOutputHead();
    const std::string footer = PageMarker("<<&Footer:", page_num);
    head.BeginTag(footer);
    head.EndTag(footer);
    head.EndPage();
    m_page_open = false;
}

// Compares the position before and after the page; a finished body or any movement clears the
// count. With the limit of 16, a standstill that begins on page 5 throws after page 20, and the
// message names pages 20 - 16 + 1 = 5 to 20. The page is already closed by then, so the destructor
// can still end the document.
void SimplePagination::CountPageWithoutProgress(const FlowPosition& start, std::int32_t page_num) {
    if (m_body == nullptr || !IsSamePosition(start, ReadFlowPosition(m_body))) {
        m_pages_without_progress = 0;
        return;
    }
    ++m_pages_without_progress;
    if (m_pages_without_progress >= kMaxPagesWithoutProgress) {
        throw Common::FormatException(
            "m_pages_without_progress < kMaxPagesWithoutProgress", 261, kFile, "PaginateNextPage",
            "Nothing of the content could be placed on pages %d to %d: the pagination stops "
            "instead of making pages for ever",
            page_num - m_pages_without_progress + 1, page_num);
    }
}

// Moves the progress on by one page's share of the range: a range of 100 with 50 expected pages
// adds 2 per page. The value is held between 0 and the length of the range, so extra pages do not
// push it past the end. An expected count of 0 means no estimate, and nothing is reported.
void SimplePagination::AdvanceProgress(std::int32_t expected) {
    if (expected == 0 || m_progress == nullptr) {
        return;
    }
    const double range = m_progress->GetRangeEnd() - m_progress->GetRangeStart();
    const double value = m_progress->GetValue() + std::max(0.0, range / expected);
    m_progress->SetValue(std::clamp(value, 0.0, std::max(0.0, range)));
    // 64-bit, so that a large expected count does not wrap.
    if (std::int64_t(m_context.m_page_counter) == 4 * std::int64_t(expected) + 16) {
        m_progress->GetRunInfoSink().Report(
            "Pagination has produced too many pages, something is likely wrong", kTooManyPagesCode,
            280, kFile, RunInfoSink::kWarning);
    }
}

// Dropping the body makes later PaginateNextPage calls return false.
void SimplePagination::Finish() {
    m_body = nullptr;
    EndDocumentOnce();
}

// Several paths end the document; the exchange lets only the first of them send EndDocument.
void SimplePagination::EndDocumentOnce() {
    if (m_document_open.exchange(false)) {
        DocumentOutput().EndDocument();
    }
}

void SimplePagination::EnableStateRecord() {
    // The listener is registered by its raw pointer, which stays valid because moving the
    // unique_ptr does not move the record itself.
    auto record = std::make_unique<PaginationStateRecord>(m_root);
    m_document.AddResourceChangeListener(record.get());
    m_context.m_state_record = std::move(record);
    m_document.AddResourceChangeListener(this);
}

// Returns the page the record chose for the request, which the caller has to use in place of
// page_num. An empty record answers 1 and leaves the body as it is.
std::int32_t SimplePagination::RewindToPage(std::int32_t page_num) {
    PaginationStateRecord* record = m_context.m_state_record.get();
    if (record == nullptr) {
        throw Common::Exception("m_context_core.m_state_record", 305, kFile, "RewindToPage",
                                "State record not set");
    }
    if (record->GetSize() == 0) {
        return 1;
    }
    const std::int32_t result = record->RewindTarget(page_num);
    m_body = record->Restore(result);
    // Pages are made again from an earlier position, so the run of pages without progress starts
    // over.
    m_pages_without_progress = 0;
    RefreshBody();
    return result;
}

// Needs a body. Its description is renewed first and then copied into the context, so that both
// hold the same section settings.
void SimplePagination::RefreshBody() {
    m_body->RefreshDescription(m_description);
    m_context.m_section_description.CopyFrom(m_body->GetDescription());
    m_context.m_current_section = &m_body->GetSection();
    m_body_stale = false;
}

// Without a record the answer is true, and LastCachedPage likewise falls back to the current page
// counter.
bool SimplePagination::HasStateForCurrentPage() const {
    const PaginationStateRecord* record = m_context.m_state_record.get();
    return record == nullptr || record->HasStateForPage(m_context.m_page_counter);
}

std::int32_t SimplePagination::LastCachedPage() const {
    const PaginationStateRecord* record = m_context.m_state_record.get();
    if (record == nullptr) {
        return m_context.m_page_counter;
    }
    return record->LastCachedPage(m_context.m_page_counter);
}

void SimplePagination::DropStateAfterPage(std::int32_t page_num) {
    if (PaginationStateRecord* record = m_context.m_state_record.get()) {
        record->DropStateAfterPage(page_num);
    }
}

// Before the first page and after the last there is no body, and the document's first visible
// section stands in; the result is whatever that lookup gives.
const DocumentSection* SimplePagination::CurrentSection() {
    if (m_body != nullptr) {
        return &m_body->GetSection();
    }
    return m_document.FirstVisibleSection();
}

void SimplePagination::OnElementDetached(const iContentElement* element) {
    OnSectionEvent(element, true);
}

void SimplePagination::OnElementChanged(const iContentElement* element) {
    OnSectionEvent(element, false);
}

// Elements that are not sections are ignored, as is any event while there is no body.
void SimplePagination::OnSectionEvent(const iContentElement* element, bool removed) {
    const DocumentSection* section =
        element != nullptr ? element->AsConst<DocumentSection>() : nullptr;
    if (section == nullptr || m_body == nullptr) {
        return;
    }
    if (&m_body->GetSection() == section) {
        if (removed) {
            // The body's section is gone from the document, so no further page can be placed from
            // this copy.
            m_body = nullptr;
        } else {
            // Taken when the next page starts: the settings are written after the change is
            // told.
            m_body_stale = true;
        }
        return;
    }
    // The event concerns another section than the one being placed: the body stays, and only its
    // links are brought up to date, for a removal and a change alike.
    RelinkPastChanged(*m_body, *section);
}

}  // namespace Layout
}  // namespace qel
