// The placement of whole pages through the paginator: each page's header and footer placed
// before its body, a page placed a second time on request reaching the output once, and a body
// placed again while its floats change the float layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/PageAreaAttempts.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// Code points that only the header ("H"), the footer ("F"), the body ("b"), a note's mark ("m")
// and the note ("n") hold.
constexpr int kHeader = 'H';
constexpr int kFooter = 'F';
constexpr int kBody = 'b';
constexpr int kMark = 'm';
constexpr int kNote = 'n';

class PagePlacementTest : public ::testing::Test {
protected:
    PagePlacementTest() {
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false,
                                              TestFixtures::FakeFace::Bytes());
    }

    void Describe(const DocumentSection& section) {
        iSectionDescription& description =
            m_document.GetPaginationDescription().SectionDescriptionFor(&section);
        description.SetPageSize(200, 200);
        description.SetMargins(20, 20, 20, 20);
        description.SetHeaderMargin(10);
        description.SetFooterMargin(10);
    }
    void Paragraph(iContentNode& node, StringRef text) {
        SimpleParagraph* paragraph = node.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("Fake Face");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(text);
    }
    // A paragraph "b" ending in the mark "m" of a note of `note_lines` lines "n".
    void NotedParagraph(iContentNode& node, std::int32_t note_lines) {
        SimpleParagraph* paragraph = node.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("Fake Face");
        paragraph->GetStyle().SetFontSize(12);
        const StyleHandle& style = paragraph->AddTextRun("b")->GetStyleHandle();
        SimpleReference* reference = paragraph->AddReference(1, ChildPosition::AtEnd());
        reference->InsertTextRun("m", style, ChildPosition::AtEnd());
        for (std::int32_t i = 0; i < note_lines; ++i) {
            Paragraph(reference->GetTarget(), "n");
        }
    }
    // A section of one body line with the same header and footer on odd and even pages.
    void SectionWithHeaderAndFooter(DocumentSection& section) {
        Describe(section);
        Paragraph(section, "b");
        for (const std::int32_t kind : {2, 3}) {
            Paragraph(*section.GetOrAddHeaderFooter(1, kind), "H");
            Paragraph(*section.GetOrAddHeaderFooter(2, kind), "F");
        }
    }
    std::unique_ptr<SimplePagination> Paginate(iContentHandler& output) {
        return m_document.CreatePagination(m_document.GetPaginationDescription(), output,
                                           &m_progress, {});
    }
    // The calls of each page, from its BeginPage to its EndPage.
    static std::vector<Calls> Pages(const Calls& calls) {
        std::vector<Calls> pages;
        for (const std::string& call : calls) {
            if (call.rfind("BeginPage", 0) == 0) {
                pages.emplace_back();
            }
            if (!pages.empty()) {
                pages.back().push_back(call);
            }
        }
        return pages;
    }
    // Where the glyph runs of a code point are among a page's calls.
    static std::vector<std::size_t> RunsOf(const Calls& calls, int code_point) {
        const std::regex glyph("\\([-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+," + std::to_string(code_point) +
                               ",[-0-9]+\\)");
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            if (calls[i].rfind("AddGlyphs", 0) == 0 && std::regex_search(calls[i], glyph)) {
                found.push_back(i);
            }
        }
        return found;
    }

    SimpleFlowDocument m_document;
    TestSupport::RecordingContentHandler m_output;
    LayoutProgress m_progress;
    SpecificObjectPoolManager<TestFixtures::CountingElement> m_marks;
};

TEST_F(PagePlacementTest, EachPageOfTwoSectionsHasItsHeaderAndFooterBeforeItsBody) {
    SectionWithHeaderAndFooter(m_document.GetCurrentSection());
    SectionWithHeaderAndFooter(m_document.AddSection());
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    std::int32_t placed = 0;
    while (pagination->PaginateNextPage()) {
        ++placed;
    }
    EXPECT_EQ(2, placed);
    const std::vector<Calls> pages = Pages(m_output.GetCalls());
    ASSERT_EQ(2u, pages.size());
    for (const Calls& page : pages) {
        const std::vector<std::size_t> header = RunsOf(page, kHeader);
        const std::vector<std::size_t> footer = RunsOf(page, kFooter);
        const std::vector<std::size_t> body = RunsOf(page, kBody);
        ASSERT_EQ(1u, header.size());
        ASSERT_EQ(1u, footer.size());
        ASSERT_EQ(1u, body.size());
        EXPECT_LT(header[0], body[0]);
        EXPECT_LT(footer[0], body[0]);
    }
}

