// The paginator: one page per call framed by its markers and background, the document's begin
// and end once each, progress and the too-many-pages warning, the second pass of a page, the
// changes of the document it follows, state records and rewind, and a document without a
// section.
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/Private/PaginationStateRecord.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// A small flow document of `sections` sections with one paragraph each; the section placement
// gives each section one page.
class PaginationTest : public ::testing::Test {
protected:
    // The document's default face is the fake face, and no built-in font is read.
    static void UseFakeFace(SimpleFlowDocument& document) {
        TestFixtures::WithoutBuiltInFonts(document);
        document.GetFonts().AddEmbeddedFont("Arial", false, false, TestFixtures::FakeFace::Bytes());
    }
    void MakeDocument(std::int32_t sections) {
        UseFakeFace(m_document);
        m_document.AddParagraph()->AddTextRun("first");
        for (std::int32_t i = 1; i < sections; ++i) {
            m_document.AddSection();
            m_document.AddParagraph()->AddTextRun("more");
        }
        m_pagination = m_document.CreatePagination(m_document.GetPaginationDescription(), m_output,
                                                   &m_progress, {});
    }
    // Three pages of 13 lines of 26 characters: `across` (18 lines) goes on to page 2, `after`
    // follows it, and a second section starts page 3 with `last`; paginated with a state record.
    struct ThreePages {
        SimpleParagraph* across;
        SimpleParagraph* after;
        SimpleParagraph* last;
        SimpleTextRun* after_run;
    };
    ThreePages PaginateAParagraphOverTwoPages() {
        UseFakeFace(m_document);
        iSectionDescription& section =
            m_document.GetPaginationDescription().DefaultSectionDescription();
        section.SetPageSize(200, 200);
        section.SetMargins(20, 20, 20, 20);
        std::string text;
        for (int i = 0; i < 90; ++i) {
            text += "word ";
        }
        ThreePages made{m_document.AddParagraph(), nullptr, nullptr, nullptr};
        made.across->AddTextRun(text);
        made.after = m_document.AddParagraph();
        made.after_run = made.after->AddTextRun("after");
        m_document.AddSection();
        made.last = m_document.AddParagraph();
        made.last->AddTextRun("last");
        m_pagination = m_document.CreatePagination(m_document.GetPaginationDescription(), m_output,
                                                   &m_progress, {});
        m_pagination->EnableStateRecord();
        return made;
    }
    std::int32_t PaginateAll() {
        std::int32_t pages = 0;
        while (m_pagination->PaginateNextPage()) {
            ++pages;
        }
        return pages;
    }
    std::int32_t Count(const std::string& call) const {
        const Calls& calls = m_output.GetCalls();
        return static_cast<std::int32_t>(std::count(calls.begin(), calls.end(), call));
    }
    template <class tAction>
    static std::string Failure(tAction action) {
        try {
            action();
        } catch (const Common::Exception& e) {
            return e.GetMessage();
        }
        return "none";
    }

    SimpleFlowDocument m_document;
    TestSupport::RecordingContentHandler m_output;
    LayoutProgress m_progress;
    std::unique_ptr<SimplePagination> m_pagination;
};

TEST_F(PaginationTest, APageIsFramedByItsMarkersAndTheDocumentBeginsAndEndsOnce) {
    m_document.SetDefaultLocale("en-GB");
    MakeDocument(2);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    // The page's content lies between its opening and its closing calls.
    const Calls opening = {"BeginDocument",
                           "HandleSignal \"{{lang}}en-GB\"",
                           "BeginPage 24480 31680",
                           "BeginTag \"<<&Header:1:>>\"",
                           "EndTag \"<<&Header:1:>>\"",
                           "SetMiterLimit 10"};
    const Calls closing = {"BeginTag \"<<&Footer:1:>>\"", "EndTag \"<<&Footer:1:>>\"", "EndPage"};
    const Calls first = m_output.Take();
    ASSERT_GT(first.size(), opening.size() + closing.size());
    EXPECT_EQ(opening, Calls(first.begin(), first.begin() + opening.size()));
    EXPECT_EQ(closing, Calls(first.end() - closing.size(), first.end()));
    EXPECT_EQ(1, std::count(first.begin(), first.end(), "EndPage"));
    EXPECT_EQ(2, m_pagination->PageCounter());
    EXPECT_FALSE(m_pagination->IsDone());
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    const Calls second = m_output.Take();
    EXPECT_EQ("BeginTag \"<<&Header:2:>>\"", second.at(1));
    // Without a state record the document ends right after the last page.
    EXPECT_EQ("EndDocument", second.back());
    EXPECT_TRUE(m_pagination->IsDone());
    EXPECT_FALSE(m_pagination->PaginateNextPage());
    m_pagination->Finish();
    m_pagination.reset();
    EXPECT_TRUE(m_output.Take().empty());
}

