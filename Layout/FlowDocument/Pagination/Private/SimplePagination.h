// The paginator of a flow document: it lays the document out one page at a time into the
// caller's output, reports progress and the too-many-pages warning to the caller's progress
// object, passes the document's comments on, and can keep the state each page started from so
// that it can go back to an earlier page.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "FontSupport/FontProvider.h"
#include "Layout/FlowDocument/Model/ResourceProvider.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

class DocumentSection;
struct FlowPosition;
class FontReplacingContentStream;
class iContentHandler;
class iPaginationDescription;
class iSectionDescription;
class LayoutProgress;
class MutableSection;
class ResultBox;
class SimpleFlowDocument;

// A font provider too ("SimplePaginationAggregatedProvider"), whose faces are those of the
// context's provider list, and a listener of the document's changes.
class SimplePagination final : public iPagination, public iResourceChangeListener {
public:
    // The context over the document, the description and the output; its construction's errors
    // pass. The arguments (the progress object may be none) must outlive the paginator.
    SimplePagination(SimpleFlowDocument& document, const iPaginationDescription& description,
                     iContentHandler& output, LayoutProgress* progress,
                     const PaginationFontSources& sources = {});
    // A pagination that began ends the output's document unless that was done, finished or not
    // (a cancelled run gives the pages it made), but not in the middle of a page that an error
    // left open; then it leaves the document's listeners.
    ~SimplePagination() override;
    SimplePagination(const SimplePagination&) = delete;
    SimplePagination& operator=(const SimplePagination&) = delete;

    // The face the context's provider list gives (no provider excluded).
    std::shared_ptr<FT::FreeTypeFace> GetFace(const FontSupport::FontRequest& request,
                                              std::int32_t size, std::int32_t resolution) override;
    StringRef GetName() const override { return "SimplePaginationAggregatedProvider"; }

    // The placement context every placement of the paginator starts from.
    PlacementContext& GetRootPlacementContext() override { return m_root; }
    const PlacementContext& GetRootPlacementContext() const override { return m_root; }

    // Fonts: see PaginationContext.
    void AddFontProvider(const std::shared_ptr<FontSupport::iFontProvider>& provider) override;
    void SetWebFontRootURL(StringRef url) override;
    // Puts a font-replacing stream in front of the output (once; `keep_uncovered` is its choice
    // of drawing glyphs no face covers with the received face) and turns the provider reorder on.
    void EnableFontReplacement(bool keep_uncovered) override;
    // The output from now on; a font-replacing stream is made again in front of it.
    void SetOutputStream(iContentHandler& output) override;

    // Back to the state before the first page: the next call begins the document again.
    void Restart() override;
    void SetTotalPageCount(std::int32_t count) override { m_context.m_total_page_count = count; }
    void SetSecondPageCount(std::int32_t count) override { m_context.m_second_page_count = count; }
    FT::FreeTypeLibrary& GetFreeTypeLibrary() const override { return m_context.GetFontLibrary(); }

    // Lays out one page into the output; false, and nothing produced, once the document is done.
    // The first call begins the output's document. Placement's errors pass. Raises
    // Common::Exception when 16 pages in a row placed nothing of the content (the page just made
    // is closed): no input may keep the pagination making pages for ever.
    bool PaginateNextPage() override;
    // Forgets the body and ends the output's document unless that was done.
    void Finish() override;
    bool IsDone() const override { return m_body == nullptr; }

    // State records: the states the pages start from are kept from now on (the previous record
    // goes).
    void EnableStateRecord() override;
    // Goes back to the start of the nearest page at or before `page_num` that has a state; gives
    // its number, from which the next PaginateNextPage goes on. Raises Common::Exception "State
    // record not set" without a record and "Page numbers start from 1" for 0.
    std::int32_t RewindToPage(std::int32_t page_num) override;
    bool HasStateForCurrentPage() const override;
    std::int32_t LastCachedPage() const override;
    void DropStateAfterPage(std::int32_t page_num) override;

    // The document section the body was made from; the document's first section without a body.
    const DocumentSection* CurrentSection() override;
    // 1 once the first page has started; pages produced plus one.
    std::int32_t PageCounter() const override { return m_context.m_page_counter; }
    bool ReferencesStable() const override { return m_context.ReferencesStable(); }

    // The removal of a section: the body made from it goes, copies of it after the body drop out.
    void OnElementDetached(const iContentElement* element) override;
    // A change of a section's settings: the body made from it takes the section's description
    // and columns again before the next page, copies of it after the body drop out (they are
    // made again when reached). Changes of paragraphs and tables leave the body as it is.
    void OnElementChanged(const iContentElement* element) override;

    PaginationContext& GetContext() { return m_context; }
    SimpleFlowDocument& GetDocument() { return m_document; }

private:
    // The document's start: its signals and comments, the first section as body, page 1.
    void BeginDocument();
    // The body takes its section's description and columns again, and the context the body's
    // description and section.
    void RefreshBody();
    // A section removed or changed: the body made from it goes or is marked to take its
    // settings again; copies of it after the body drop out. Other elements change nothing here.
    void OnSectionEvent(const iContentElement* element, bool removed);
    // Opens the page on the output head with its markers and background; gives its number.
    std::int32_t OpenPage(const iSectionDescription& section);
    void ClosePage(std::int32_t page_num);
    // Places the header, footer and body of one page and hands the page to the output; a page
    // whose placement asked to be placed again is dropped, the body back at the page's start.
    void PlacePageContent(const iSectionDescription& section);
    // Places the body section and the sections after it that start on the same page; gives the
    // last section placed.
    MutableSection* PlaceBodyContent(PlacementContext& context, ResultBox& page);
    // Places the body in the page's body area below the header and above the footer, with the
    // notes of the references placed on the page at the area's foot: the body is placed again
    // with their room kept until they fit (at most kMaxFootnotePasses times, the last attempt
    // standing), each time from a copy of `start`, the body at the page's start. Notes
    // continued from the previous page come first; notes that do not fit go on on the next
    // page, which carries only notes once the body has ended.
    void PlaceBodyContentWithFootnotes(PlacementContext& context, ResultBox& page,
                                       MutableSection* start);
    // Counts the page just closed among the pages in a row that placed nothing of the content
    // (the body ends it where `start` was), and raises once there are too many of them.
    void CountPageWithoutProgress(const FlowPosition& start, std::int32_t page_num);
    // The progress value and the too-many-pages warning after a page, with `expected` pages.
    void AdvanceProgress(std::int32_t expected);
    void EndDocumentOnce();
    // Where what the pagination writes outside a page's content goes (the document's begin and
    // end, its signals and comments): the font-replacing stream when there is one, so that what
    // stands behind it sees the whole document, else the output.
    iContentHandler& DocumentOutput();

    SimpleFlowDocument& m_document;
    const iPaginationDescription& m_description;
    std::unique_ptr<FontReplacingContentStream> m_font_replacing;
    iContentHandler* m_output;
    LayoutProgress* m_progress;
    PaginationContext m_context;
    PlacementContext m_root;
    MutableSection* m_body = nullptr;
    std::atomic<bool> m_start_pending{true};
    std::atomic<bool> m_document_open{true};
    // Between a page's opening and its closing.
    bool m_page_open = false;
    // The body's section changed its settings since the body took them.
    bool m_body_stale = false;
    // The pages in a row, up to the last one made, that placed nothing of the content.
    std::int32_t m_pages_without_progress = 0;
};

}  // namespace Layout
}  // namespace qel
