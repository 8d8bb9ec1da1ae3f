// What the flow document itself does with pagination: it paginates a whole document through its
// public interface or in one call, lays one element out alone, and measures with a context it is
// given.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;
using TestFixtures::FakeFace;

// 12 points of the fake face: 240 units a character, lines of 480.
constexpr std::int32_t kCharacter = 240;
constexpr std::int32_t kLine = 480;

class FlowDocumentPaginationTest : public ::testing::Test {
protected:
    FlowDocumentPaginationTest() {
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_document.GetFonts().AddEmbeddedFont("Arial", false, false, FakeFace::Bytes());
    }

    SimpleParagraph* Paragraph(StringRef text) {
        SimpleParagraph* paragraph = m_document.AddParagraph();
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(text);
        return paragraph;
    }
    // A document of `sections` sections of one paragraph each, a page each.
    void Sections(std::int32_t sections) {
        Paragraph("first");
        for (std::int32_t i = 1; i < sections; ++i) {
            m_document.AddSection();
            Paragraph("more");
        }
    }
    std::int32_t Count(const std::string& call) const {
        const Calls& calls = m_output.GetCalls();
        return static_cast<std::int32_t>(std::count(calls.begin(), calls.end(), call));
    }

    SimpleFlowDocument m_document;
    TestSupport::RecordingContentHandler m_output;
};

TEST_F(FlowDocumentPaginationTest, ThePublicInterfaceHandsOutAnOwnedPaginatorOfTheDocument) {
    Sections(2);
    LayoutRunContext run;
    iFlowDocument& flow = m_document;
    PaginationHandle pagination =
        flow.CreatePagination(m_document.GetPaginationDescription(), m_output, run);
    ASSERT_TRUE(pagination);
    EXPECT_TRUE(pagination.IsOwned());
    EXPECT_EQ("SimplePaginationAggregatedProvider", pagination->GetName().ToString());
    EXPECT_TRUE(pagination->PaginateNextPage());
    EXPECT_TRUE(pagination->PaginateNextPage());
    EXPECT_TRUE(pagination->IsDone());
    EXPECT_FALSE(pagination->PaginateNextPage());
    EXPECT_EQ(3, pagination->PageCounter());
    // Moving the handle moves the ownership: the paginator is destroyed once.
    PaginationHandle moved = std::move(pagination);
    EXPECT_FALSE(pagination);
    EXPECT_TRUE(moved.IsOwned());
}

TEST_F(FlowDocumentPaginationTest, PaginateProducesEveryPageAndEndsTheDocumentOnce) {
    Sections(3);
    EXPECT_TRUE(m_document.Paginate(m_document.GetPaginationDescription(), m_output, nullptr));
    EXPECT_EQ(1, Count("BeginDocument"));
    EXPECT_EQ(3, Count("EndPage"));
    EXPECT_EQ(1, Count("EndDocument"));
    EXPECT_EQ("EndDocument", m_output.GetCalls().back());
}

TEST_F(FlowDocumentPaginationTest, ABrokenDocumentIsRefusedBeforeAPaginatorIsMade) {
    Paragraph("fine");
    m_document.AddParagraph()->AddTextRun(StringRef("\xE2\x82", 2));
    LayoutRunContext run;
    iFlowDocument& flow = m_document;
    EXPECT_THROW(flow.CreatePagination(m_document.GetPaginationDescription(), m_output, run),
                 BadDocumentException);
    EXPECT_THROW(m_document.Paginate(m_document.GetPaginationDescription(), m_output, nullptr),
                 BadDocumentException);
    // No paginator began the output.
    EXPECT_TRUE(m_output.GetCalls().empty());
}

TEST_F(FlowDocumentPaginationTest, PaginateWithASectionDescriptionTakesItsPageSize) {
    Sections(1);
    SimpleSectionDescription section;
    section.SetPageSize(300, 200);
    EXPECT_TRUE(m_document.Paginate(section, m_output, nullptr));
    EXPECT_EQ(1, Count("BeginPage 12000 8000"));
    // The document's own description is untouched.
    EXPECT_EQ(612,
              m_document.GetPaginationDescription().DefaultSectionDescription().GetPageWidth());
}