TEST_F(PaginationTest, ABackgroundColourFillsThePageBetweenItsMarkers) {
    m_document.SetPageBackgroundColor(0xFF336699u);
    MakeDocument(1);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    const Calls calls = m_output.GetCalls();
    const auto begin = std::find(calls.begin(), calls.end(), "BeginTag \"<<Background::1:>>\"");
    ASSERT_NE(begin, calls.end());
    const Calls fill(begin, begin + 10);
    // Filled, not stroked, and the fill does not stay for what follows.
    const Calls expected = {"BeginTag \"<<Background::1:>>\"",
                            "SetStrokeColor 00000000",
                            "SetFillColor FF336699",
                            "LineRelative 24480 0",
                            "LineRelative 0 31680",
                            "LineRelative -24480 0",
                            "LineRelative 0 -31680",
                            "ClosePath",
                            "SetFillColor 00000000",
                            "EndTag \"<<Background::1:>>\""};
    EXPECT_EQ(expected, fill);
}

TEST_F(PaginationTest, TooManyPagesAreReportedOnceAndProgressStaysInItsRange) {
    struct Case {
        std::int32_t m_expected;
        double m_value_after_one;
        std::int32_t m_warnings;
    };
    const Case cases[] = {{2, 0.5, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_expected);
        SimpleFlowDocument document;
        UseFakeFace(document);
        for (std::int32_t i = 1; i < 26; ++i) {
            document.AddSection();
            document.AddParagraph()->AddTextRun("page");
        }
        document.GetPaginationDescription().SetExpectedNumPages(c.m_expected);
        TestSupport::RecordingContentHandler output;
        LayoutProgress progress;
        std::unique_ptr<SimplePagination> pagination =
            document.CreatePagination(document.GetPaginationDescription(), output, &progress, {});
        ASSERT_TRUE(pagination->PaginateNextPage());
        EXPECT_DOUBLE_EQ(c.m_value_after_one, progress.GetValue());
        std::string info_at_23;
        for (std::int32_t page = 2; pagination->PaginateNextPage(); ++page) {
            EXPECT_LE(progress.GetValue(), 1.0);
            EXPECT_GE(progress.GetValue(), 0.0);
            if (page == 22) {
                info_at_23 = progress.GetRunInfoSink().GetRunInfo();
            }
        }
        EXPECT_EQ(std::string::npos, info_at_23.find("too many pages"));
        const std::string info = progress.GetRunInfoSink().GetRunInfo();
        const std::string message =
            "\"Pagination has produced too many pages, something is likely wrong\"";
        std::int32_t warnings = 0;
        for (std::size_t at = info.find(message); at != std::string::npos;
             at = info.find(message, at + 1)) {
            ++warnings;
        }
        EXPECT_EQ(c.m_warnings, warnings) << info;
        if (c.m_warnings != 0) {
            EXPECT_NE(std::string::npos, info.find("\"code\": 3")) << info;
        }
        EXPECT_EQ(c.m_expected == 0 ? 0.0 : 1.0, progress.GetValue());
    }
}

TEST_F(PaginationTest, ARePlaceRequestPlacesThePageASecondTime) {
    MakeDocument(1);
    // The placement of the first pass finds that fields used heading texts and asks again; the
    // page's text asks once more as the second pass writes it, which is not honoured.
    class RequestingOutput : public TestSupport::RecordingContentHandler {
    public:
        explicit RequestingOutput(PaginationContext& context) : m_context(context) {}
        void BeginPage(std::int32_t width, std::int32_t height) override {
            RecordingContentHandler::BeginPage(width, height);
            m_context.m_heading_fields = 1;
            m_context.m_replace_request = 1;
        }
        void HandleSignal(StringRef text) override {
            RecordingContentHandler::HandleSignal(text);
            if (text == "first") {
                m_context.m_replace_request = 1;
            }
        }
        PaginationContext& m_context;
    };
    RequestingOutput output(m_pagination->GetContext());
    m_pagination->SetOutputStream(output);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    PaginationContext& context = m_pagination->GetContext();
    // Only a pass that ended without a request clears the heading flag: the second one did.
    EXPECT_EQ(0, context.m_heading_fields);
    EXPECT_EQ(0, context.m_replace_request);
    EXPECT_EQ(0, context.m_second_pass);
    // The page is written once, by the second pass.
    const Calls& calls = output.GetCalls();
    const auto count = [&calls](const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    };
    EXPECT_EQ(1, count("HandleSignal \"first\""));
    EXPECT_EQ(1, count("EndPage"));
    // A third pass would have placed the page before the end of the call.
    EXPECT_FALSE(m_pagination->PaginateNextPage());
    EXPECT_EQ(1, count("HandleSignal \"first\""));
}