TEST_F(PagePlacementTest, AContinuousSectionSharesThePageOfTheOneBefore) {
    SectionWithHeaderAndFooter(m_document.GetCurrentSection());
    DocumentSection& second = m_document.AddSection();
    SectionWithHeaderAndFooter(second);
    second.SetPageBreakType(MutableSection::kContinuous);
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    ASSERT_TRUE(pagination->PaginateNextPage());
    EXPECT_FALSE(pagination->PaginateNextPage());
    const std::vector<Calls> pages = Pages(m_output.GetCalls());
    ASSERT_EQ(1u, pages.size());
    EXPECT_EQ(2u, RunsOf(pages[0], kBody).size());
    EXPECT_EQ(1u, RunsOf(pages[0], kHeader).size());
}

TEST_F(PagePlacementTest, APagePlacedASecondTimeReachesTheOutputOnce) {
    SectionWithHeaderAndFooter(m_document.GetCurrentSection());
    // The first pass of the page asks for a second one.
    class RequestingOutput : public TestSupport::RecordingContentHandler {
    public:
        void BeginPage(std::int32_t width, std::int32_t height) override {
            if (m_context != nullptr) {
                m_context->m_replace_request = 1;
            }
            TestSupport::RecordingContentHandler::BeginPage(width, height);
        }
        PaginationContext* m_context = nullptr;
    };
    RequestingOutput output;
    std::unique_ptr<SimplePagination> pagination = Paginate(output);
    output.m_context = &pagination->GetContext();
    ASSERT_TRUE(pagination->PaginateNextPage());
    EXPECT_FALSE(pagination->PaginateNextPage());
    const std::vector<Calls> pages = Pages(output.GetCalls());
    ASSERT_EQ(1u, pages.size());
    EXPECT_EQ(1u, RunsOf(pages[0], kHeader).size());
    EXPECT_EQ(1u, RunsOf(pages[0], kFooter).size());
    EXPECT_EQ(1u, RunsOf(pages[0], kBody).size());
}

// Two sections share a page, the second continuous and in a page-number format of its own. The
// page's first placement, dropped once the second section has been entered (on a re-place
// request, or because floats changed), leaves the page to be placed again from the section it
// started with: the first section's content finds that section current, in its own format.
TEST_F(PagePlacementTest, APagePlacedAgainStartsFromTheSectionItStartedWith) {
    for (const bool replace : {true, false}) {
        SCOPED_TRACE(replace ? "re-place request" : "float retry");
        SimpleFlowDocument document;
        TestFixtures::WithoutBuiltInFonts(document);
        DocumentSection& first = document.GetCurrentSection();
        DocumentSection& second = document.AddSection();
        second.SetPageBreakType(MutableSection::kContinuous);
        for (DocumentSection* section : {&first, &second}) {
            iSectionDescription& description =
                document.GetPaginationDescription().SectionDescriptionFor(section);
            description.SetPageSize(200, 200);
            description.SetPageNumberFormat(section == &first ? 0 : 3);
        }
        TestSupport::RecordingContentHandler output;
        std::unique_ptr<SimplePagination> pagination =
            document.CreatePagination(document.GetPaginationDescription(), output, &m_progress, {});
        PaginationContext& context = pagination->GetContext();
        // The section current and the page-number format at each placement of either section.
        std::vector<std::pair<const DocumentSection*, std::uint8_t>> seen;
        const auto place = [&](TestFixtures::CountingElement& e, ResultBox& box) {
            seen.emplace_back(context.m_current_section,
                              context.m_section_description.GetPageNumberFormat());
            if (seen.size() == 2) {
                if (replace) {
                    context.m_replace_request = 1;
                } else {
                    context.GetPageLayoutContext().m_flags |= FloatManager::kRetryPage;
                }
            }
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        };
        first.Create<TestFixtures::FakeLeaf>(ChildPosition::AtEnd(), m_marks, place);
        second.Create<TestFixtures::FakeLeaf>(ChildPosition::AtEnd(), m_marks, place);
        ASSERT_TRUE(pagination->PaginateNextPage());
        EXPECT_FALSE(pagination->PaginateNextPage());
        const std::vector<std::pair<const DocumentSection*, std::uint8_t>> expected = {
            {&first, 0}, {&second, 3}, {&first, 0}, {&second, 3}};
        EXPECT_EQ(expected, seen);
        EXPECT_EQ(1u, Pages(output.GetCalls()).size());
    }
}