TEST_F(FlowDocumentPaginationTest, AParagraphBreakingThePageBeforeItStartsTheNextPage) {
    // The page's line count starts again on every page: the second paragraph's break is met
    // after the first page's line, and again for the third after the second page's.
    Paragraph("a");
    Paragraph("b")->GetStyle().SetPageBreakBefore(true);
    Paragraph("c")->GetStyle().SetPageBreakBefore(true);
    LayoutRunContext run;
    iFlowDocument& flow = m_document;
    PaginationHandle pagination =
        flow.CreatePagination(m_document.GetPaginationDescription(), m_output, run);
    for (int pages = 0; pagination->PaginateNextPage() && pages < 10; ++pages) {
    }
    EXPECT_TRUE(pagination->IsDone());
    EXPECT_EQ(3, Count("EndPage"));
    // Each page shows its paragraph's one glyph.
    std::int32_t page_glyphs = 0;
    for (const std::string& call : m_output.GetCalls()) {
        if (call.rfind("AddGlyphs", 0) == 0) {
            ++page_glyphs;
        } else if (call == "EndPage") {
            EXPECT_EQ(1, page_glyphs);
            page_glyphs = 0;
        }
    }
}

// A section without a first page number goes on with the numbers of the pages before it; one
// with a first page number starts from it, and the next goes on from there.
TEST_F(FlowDocumentPaginationTest, SectionsNumberTheirPagesOnFromThePagesBefore) {
    Paragraph("first");
    DocumentSection& second = m_document.AddSection();
    Paragraph("second");
    m_document.AddSection();
    Paragraph("third");
    m_document.AddSection();
    Paragraph("fourth");
    m_document.GetPaginationDescription().SectionDescriptionFor(&second).SetFirstPageNumber(7);
    SimplePagination pagination(m_document, m_document.GetPaginationDescription(), m_output,
                                nullptr);
    std::vector<std::int32_t> shown;
    while (shown.size() < 10 && pagination.PaginateNextPage()) {
        shown.push_back(pagination.GetContext().m_page_number);
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 7, 8, 9}));
}

// The trailing section takes the current section's page but not its first page number: after a
// section numbered from 1 over three pages, two trailing pages are pages 4 and 5.
TEST_F(FlowDocumentPaginationTest, TrailingPagesGoOnWithTheNumbersOfTheSectionBefore) {
    m_document.GetPaginationDescription()
        .SectionDescriptionFor(&m_document.GetCurrentSection())
        .SetFirstPageNumber(1);
    Paragraph("a");
    Paragraph("b")->GetStyle().SetPageBreakBefore(true);
    Paragraph("c")->GetStyle().SetPageBreakBefore(true);
    DocumentSection& trailing = m_document.GetOrAddTrailingSection();
    for (const char* text : {"d", "e"}) {
        SimpleParagraph* paragraph = trailing.InsertParagraph(
            m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontSize(12);
        paragraph->GetStyle().SetPageBreakBefore(true);
        paragraph->AddTextRun(text);
    }
    SimplePagination pagination(m_document, m_document.GetPaginationDescription(), m_output,
                                nullptr);
    std::vector<std::int32_t> shown;
    while (shown.size() < 10 && pagination.PaginateNextPage()) {
        shown.push_back(pagination.GetContext().m_page_number);
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
}

// Two balanced columns hand the rest of their second page to a continuous section; the next
// sections start new pages, one numbered from 10 in its own number format and one going on from
// it. The pagination enters each section as the placement moves on to it, so that the numbering
// format and the other settings of the section in hand are those of that section.
TEST_F(FlowDocumentPaginationTest, EachSectionIsEnteredAsThePlacementMovesOnToIt) {
    // Gives the section with its page, break type, first page number and number format and
    // `lines` one-line paragraphs.
    auto fill = [this](DocumentSection& section, std::int32_t break_type, std::int32_t first_number,
                       std::uint8_t format, std::int32_t lines) -> const DocumentSection& {
        section.SetPageBreakType(break_type);
        iSectionDescription& description =
            m_document.GetPaginationDescription().SectionDescriptionFor(&section);
        description.SetPageSize(200, 200);
        description.SetMargins(20, 20, 20, 20);
        description.SetPageNumberFormat(format);
        if (first_number != 0) {
            description.SetFirstPageNumber(first_number);
        }
        for (std::int32_t i = 0; i < lines; ++i) {
            Paragraph("w");
        }
        return section;
    };
    // Thirteen lines a column: 26 on the first page, then seven and seven, and the continuous
    // section's first six lines below them.
    DocumentSection& first = m_document.GetCurrentSection();
    first.AddPercentageColumn(50, false, 10);
    first.AddPercentageColumn(50, false, 0);
    const DocumentSection& columns = fill(first, 1, 0, 0, 40);
    const DocumentSection& continuous = fill(m_document.AddSection(), 4, 0, 0, 20);
    const DocumentSection& restarted = fill(m_document.AddSection(), 1, 10, 3, 3);
    const DocumentSection& continued = fill(m_document.AddSection(), 1, 0, 0, 3);

    SimplePagination pagination(m_document, m_document.GetPaginationDescription(), m_output,
                                nullptr);
    const PaginationContext& context = pagination.GetContext();
    std::vector<std::int32_t> shown;
    std::vector<const DocumentSection*> entered;
    std::vector<std::uint8_t> formats;
    while (shown.size() < 10 && pagination.PaginateNextPage()) {
        shown.push_back(context.m_page_number);
        entered.push_back(context.m_current_section);
        formats.push_back(context.m_section_description.GetPageNumberFormat());
    }
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 2, 3, 4, 10, 11}));
    // A page that ends its section enters the next one.
    EXPECT_EQ(entered, (std::vector<const DocumentSection*>{&columns, &continuous, &continuous,
                                                            &restarted, &continued, &continued}));
    EXPECT_EQ(formats, (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0}));
}