TEST_F(PaginationTest, ASectionChangeDropsTheBodyAndAParagraphChangeDoesNot) {
    MakeDocument(2);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    const DocumentSection* second = m_pagination->CurrentSection();
    ASSERT_NE(second, m_document.FirstVisibleSection());
    m_pagination->OnElementDetached(second->FirstChild());
    EXPECT_FALSE(m_pagination->IsDone());
    m_pagination->OnElementDetached(second);
    EXPECT_TRUE(m_pagination->IsDone());
    EXPECT_FALSE(m_pagination->PaginateNextPage());
}

TEST_F(PaginationTest, WithAStateRecordTheEndWaitsForFinishAndRewindGoesBack) {
    MakeDocument(3);
    EXPECT_EQ("State record not set", Failure([&] { m_pagination->RewindToPage(1); }));
    m_pagination->EnableStateRecord();
    EXPECT_EQ(1, m_pagination->RewindToPage(4));  // nothing stored yet
    EXPECT_EQ(3, PaginateAll());
    EXPECT_EQ(0, Count("EndDocument"));
    PaginationStateRecord& record = *m_pagination->GetContext().m_state_record;
    EXPECT_EQ(3u, record.GetSize());
    EXPECT_TRUE(record.IsComplete());
    EXPECT_EQ(0, m_pagination->LastCachedPage());
    EXPECT_EQ("Page numbers start from 1", Failure([&] { m_pagination->RewindToPage(0); }));
    EXPECT_EQ("Requesting the page beyond cache limits", Failure([&] { record.Get(4); }));

    // Back to page 2: the pages from there come again, the document is still open.
    EXPECT_EQ(2, m_pagination->RewindToPage(2));
    EXPECT_EQ(2, m_pagination->PageCounter());
    m_output.Take();
    EXPECT_EQ(2, PaginateAll());
    EXPECT_EQ(1, Count("BeginTag \"<<&Header:2:>>\""));
    EXPECT_EQ(1, Count("BeginTag \"<<&Header:3:>>\""));
    m_pagination->DropStateAfterPage(1);
    EXPECT_EQ(1, m_pagination->RewindToPage(2));
    EXPECT_EQ(1, m_pagination->LastCachedPage());
    m_pagination->Finish();
    m_pagination->Finish();
    m_pagination.reset();
    EXPECT_EQ(1, Count("EndDocument"));
}

TEST_F(PaginationTest, ARewoundPageIsLaidOutWithTheDescriptionAsItIsNow) {
    UseFakeFace(m_document);
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "word ";
    }
    m_document.AddParagraph()->AddTextRun(text);
    m_pagination = m_document.CreatePagination(m_document.GetPaginationDescription(), m_output,
                                               &m_progress, {});
    m_pagination->EnableStateRecord();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    // 150 characters of 6 points in lines of 468 points.
    EXPECT_EQ(2, Count("HandleSignal \"{{NextLine}}\""));
    // Half as wide a page: lines of 162 points.
    m_document.GetPaginationDescription().DefaultSectionDescription().SetPageWidth(306);
    ASSERT_EQ(1, m_pagination->RewindToPage(1));
    m_output.Take();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(1, Count("BeginPage 12240 31680"));
    EXPECT_EQ(6, Count("HandleSignal \"{{NextLine}}\""));
    EXPECT_EQ(306, m_pagination->GetContext().m_section_description.GetPageWidth());
    // Two equal columns asked for since: lines of 81 points, two words each.
    Column columns[2];
    for (Column& column : columns) {
        column.SetPercentageWidth(1);
    }
    m_document.GetCurrentSection().SetColumns(ColumnsView{columns, 2});
    ASSERT_EQ(1, m_pagination->RewindToPage(1));
    m_output.Take();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(15, Count("HandleSignal \"{{NextLine}}\""));
}