// A page placed again, on a re-place request or because its floats changed, counts from where
// the page started: its two numbered lines are lines 1 and 2, not the dropped placement's 3 and 4.
TEST_F(PagePlacementTest, APagePlacedAgainCountsItsLinesFromThePageStart) {
    DocumentSection& section = m_document.GetCurrentSection();
    Describe(section);
    LineNumbering& numbering = section.GetOrCreateLineNumbering();
    numbering.SetCountBy(1);
    StyleHandle numbers = m_document.GetStyleManager().CreateParagraphStyle();
    numbers.Resolve()->SetFontFace("Fake Face");
    numbers.Resolve()->SetFontSize(12);
    numbering.SetStyleHandle(numbers);
    Paragraph(section, "b");
    Paragraph(section, "b");
    PaginationContext* context = nullptr;
    bool replace = false;
    std::int32_t placements = 0;
    // After the lines: the first placement asks for the page again.
    section.Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), m_marks, [&](TestFixtures::CountingElement& e, ResultBox& box) {
            if (++placements == 1) {
                if (replace) {
                    context->m_replace_request = 1;
                } else {
                    context->GetPageLayoutContext().m_flags |= FloatManager::kRetryPage;
                }
            }
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        });
    for (const bool c : {true, false}) {
        SCOPED_TRACE(c ? "re-place request" : "float retry");
        replace = c;
        placements = 0;
        TestSupport::RecordingContentHandler output;
        std::unique_ptr<SimplePagination> pagination = Paginate(output);
        context = &pagination->GetContext();
        ASSERT_TRUE(pagination->PaginateNextPage());
        EXPECT_EQ(2, placements);
        const std::vector<Calls> pages = Pages(output.GetCalls());
        ASSERT_EQ(1u, pages.size());
        std::vector<char> shown;
        for (char digit = '0'; digit <= '9'; ++digit) {
            shown.insert(shown.end(), RunsOf(pages[0], digit).size(), digit);
        }
        EXPECT_EQ((std::vector<char>{'1', '2'}), shown);
        EXPECT_EQ(2, context->GetCounters().m_lines[1]);
    }
}

TEST_F(PagePlacementTest, ABodyWhoseFloatsChangedIsPlacedAgainFromItsStartAndShownOnce) {
    DocumentSection& section = m_document.GetCurrentSection();
    SectionWithHeaderAndFooter(section);
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    FloatManager& floats = pagination->GetContext().GetPageLayoutContext();
    // An element after the body line whose first placement moves a float.
    std::int32_t placements = 0;
    section.Create<TestFixtures::FakeLeaf>(ChildPosition::AtEnd(), m_marks,
                                           [&](TestFixtures::CountingElement& e, ResultBox& box) {
                                               if (++placements == 1) {
                                                   floats.m_flags |= FloatManager::kRetryPage;
                                               }
                                               box.m_last_element = &e;
                                               box.m_flags = ResultBox::kPassedOver;
                                               box.m_next_element = e.Next();
                                           });
    ASSERT_TRUE(pagination->PaginateNextPage());
    EXPECT_FALSE(pagination->PaginateNextPage());
    EXPECT_EQ(2, placements);
    EXPECT_EQ(1u, floats.m_retry_count);
    const std::vector<Calls> pages = Pages(m_output.GetCalls());
    ASSERT_EQ(1u, pages.size());
    EXPECT_EQ(1u, RunsOf(pages[0], kBody).size());
    EXPECT_EQ(1u, RunsOf(pages[0], kHeader).size());
}

TEST_F(PagePlacementTest, FloatsThatNeverSettleLeaveTheLastAttemptStanding) {
    DocumentSection& section = m_document.GetCurrentSection();
    SectionWithHeaderAndFooter(section);
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    FloatManager& floats = pagination->GetContext().GetPageLayoutContext();
    std::int32_t placements = 0;
    section.Create<TestFixtures::FakeLeaf>(ChildPosition::AtEnd(), m_marks,
                                           [&](TestFixtures::CountingElement& e, ResultBox& box) {
                                               ++placements;
                                               floats.m_flags |= FloatManager::kRetryPage;
                                               box.m_last_element = &e;
                                               box.m_flags = ResultBox::kPassedOver;
                                               box.m_next_element = e.Next();
                                           });
    ASSERT_TRUE(pagination->PaginateNextPage());
    EXPECT_EQ(kMaxAreaAttempts, placements);
    EXPECT_EQ(1u, RunsOf(Pages(m_output.GetCalls()).at(0), kBody).size());
}