TEST_F(FlowDocumentPaginationTest, ADocumentWithoutASectionPaginatesToNoPage) {
    m_document.GetCurrentSection().SetFlags(iContentElement::kHidden);
    EXPECT_TRUE(m_document.Paginate(m_document.GetPaginationDescription(), m_output, nullptr));
    EXPECT_EQ((Calls{"BeginDocument", "EndDocument"}), m_output.Take());
}

TEST_F(FlowDocumentPaginationTest, ACancelledRunStopsAfterThePageInHand) {
    Sections(3);
    LayoutProgress progress;
    progress.Cancel();
    EXPECT_TRUE(m_document.Paginate(m_document.GetPaginationDescription(), m_output, &progress));
    EXPECT_EQ(1, Count("EndPage"));
    // The run did not finish, but the output gets a whole document of the page it made.
    EXPECT_EQ(1, Count("EndDocument"));
    EXPECT_EQ("EndDocument", m_output.GetCalls().back());
}

TEST_F(FlowDocumentPaginationTest, AnElementLaidOutAloneTakesTheBoxOfItsLines) {
    // "aaaa bbbb cccc dddd": 19 characters.
    SimpleParagraph* paragraph = Paragraph("aaaa bbbb cccc dddd");
    const IntBox wide = m_document.LayOutElementAlone(*paragraph, 100 * kCharacter, 100 * kLine);
    // About the paragraph's origin, its first baseline: ascent 0.8 em above it.
    EXPECT_EQ(0, wide.x);
    EXPECT_EQ(-FakeFace::kAscent * kLine / FakeFace::kUnitsPerEm, wide.y);
    EXPECT_EQ(19 * kCharacter, wide.width);
    EXPECT_EQ(kLine, wide.height);
    // Two words a line in a room of 11 characters.
    const IntBox narrow = m_document.LayOutElementAlone(*paragraph, 11 * kCharacter, 100 * kLine);
    EXPECT_EQ(2 * kLine, narrow.height);
    EXPECT_LE(narrow.width, 11 * kCharacter);
    // Nothing reached an output.
    EXPECT_TRUE(m_output.GetCalls().empty());
}

TEST_F(FlowDocumentPaginationTest, MeasuringUsesTheGivenContextUntilItIsTakenBack) {
    PaginationContext& own = m_document.GetMeasuringContext();
    Sections(1);
    const std::unique_ptr<SimplePagination> pagination =
        m_document.CreatePagination(m_document.GetPaginationDescription(), m_output, nullptr, {});
    m_document.SetPaginationContext(&pagination->GetContext());
    EXPECT_EQ(&pagination->GetContext(), &m_document.GetMeasuringContext());
    SimpleTextStyle style;
    style.SetFontFace("Arial");
    style.SetFontSize(12);
    EXPECT_EQ(5 * kCharacter, m_document.MeasureText("hello", style).m_width);
    m_document.SetPaginationContext(nullptr);
    EXPECT_EQ(&own, &m_document.GetMeasuringContext());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