// A section's margins set in place through its property interface between two pages: the next
// page is laid out with them, and so is every page laid out again after a rewind.
TEST_F(PaginationTest, MarginsSetInPlaceOnASectionAreUsedByThePagesLaidOutAfter) {
    UseFakeFace(m_document);
    std::string text;
    for (int i = 0; i < 30; ++i) {
        text += "word ";
    }
    m_document.AddParagraph()->AddTextRun(text);
    SimpleParagraph* second = m_document.AddParagraph();
    second->GetStyle().SetPageBreakBefore(true);
    second->AddTextRun(text);
    m_pagination = m_document.CreatePagination(m_document.GetPaginationDescription(), m_output,
                                               &m_progress, {});
    m_pagination->EnableStateRecord();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    // 150 characters of 6 points in lines of 468 points.
    EXPECT_EQ(2, Count("HandleSignal \"{{NextLine}}\""));
    // Margins of 200 points left and right: lines of 212 points.
    iSettableProperties* margins = m_document.GetCurrentSection()
                                       .GetSubProperties(kPropSectionDescription, 0)
                                       ->GetSubProperties(kPropMargin, 0);
    ASSERT_NE(nullptr, margins);
    margins->SetProperty(kPropLeft, PropertyValue::Number(8000));
    margins->SetProperty(kPropRight, PropertyValue::Number(8000));
    m_output.Take();
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(5, Count("HandleSignal \"{{NextLine}}\""));
    EXPECT_EQ(200, m_pagination->GetContext().m_section_description.GetLeftMargin());
    // Both pages again from the first, whose stored state the change kept.
    ASSERT_EQ(1, m_pagination->RewindToPage(1));
    m_output.Take();
    EXPECT_EQ(2, PaginateAll());
    EXPECT_EQ(10, Count("HandleSignal \"{{NextLine}}\""));
}

TEST_F(PaginationTest, ABodyBehindThePageBeingOpenedIsRefused) {
    MakeDocument(2);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    // The counter ahead of the body's next page, as a body left behind would be.
    m_pagination->GetContext().m_page_counter += 3;
    try {
        m_pagination->PaginateNextPage();
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        EXPECT_STREQ(e.GetMessage(), "page_ender.m_actual_page_num <= m_body->ActualPageNum()");
        EXPECT_EQ(e.GetFunction(), "PaginateNextPage");
    }
}

TEST_F(PaginationTest, AChangedParagraphDropsTheStateOfThePageThatStartsInsideIt) {
    const auto [across, after, last, after_run] = PaginateAParagraphOverTwoPages();
    ASSERT_EQ(3, PaginateAll());
    PaginationStateRecord& record = *m_pagination->GetContext().m_state_record;
    ASSERT_EQ(3u, record.GetSize());
    // Neither the paragraph after it nor the next section's holds page 2's start.
    record.OnElementDetached(after);
    record.OnElementDetached(last);
    EXPECT_TRUE(record.HasState(0) && record.HasState(1) && record.HasState(2));
    record.OnElementDetached(across);
    EXPECT_TRUE(record.HasState(0));
    EXPECT_FALSE(record.HasState(1));
    EXPECT_TRUE(record.HasState(2));
    EXPECT_EQ(1, m_pagination->RewindToPage(2));
}

TEST_F(PaginationTest, AnEditInsideAParagraphDropsOnlyTheStateOfThePageThatStartsInsideIt) {
    const auto [across, after, last, after_run] = PaginateAParagraphOverTwoPages();
    ASSERT_EQ(3, PaginateAll());
    PaginationStateRecord& record = *m_pagination->GetContext().m_state_record;
    ASSERT_EQ(3u, record.GetSize());
    // Edits of paragraphs that hold no page's start: a run's text, a run added.
    after_run->SetText("changed");
    last->AddTextRun(" more");
    EXPECT_TRUE(record.HasState(0) && record.HasState(1) && record.HasState(2));
    // A run added to the paragraph that page 2 starts inside.
    across->AddTextRun(" added");
    EXPECT_TRUE(record.HasState(0));
    EXPECT_FALSE(record.HasState(1));
    EXPECT_TRUE(record.HasState(2));
    EXPECT_EQ(1, m_pagination->RewindToPage(2));
}