TEST_F(PagePlacementTest, TheFloatLayerOfAPageReachesTheOutputOnceAfterTheBody) {
    DocumentSection& section = m_document.GetCurrentSection();
    SectionWithHeaderAndFooter(section);
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    FloatManager& floats = pagination->GetContext().GetPageLayoutContext();
    // Draws into the float layer on every attempt; the first attempt is placed again.
    std::int32_t placements = 0;
    section.Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), m_marks, [&](TestFixtures::CountingElement& e, ResultBox& box) {
            FloatFilteringBuffer& layer = floats.CurrentFloatBuffer();
            layer.PushDepthLevel(1.0, false);
            layer.HandleSignal("float layer");
            layer.PopDepthLevel(1.0, false);
            if (++placements == 1) {
                floats.m_flags |= FloatManager::kRetryPage;
            }
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        });
    ASSERT_TRUE(pagination->PaginateNextPage());
    EXPECT_EQ(2, placements);
    const Calls page = Pages(m_output.GetCalls()).at(0);
    std::vector<std::size_t> drawn;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (page[i] == "HandleSignal \"float layer\"") {
            drawn.push_back(i);
        }
    }
    ASSERT_EQ(1u, drawn.size());
    ASSERT_EQ(1u, RunsOf(page, kBody).size());
    EXPECT_LT(RunsOf(page, kBody)[0], drawn[0]);
    EXPECT_TRUE(floats.GetHandlerStack().empty());
}