TEST_F(PaginationTest, RewindFallsBackToTheNearestStoredPage) {
    MakeDocument(6);
    m_pagination->EnableStateRecord();
    for (std::int32_t page = 0; page < 4; ++page) {
        ASSERT_TRUE(m_pagination->PaginateNextPage());
    }
    // States of pages 1 to 5 (5 is where the next page starts).
    EXPECT_EQ(5u, m_pagination->GetContext().m_state_record->GetSize());
    EXPECT_TRUE(m_pagination->HasStateForCurrentPage());
    EXPECT_EQ(5, m_pagination->RewindToPage(9));
    m_pagination->DropStateAfterPage(2);
    EXPECT_EQ(2, m_pagination->RewindToPage(3));
    EXPECT_EQ(2, m_pagination->LastCachedPage());
    // The destruction of a pagination that is not done still ends the document, once.
    EXPECT_EQ(0, Count("EndDocument"));
    m_pagination.reset();
    EXPECT_EQ(1, Count("EndDocument"));
}

TEST_F(PaginationTest, APaginationThatNeverStartedEndsNoDocument) {
    MakeDocument(2);
    m_pagination.reset();
    EXPECT_TRUE(m_output.GetCalls().empty());
}

// Fails when the page's glyphs reach it.
class FailingOnGlyphs final : public TestSupport::RecordingContentHandler {
public:
    void AddGlyphs(GlyphSpan) override { throw std::runtime_error("no glyphs"); }
};

TEST_F(PaginationTest, APageAnErrorLeftOpenIsNotEndedByTheDestruction) {
    UseFakeFace(m_document);
    m_document.AddParagraph()->AddTextRun("first");
    FailingOnGlyphs output;
    m_pagination =
        m_document.CreatePagination(m_document.GetPaginationDescription(), output, nullptr, {});
    EXPECT_THROW(m_pagination->PaginateNextPage(), std::runtime_error);
    m_pagination.reset();
    const Calls& calls = output.GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "BeginPage 24480 31680"));
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "EndPage"));
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), "EndDocument"));
}

TEST_F(PaginationTest, ADocumentWithoutASectionBeginsAndEndsWithoutAPage) {
    m_document.GetCurrentSection().SetFlags(iContentElement::kHidden);
    m_pagination =
        m_document.CreatePagination(m_document.GetPaginationDescription(), m_output, nullptr, {});
    EXPECT_FALSE(m_pagination->PaginateNextPage());
    EXPECT_EQ((Calls{"BeginDocument", "EndDocument"}), m_output.Take());
    EXPECT_FALSE(m_pagination->PaginateNextPage());
    m_pagination.reset();
    EXPECT_TRUE(m_output.GetCalls().empty());
}

TEST_F(PaginationTest, EachPageIsChargedToThePagePhaseOfTheTimer) {
    double now = 0;
    LayoutProgress progress([&now] { return now; });
    MakeDocument(2);
    m_pagination =
        m_document.CreatePagination(m_document.GetPaginationDescription(), m_output, &progress, {});
    // A handler that lets each page take 2 s.
    class SlowOutput : public TestSupport::RecordingContentHandler {
    public:
        explicit SlowOutput(double& now) : m_now(now) {}
        void EndPage() override { m_now += 2; }
        double& m_now;
    };
    SlowOutput output(now);
    m_pagination->SetOutputStream(output);
    EXPECT_EQ(2, PaginateAll());
    const PhaseTimer::Totals totals = progress.GetPhaseTimer().GetTotals(5);
    EXPECT_EQ(2u, totals.m_count);
    EXPECT_DOUBLE_EQ(4, totals.m_total);
}

TEST_F(PaginationTest, PagesGoThroughTheFontReplacingStreamToTheCurrentOutput) {
    MakeDocument(2);
    m_pagination->EnableFontReplacement(true);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(1, Count("BeginTag \"<<&Header:1:>>\""));
    TestSupport::RecordingContentHandler next;
    m_pagination->SetOutputStream(next);
    ASSERT_TRUE(m_pagination->PaginateNextPage());
    EXPECT_EQ(0, Count("BeginTag \"<<&Header:2:>>\""));
    const Calls& calls = next.GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "BeginTag \"<<&Header:2:>>\""));
    EXPECT_EQ("EndDocument", calls.back());
}

TEST_F(PaginationTest, WithFontReplacementTheDocumentsOwnCallsReachTheOutputInOrder) {
    // A document of comments, laid out in the mode that writes them with the document's begin.
    UseFakeFace(m_document);
    m_document.EnterLayoutMode1();
    m_document.AddParagraph()->AddTextRun("first");
    m_document.GetCommentManager().CreateComment(nullptr, 1);
    m_pagination = m_document.CreatePagination(m_document.GetPaginationDescription(), m_output,
                                               &m_progress, {});
    m_pagination->EnableFontReplacement(true);
    EXPECT_EQ(1, PaginateAll());
    // The stream behind the replacing one sees the document begin, its comment's signal before
    // the first page, the page, and the end, in that order.
    const Calls& calls = m_output.GetCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ("BeginDocument", calls.front());
    const auto page = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
        return call.rfind("BeginPage", 0) == 0;
    });
    ASSERT_NE(calls.end(), page);
    EXPECT_NE(page, std::find_if(calls.begin(), page, [](const std::string& call) {
                  return call.rfind("HandleSignal", 0) == 0;
              }));
    EXPECT_EQ("EndDocument", calls.back());
    EXPECT_EQ(1, Count("EndPage"));
}

TEST_F(PaginationTest, RestartBeginsTheDocumentAgain) {
    MakeDocument(1);
    EXPECT_EQ(1, PaginateAll());
    m_pagination->Restart();
    EXPECT_EQ(0, m_pagination->PageCounter());
    EXPECT_EQ(1, PaginateAll());
    EXPECT_EQ(2, Count("BeginDocument"));
    EXPECT_EQ(2, Count("EndDocument"));
    EXPECT_EQ("SimplePaginationAggregatedProvider", m_pagination->GetName().ToString());
}

// Content that places nothing and goes on on the next page, as a paragraph stuck on an element
// it cannot place did, would have the pagination make pages for ever: it stops with an error
// after a run of such pages, the page it made last closed and the document ended. Pages that
// place nothing now and then, and long content that goes on over many pages, do not stop it.
TEST_F(PaginationTest, APaginationThatPlacesNothingPageAfterPageStopsWithAnError) {
    // The most pages a case may make before the test stops it.
    constexpr std::int32_t kPageBound = 1000;
    struct Case {
        const char* m_name;
        // Pages on which the element places nothing before it is placed (-1: never); none for
        // a document of one long paragraph instead.
        std::int32_t m_stuck_pages;
        const char* m_error;
    };
    const Case cases[] = {
        {"never placed", -1,
         "Nothing of the content could be placed on pages 2 to 17: the pagination stops instead "
         "of making pages for ever"},
        {"placed after three empty pages", 3, "none"},
        {"long paragraph", 0, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        SimpleFlowDocument document;
        UseFakeFace(document);
        iSectionDescription& description =
            document.GetPaginationDescription().DefaultSectionDescription();
        description.SetPageSize(200, 200);
        description.SetMargins(20, 20, 20, 20);
        SpecificObjectPoolManager<TestFixtures::CountingElement> manager;
        std::int32_t placements = 0;
        if (c.m_stuck_pages == 0) {
            // Thirteen lines of 26 characters to a page: about 23 pages.
            std::string text;
            for (int i = 0; i < 1500; ++i) {
                text += "word ";
            }
            document.AddParagraph()->AddTextRun(text);
        } else {
            const std::int32_t stuck = c.m_stuck_pages;
            document.GetCurrentSection().Create<TestFixtures::FakeLeaf>(
                ChildPosition::AtEnd(), manager,
                [&placements, stuck](TestFixtures::CountingElement& e, ResultBox& box) {
                    box.m_last_element = &e;
                    if (stuck >= 0 && placements++ >= stuck) {
                        box.m_flags = ResultBox::kPassedOver;
                        box.m_next_element = e.Next();
                        return;
                    }
                    // Nothing placed: the element goes on on the next page.
                    box.m_overstack_next = &e;
                    box.m_flags |= ResultBox::kOOBContent;
                });
        }
        TestSupport::RecordingContentHandler output;
        std::unique_ptr<SimplePagination> pagination =
            document.CreatePagination(document.GetPaginationDescription(), output, nullptr, {});
        std::int32_t pages = 0;
        const std::string error = Failure([&] {
            while (pages < kPageBound && pagination->PaginateNextPage()) {
                ++pages;
            }
        });
        EXPECT_EQ(c.m_error, error);
        EXPECT_LT(pages, kPageBound);
        if (c.m_stuck_pages == 0) {
            EXPECT_GT(pages, 16);
        }
        pagination.reset();
        const Calls& calls = output.GetCalls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "BeginPage 8000 8000"),
                  std::count(calls.begin(), calls.end(), "EndPage"));
        EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "EndDocument"));
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