TEST_F(PagePlacementTest, AHeaderOrFooterWhoseFloatsChangeItsMarginIsPlacedOnceMoreWhenItGrew) {
    struct Case {
        std::int32_t m_role;
        double m_top_margin;
        std::int32_t m_placements;
    };
    // The header needs its 10 pt margin and a 12 pt line: more than a 20 pt top margin asks
    // for a second placement, which keeps the recorded need; within a 40 pt one it stays at
    // once. A footer records its room on its first placement.
    const Case cases[] = {{1, 20, 2}, {1, 40, 1}, {2, 20, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m_role << " " << c.m_top_margin);
        SimpleFlowDocument document;
        TestFixtures::WithoutBuiltInFonts(document);
        document.GetFonts().AddEmbeddedFont("Fake Face", false, false,
                                            TestFixtures::FakeFace::Bytes());
        DocumentSection& section = document.GetCurrentSection();
        iSectionDescription& description =
            document.GetPaginationDescription().SectionDescriptionFor(&section);
        description.SetPageSize(200, 200);
        description.SetMargins(20, c.m_top_margin, 20, 20);
        description.SetHeaderMargin(10);
        description.SetFooterMargin(10);
        DocumentSection& area = *section.GetOrAddHeaderFooter(c.m_role, 3);
        SimpleParagraph* line = area.InsertParagraph(
            document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        line->GetStyle().SetFontFace("Fake Face");
        line->GetStyle().SetFontSize(12);
        line->AddTextRun("H");
        TestSupport::RecordingContentHandler output;
        std::unique_ptr<SimplePagination> pagination =
            document.CreatePagination(document.GetPaginationDescription(), output, &m_progress, {});
        FloatManager& floats = pagination->GetContext().GetPageLayoutContext();
        const std::uint32_t changed =
            c.m_role == 1 ? FloatManager::kBodyAreaFloat : FloatManager::kBottomMarginFloat;
        std::int32_t placements = 0;
        area.Create<TestFixtures::FakeLeaf>(ChildPosition::AtEnd(), m_marks,
                                            [&](TestFixtures::CountingElement& e, ResultBox& box) {
                                                ++placements;
                                                floats.m_flags |= changed;
                                                box.m_last_element = &e;
                                                box.m_flags = ResultBox::kPassedOver;
                                                box.m_next_element = e.Next();
                                            });
        ASSERT_TRUE(pagination->PaginateNextPage());
        EXPECT_EQ(c.m_placements, placements);
        EXPECT_EQ(1u, RunsOf(Pages(output.GetCalls()).at(0), kHeader).size());
    }
}

TEST_F(PagePlacementTest, AHeaderPlacedAgainForItsFloatsCountsItsNoteReferenceOnce) {
    DocumentSection& section = m_document.GetCurrentSection();
    Describe(section);
    Paragraph(section, "b");
    DocumentSection& header = *section.GetOrAddHeaderFooter(1, 3);
    NotedParagraph(header, 1);
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    FloatManager& floats = pagination->GetContext().GetPageLayoutContext();
    // After the reference, an element whose first placement moves a float: the header's first
    // attempt is placed in vain.
    std::int32_t placements = 0;
    header.Create<TestFixtures::FakeLeaf>(ChildPosition::AtEnd(), m_marks,
                                          [&](TestFixtures::CountingElement& e, ResultBox& box) {
                                              if (++placements == 1) {
                                                  floats.m_flags |= FloatManager::kRetryPage;
                                              }
                                              box.m_last_element = &e;
                                              box.m_flags = ResultBox::kPassedOver;
                                              box.m_next_element = e.Next();
                                          });
    ASSERT_TRUE(pagination->PaginateNextPage());
    EXPECT_EQ(2, placements);
    EXPECT_EQ(1, pagination->GetContext().m_reference_count);
    EXPECT_EQ(1u, RunsOf(Pages(m_output.GetCalls()).at(0), kMark).size());
}

// A body of one-line paragraphs "b", some of them with the mark "m" of a note of lines "n", on
// pages of 13 lines (160 points of 12-point lines); the lines of body and notes each page shows.
struct NotedBody {
    const char* m_name;
    std::int32_t m_lines;
    // The lines with a mark and the lines of their notes.
    std::vector<std::pair<std::int32_t, std::int32_t>> m_marks;
    std::vector<std::pair<std::size_t, std::size_t>> m_pages;
};

class PageFootnotesTest : public PagePlacementTest,
                          public ::testing::WithParamInterface<NotedBody> {};

TEST_P(PageFootnotesTest, APageKeepsRoomBelowItsBodyForTheNotesOfItsMarks) {
    const NotedBody& c = GetParam();
    DocumentSection& section = m_document.GetCurrentSection();
    Describe(section);
    for (std::int32_t line = 1; line <= c.m_lines; ++line) {
        const auto mark = std::find_if(
            c.m_marks.begin(), c.m_marks.end(),
            [line](const std::pair<std::int32_t, std::int32_t>& m) { return m.first == line; });
        if (mark != c.m_marks.end()) {
            NotedParagraph(section, mark->second);
        } else {
            Paragraph(section, "b");
        }
    }
    std::unique_ptr<SimplePagination> pagination = Paginate(m_output);
    for (std::int32_t placed = 0; placed < 10 && pagination->PaginateNextPage(); ++placed) {
    }
    const std::vector<Calls> pages = Pages(m_output.GetCalls());
    std::vector<std::pair<std::size_t, std::size_t>> shown;
    std::size_t marks = 0;
    for (const Calls& page : pages) {
        shown.emplace_back(RunsOf(page, kBody).size(), RunsOf(page, kNote).size());
        marks += RunsOf(page, kMark).size();
    }
    EXPECT_EQ(c.m_pages, shown);
    EXPECT_EQ(c.m_marks.size(), marks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageFootnotesTest,
    ::testing::Values(
        // Body and note fit together at once.
        NotedBody{"NoteFitsBelowTheBody", 10, {{5, 2}}, {{10, 2}}},
        // The body gives up a line to the note.
        NotedBody{"BodyShrinksForTheNote", 12, {{3, 2}}, {{11, 2}, {1, 0}}},
        // The mark's line cannot stay with its note: both go on.
        NotedBody{"MarkGoesOnWithItsNote", 12, {{12, 2}}, {{11, 0}, {1, 2}}},
        // A note longer than the room below the body goes on on a page of notes only.
        NotedBody{"LongNoteOutlastsTheBody", 2, {{2, 20}}, {{2, 11}, {0, 9}}},
        // A note continued that fills the next page holds the body back there.
        NotedBody{"ContinuedNoteFillsAPage", 14, {{1, 30}}, {{6, 7}, {0, 13}, {3, 10}, {5, 0}}},
        // The continued note and the last page's own note, for which its body gives up lines.
        NotedBody{"ContinuedAndNewNotesEndTheBody", 8, {{1, 16}, {8, 2}}, {{6, 7}, {2, 11}}},
        // A note of all but a third of a line: kept free, its room would leave the body not a
        // line, the page nothing and every page after it the same; it is split below half the
        // page instead.
        NotedBody{
            "ANoteOfAlmostThePageIsSplitBelowHalfOfIt", 14, {{2, 13}}, {{6, 7}, {7, 6}, {1, 0}}}),
    [](const ::testing::TestParamInfo<NotedBody>& info) { return std::string(info.param.m_name); });

}  // namespace
}  // namespace Layout
}  // namespace qel
