// The layout-time section: balanced column heights, page numbers, the page-by-page placement of
// a body in columns with headers and footers, the hand-over to a continuous section, and the
// choice of headers, footers and page borders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/Private/FootnoteBodies.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Pagination/Private/SectionHeadersFooters.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;

// 12 pt lines of the fake face: glyphs of 240 units, lines of 480.
constexpr std::int32_t kGlyph = 240;
constexpr std::int32_t kLine = 480;

TEST(BalancedColumnHeight, TheGreedyFillGrowsByTheSmallestExcess) {
    struct Case {
        const char* m_name;
        std::int32_t m_height;
        std::vector<std::int32_t> m_breaks;
        std::int32_t m_columns;
        std::int32_t m_expected;
    };
    const Case cases[] = {
        {"three equal pieces in two columns", 900, {300, 600}, 2, 600},
        {"no break positions", 900, {}, 2, 0},
        {"unsorted and repeated breaks", 900, {600, 300, 300}, 2, 600},
        {"the even share is enough", 600, {300}, 2, 300},
        {"a tall piece sets the least height", 1000, {800}, 2, 800},
        {"more columns than pieces", 400, {100, 200, 300}, 8, 100},
        {"a break at the end adds no piece", 500, {250, 500}, 2, 250},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BalancedColumnHeight(c.m_height, c.m_breaks, c.m_columns), c.m_expected)
            << c.m_name;
    }
}

// Content that cannot be split and wraps to its column: `area` square units as tall as the area
// over the room's width. It is placed where it fits the room left above the pagination's
// reserve, or where the placement forces the first element of the area in.
class WrappingBlock final : public iMutableElement {
public:
    WrappingBlock(ObjectPool& pool, PlacementContext& context, std::int64_t area,
                  iConstElement* previous = nullptr)
        : iMutableElement(pool, context, previous), m_area(area) {}

    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override {
        return MakeElementIn<WrappingBlock>(*GetPool()->GetManager(), context, m_area, previous);
    }
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override {
        const std::int32_t width = std::max(context.m_bounds.At(context.m_secondary_direction), 1);
        const std::int32_t height = static_cast<std::int32_t>(m_area / width);
        const std::int32_t room = context.m_bounds.At(context.m_primary_direction) -
                                  context.GetPaginationContext().m_primary_reserve;
        box.m_last_element = this;
        if (height > room &&
            !context.CheckState(context.m_primary_direction, PlacementContext::kForceFirst)) {
            box.SetCannotPlace(0, height - room);
            box.m_next_element = this;
            return box;
        }
        box.Block().m_extents = PaddingX4(0, 0, width, height);
        box.m_next_element = Next();
        return box;
    }

private:
    std::int64_t m_area;
};

class WrappingLeaf final : public iContentElement {
public:
    WrappingLeaf(iContentNodeBase& parent, ObjectPoolManager& manager, std::int64_t area)
        : iContentElement(&parent), m_manager(&manager), m_area(area) {}

    iMutableElement* AsMutable(iMutableElement* previous, PlacementContext* context) override {
        if (context == nullptr) {
            return nullptr;
        }
        WrappingBlock* made = MakeElementIn<WrappingBlock>(*m_manager, *context, m_area, previous);
        made->SetSibling(Next());
        return made;
    }
    void SerializeProperties(iTreeSerializer&, std::uint32_t) const override {}
    iContentElement* CloneInto(iContentNode&, std::uint32_t, ChildPosition) const override {
        return nullptr;
    }

private:
    ObjectPoolManager* m_manager;
    std::int64_t m_area;
};

// A document whose only font is the fake face, with a body section of a small page (200 x 200
// points, margins of 20 points, header and footer margins of 10 points).
class SectionPlacementTest : public ::testing::Test {
protected:
    SectionPlacementTest() {
        TestFixtures::WithoutBuiltInFonts(m_document);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false,
                                              TestFixtures::FakeFace::Bytes());
        Describe(m_document.GetCurrentSection());
    }

    void Describe(const DocumentSection& section) {
        iSectionDescription& description =
            m_document.GetPaginationDescription().SectionDescriptionFor(&section);
        description.SetPageSize(200, 200);
        description.SetMargins(20, 20, 20, 20);
        description.SetHeaderMargin(10);
        description.SetFooterMargin(10);
    }
    PlacementContext& Context() { return m_setup.m_context; }
    PaginationContext& Pagination() { return m_setup.m_pagination; }
    // A paragraph of `text` in 12 pt of the fake face at the end of `node`.
    static SimpleParagraph* Paragraph(SimpleFlowDocument& document, iContentNode& node,
                                      StringRef text) {
        SimpleParagraph* paragraph = node.InsertParagraph(
            document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("Fake Face");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(text);
        return paragraph;
    }
    // A header (role 1) or footer (role 2) of the page kind holding one line of `text`.
    void HeaderFooter(DocumentSection& section, std::int32_t role, std::int32_t kind,
                      StringRef text) {
        DocumentSection* part = section.GetOrAddHeaderFooter(role, kind);
        ASSERT_NE(part, nullptr);
        Paragraph(m_document, *part, text);
    }
    // A footnote reference at the end of `node` whose mark counts its placements in `placed`
    // and whose note holds `lines` one-line paragraphs.
    SimpleReference* Footnote(iContentNode& node, std::int32_t lines, std::int32_t* placed) {
        SimpleReference* reference = node.AddReference(1, ChildPosition::AtEnd());
        reference->Create<TestFixtures::FakeLeaf>(
            ChildPosition::AtEnd(), m_marks,
            [placed](TestFixtures::CountingElement& e, ResultBox& box) {
                ++*placed;
                box.m_last_element = &e;
                box.m_flags = ResultBox::kPassedOver;
                box.m_next_element = e.Next();
            });
        for (std::int32_t i = 0; i < lines; ++i) {
            Paragraph(m_document, reference->GetTarget(), "note");
        }
        return reference;
    }
    // Twenty one-line paragraphs at the end of `section`, with references on lines 2, 5, 8 and
    // 11, each to a note of one line, whose marks count their placements in `placed`.
    void TwentyLinesWithFourNotes(DocumentSection& section, std::int32_t* placed) {
        for (int i = 1; i <= 20; ++i) {
            Paragraph(m_document, section, "w");
            if (i % 3 == 2 && i < 12) {
                Footnote(section, 1, placed);
            }
        }
    }
    MutableSection* Make(DocumentSection& section) {
        Pagination().BeginSection(section);
        iMutableElement* made = section.AsMutable(nullptr, &Context());
        return made != nullptr ? made->As<MutableSection>() : nullptr;
    }
    // Places the section's current page after `finished` pages, with its header and footer;
    // gives the page's calls and leaves the result in the box.
    RecordingContentHandler::Calls PlacePage(MutableSection& section, std::int32_t finished,
                                             ResultBox& box) {
        Pagination().GetPaginationState().m_last_page = finished;
        Pagination().m_page_number = finished + 1;
        Pagination().GetCounters() = RunningCounters{};
        PlaceHeaderAndFooter(section, Context(), m_output);
        box.SetPreMove(0, 0);
        section.PlaceSection(Context(), box);
        box.FinalizeContent(false);
        return m_output.Take();
    }
    // The glyph runs of `glyphs` glyphs.
    static std::int32_t Runs(const RecordingContentHandler::Calls& calls, std::int32_t glyphs) {
        const std::string count = " " + std::to_string(glyphs) + " (";
        return static_cast<std::int32_t>(
            std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
                return call.rfind("AddGlyphs", 0) == 0 && call.find(count) != std::string::npos;
            }));
    }
    static std::int32_t Count(const RecordingContentHandler::Calls& calls,
                              const std::string& text) {
        return static_cast<std::int32_t>(std::count_if(
            calls.begin(), calls.end(),
            [&](const std::string& call) { return call.find(text) != std::string::npos; }));
    }

    SimpleFlowDocument m_document;
    TestFixtures::PlacementSetUp m_setup{&m_document};
    SpecificObjectPoolManager<TestFixtures::CountingElement> m_marks;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

TEST_F(SectionPlacementTest, TwoColumnsWithHeaderAndFooterFillThreePages) {
    DocumentSection& section = m_document.GetCurrentSection();
    section.AddPercentageColumn(50, false, 10);
    section.AddPercentageColumn(50, false, 0);
    for (int i = 0; i < 60; ++i) {
        Paragraph(m_document, section, "w");
    }
    HeaderFooter(section, 1, 3, "odd");
    HeaderFooter(section, 1, 2, "even");
    HeaderFooter(section, 2, 3, "f");
    HeaderFooter(section, 2, 2, "f");
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->GetColumns().size(), 2u);

    std::vector<std::int32_t> lines;
    for (std::int32_t page = 0; page < 5; ++page) {
        ResultBox box(m_stream);
        const RecordingContentHandler::Calls calls = PlacePage(*body, page, box);
        // Header and footer take one line each.
        EXPECT_EQ(body->m_header_extent, 400 + kLine - 800) << page;
        EXPECT_EQ(body->m_footer_extent, 400 + kLine - 800) << page;
        lines.push_back(Count(calls, "{{NextLine}}") - 2);
        EXPECT_EQ(box.m_last_element, body);
        if (box.m_next_element != body) {
            EXPECT_EQ(box.m_next_element, nullptr);
            break;
        }
        // A full page reaches into the second column: 20 pt margin, a column of 75 pt and 10 pt
        // between the columns, then a glyph.
        EXPECT_EQ(box.Block().m_extents.m_right, 800 + 3000 + 400 + kGlyph) << page;
    }
    // Thirteen lines a column: (200 - 40) pt less the header and footer extents.
    EXPECT_EQ(lines, (std::vector<std::int32_t>{26, 26, 8}));
    EXPECT_EQ(body->m_pages_placed, 2);
}

TEST_F(SectionPlacementTest, TwoColumnsWithHeaderFooterAndFootnotesFillThreePages) {
    m_document.EnterLayoutMode1();
    DocumentSection& section = m_document.GetCurrentSection();
    section.AddPercentageColumn(50, false, 10);
    section.AddPercentageColumn(50, false, 0);
    std::int32_t marks = 0;
    for (int i = 0; i < 56; ++i) {
        Paragraph(m_document, section, "w");
        if (i == 4 || i == 30) {
            Footnote(section, 1, &marks);
        }
    }
    HeaderFooter(section, 1, 3, "odd");
    HeaderFooter(section, 1, 2, "ev");
    HeaderFooter(section, 2, 3, "f");
    HeaderFooter(section, 2, 2, "f");
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);

    std::vector<std::int32_t> lines;
    std::int32_t notes = 0;
    for (std::int32_t page = 0; page < 5; ++page) {
        ResultBox box(m_stream);
        const RecordingContentHandler::Calls calls = PlacePage(*body, page, box);
        // Each line of text is one glyph; the notes are four.
        notes += Runs(calls, 4);
        lines.push_back(Count(calls, "{{NextLine}}") - 2);
        if (box.m_next_element != body) {
            break;
        }
    }
    ASSERT_EQ(lines.size(), 3u);
    // Each note sits in the column of its reference, and the column keeps a line for it.
    EXPECT_EQ(notes, 2);
    EXPECT_EQ(lines[0], 26);
    EXPECT_EQ(lines[1], 26);
    EXPECT_EQ(lines[0] + lines[1] + lines[2], 56 + 2);
    EXPECT_EQ(body->m_footnote_continuation, nullptr);
}

TEST_F(SectionPlacementTest, FootnotesThatDoNotFitAreReservedAndTheColumnPlacedAgain) {
    m_document.EnterLayoutMode1();
    DocumentSection& section = m_document.GetCurrentSection();
    std::int32_t marks = 0;
    for (int i = 0; i < 13; ++i) {
        Paragraph(m_document, section, "w");
    }
    Footnote(section, 1, &marks);
    Paragraph(m_document, section, "w");
    std::int32_t unreferenced = 0;
    DocumentSection& second = m_document.AddSection();
    Describe(second);
    Paragraph(m_document, second, "w");
    second.Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), m_marks,
        [&unreferenced](TestFixtures::CountingElement& e, ResultBox& box) {
            ++unreferenced;
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        });
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);

    // Thirteen lines fill the column, so the note does not fit below them: the column is placed
    // again with a line kept, which leaves the reference out, then whole with the note split
    // below the thirteen lines, where not a line of it starts. The column gives up its last
    // line instead, and the reference goes on with its note to the next page.
    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    EXPECT_EQ(Count(calls, "{{NextLine}}"), 12);
    EXPECT_EQ(Runs(calls, 4), 0);
    ResultBox next(m_stream);
    const RecordingContentHandler::Calls second_page = PlacePage(*body, 1, next);
    EXPECT_EQ(Runs(second_page, 4), 1);
    EXPECT_EQ(Runs(second_page, 1), 2);
    EXPECT_GE(marks, 2);
    EXPECT_EQ(body->m_footnote_continuation, nullptr);

    // A column without references is placed once.
    MutableSection* other =
        next.m_next_element != nullptr
            ? const_cast<iConstElement*>(next.m_next_element)->TryMutable()->As<MutableSection>()
            : nullptr;
    ASSERT_NE(other, nullptr);
    ResultBox last(m_stream);
    PlacePage(*other, 2, last);
    EXPECT_EQ(unreferenced, 1);
}

TEST_F(SectionPlacementTest, NotesThatCannotAllStartBelowAFullColumnTakeTheRoomTheyNeed) {
    // Twenty lines with references on lines 2, 5, 8 and 11, each to a note of one line. The
    // column holds thirteen lines: the four notes do not fit below them, a column that keeps
    // four lines free holds only three references, and below the full column not even the
    // first note starts. The column gives up the lines its notes need instead of having them
    // drawn over its last lines.
    m_document.EnterLayoutMode1();
    DocumentSection& section = m_document.GetCurrentSection();
    std::int32_t marks = 0;
    TwentyLinesWithFourNotes(section, &marks);
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    const std::int32_t lines = Runs(calls, 1);
    const std::int32_t notes = Runs(calls, 4);
    // The page holds its lines and notes, and the note of every reference on it.
    EXPECT_LE(lines + notes, 13);
    EXPECT_EQ(lines, 9);
    EXPECT_EQ(notes, 3);
    EXPECT_EQ(Pagination().m_note_counter, 3);
    EXPECT_EQ(body->m_footnote_continuation, nullptr);
    ResultBox next(m_stream);
    const RecordingContentHandler::Calls rest = PlacePage(*body, 1, next);
    EXPECT_EQ(Runs(rest, 1), 20 - lines);
    EXPECT_EQ(Runs(rest, 4), 1);
}

TEST_F(SectionPlacementTest, TheNoteLimitOfALaterColumnCountsFromThePagesFirstNote) {
    // Two columns of thirteen lines. The first holds a note of its own; the second, lines with
    // references on its lines 2, 5, 8 and 11, whose notes cannot all start below it. The limit
    // its retries set is a note number of the page: read as a count of the column's own notes it
    // is never reached, and the column went round its retries until the last.
    m_document.EnterLayoutMode1();
    DocumentSection& section = m_document.GetCurrentSection();
    section.AddPercentageColumn(50, false, 10);
    section.AddPercentageColumn(50, false, 0);
    std::int32_t first = 0;
    std::int32_t later = 0;
    Paragraph(m_document, section, "w");
    Footnote(section, 1, &first);
    for (int i = 2; i <= 12; ++i) {
        Paragraph(m_document, section, "w");
    }
    TwentyLinesWithFourNotes(section, &later);
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    const std::int32_t lines = Runs(calls, 1);
    const std::int32_t notes = Runs(calls, 4);
    EXPECT_LE(lines + notes, 2 * 13);
    EXPECT_EQ(notes, Pagination().m_note_counter);
    // Each pass of the second column places its references once: a few passes, not the last.
    EXPECT_LT(later, 4 * 12);
}

TEST_F(SectionPlacementTest, FootnoteBodiesFollowTheLeadingChainAndStartWithTheirNumber) {
    DocumentSection& section = m_document.GetCurrentSection();
    // The leading element's chain: an empty element before a paragraph of another group.
    SimpleGroup& before = m_document.SpecialFootnoteContent(1);
    SimpleParagraph* carried = Paragraph(m_document, before, "w");
    std::int32_t marks = 0;
    SimpleReference* first = Footnote(section, 2, &marks);
    // The second note starts with a leaf that sees the number current before its paragraph.
    SimpleReference* second = section.AddReference(1, ChildPosition::AtEnd());
    std::int32_t seen = -1;
    PaginationContext& pc = Pagination();
    second->GetTarget().Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), m_marks,
        [&seen, &pc](TestFixtures::CountingElement& e, ResultBox& box) {
            seen = pc.m_note_counter;
            box.m_last_element = &e;
            box.m_flags = ResultBox::kPassedOver;
            box.m_next_element = e.Next();
        });
    Paragraph(m_document, second->GetTarget(), "note");

    iMutableElement* leading = NullElement::Make(Context(), nullptr, carried);
    iMutableElement* head = nullptr;
    iMutableElement* tail = nullptr;
    AppendFootnoteBodies(Context(), leading, {{first, 7}, {second, 9}}, head, tail);
    ASSERT_EQ(head, leading);
    std::vector<bool> paragraphs;
    const iConstElement* last = nullptr;
    for (const iConstElement* e = head; e != nullptr; e = e->Next()) {
        paragraphs.push_back(e->AsConst<MutableParagraph>() != nullptr);
        last = e;
    }
    // Empty element, carried paragraph, the two paragraphs of note 7, the leaf and the
    // paragraph of note 9.
    EXPECT_EQ(paragraphs, (std::vector<bool>{false, true, true, true, false, true}));
    EXPECT_EQ(last, tail);

    Context().m_bounds = PaddingX4(0, 0, 8000, 8000);
    const std::int32_t references = pc.m_reference_count;
    MutableElementGroup* group = Context().GetPools().Make<MutableElementGroup>(
        Context(), MutableElementGroup::Wrapper{}, eSeriesPlacementStart, eSeriesPlacementNextTo,
        head);
    ResultBox box(m_stream);
    box.SetPreMove(0, 0);
    PlaceOrSkip(*group, Context(), box);
    box.FinalizeContent(false);
    // Each body's first paragraph makes its number current, once per note.
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(pc.m_note_counter, 9);
    EXPECT_EQ(pc.m_reference_count, references + 2);
    EXPECT_EQ(Runs(m_output.Take(), 4), 3);
}

TEST_F(SectionPlacementTest, ContinuedAndPlacedNotesLeaveTheNumberingAfterTheReferences) {
    m_document.EnterLayoutMode1();
    DocumentSection& section = m_document.GetCurrentSection();
    std::int32_t marks = 0;
    Paragraph(m_document, section, "w");
    Footnote(section, 1, &marks);
    Paragraph(m_document, section, "w");
    // A note of the previous page that has not started yet: its body sets its number, 1.
    SimpleReference* earlier = Footnote(m_document.SpecialFootnoteContent(1), 1, &marks);
    iMutableElement* head = nullptr;
    iMutableElement* tail = nullptr;
    AppendFootnoteBodies(Context(), nullptr, {{earlier, 1}}, head, tail);
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);
    body->m_footnote_continuation = head;
    Pagination().m_note_counter = 5;

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    // The continued note and the page's own note are placed, and the page's reference took
    // number 6.
    EXPECT_EQ(Runs(calls, 4), 2);
    EXPECT_EQ(Pagination().m_note_counter, 6);
}

TEST_F(SectionPlacementTest, AReferenceOnALineThatGoesOnToTheNextPageCountsThere) {
    // Thirteen lines fill the column; the fourteenth ends in a note's mark and does not stay.
    DocumentSection& section = m_document.GetCurrentSection();
    for (int i = 0; i < 13; ++i) {
        Paragraph(m_document, section, "w");
    }
    SimpleParagraph* last = Paragraph(m_document, section, "w");
    const StyleHandle& style = last->AddTextRun(" ")->GetStyleHandle();
    SimpleReference* reference = last->AddReference(1, ChildPosition::AtEnd());
    reference->InsertTextRun("1", style, ChildPosition::AtEnd());
    Paragraph(m_document, reference->GetTarget(), "note");
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);

    ResultBox box(m_stream);
    PlacePage(*body, 0, box);
    EXPECT_EQ(box.m_next_element, body);
    EXPECT_EQ(Pagination().m_note_counter, 0);
    EXPECT_EQ(Pagination().m_reference_count, 0);
    ResultBox next(m_stream);
    PlacePage(*body, 1, next);
    EXPECT_EQ(Pagination().m_note_counter, 1);
    EXPECT_EQ(Pagination().m_reference_count, 1);
}

TEST_F(SectionPlacementTest, AContinuationTallerThanThePageOverflowsTheColumn) {
    m_document.EnterLayoutMode1();
    DocumentSection& section = m_document.GetCurrentSection();
    Paragraph(m_document, section, "w");
    SimpleGroup& notes = m_document.SpecialFootnoteContent(1);
    for (int i = 0; i < 20; ++i) {
        Paragraph(m_document, notes, "note");
    }
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);
    body->m_footnote_continuation = notes.AsMutable(nullptr, &Context());

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    // The page takes thirteen lines of the notes and no body line; the rest carries on.
    EXPECT_EQ(Runs(calls, 4), 13);
    EXPECT_EQ(Runs(calls, 1), 0);
    EXPECT_EQ(box.m_next_element, body);
    EXPECT_NE(body->m_footnote_continuation, nullptr);
    ResultBox next(m_stream);
    const RecordingContentHandler::Calls rest = PlacePage(*body, 1, next);
    EXPECT_EQ(Runs(rest, 4), 7);
    EXPECT_EQ(Runs(rest, 1), 1);
}

TEST_F(SectionPlacementTest, ASectionBeforeAContinuousOneBalancesAndHandsTheRoomOver) {
    DocumentSection& first = m_document.GetCurrentSection();
    first.AddPercentageColumn(50, false, 10);
    first.AddPercentageColumn(50, false, 0);
    for (int i = 0; i < 10; ++i) {
        Paragraph(m_document, first, "w");
    }
    DocumentSection& second = m_document.AddSection();
    second.SetPageBreakType(MutableSection::kContinuous);
    Describe(second);
    Paragraph(m_document, second, "next");
    MutableSection* body = Make(first);
    ASSERT_NE(body, nullptr);

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    EXPECT_EQ(Count(calls, "{{NextLine}}"), 10);
    // Ten lines in two columns of five.
    EXPECT_EQ(body->m_used_height, 5 * kLine);
    const MutableSection* next =
        box.m_next_element != nullptr ? box.m_next_element->AsConst<MutableSection>() : nullptr;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(&next->GetSection(), &second);
    EXPECT_EQ(next->m_start_offset, 5 * kLine);
    EXPECT_EQ(next->m_margin_override[0], 20);
    EXPECT_EQ(next->m_margin_override[1], 20);
}

TEST_F(SectionPlacementTest, ContentEndingInALaterColumnBalancesFromItsPlacementInOneColumn) {
    // Thirty lines fill 13 + 13 + 4 lines of three columns; balanced, each column takes ten.
    DocumentSection& first = m_document.GetCurrentSection();
    for (int i = 0; i < 3; ++i) {
        first.AddPercentageColumn(33, false, 5);
    }
    for (int i = 0; i < 30; ++i) {
        Paragraph(m_document, first, "w");
    }
    DocumentSection& second = m_document.AddSection();
    second.SetPageBreakType(MutableSection::kContinuous);
    Describe(second);
    Paragraph(m_document, second, "next");
    MutableSection* body = Make(first);
    ASSERT_NE(body, nullptr);

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    EXPECT_EQ(Count(calls, "{{NextLine}}"), 30);
    EXPECT_EQ(body->m_used_height, 10 * kLine);
    const MutableSection* next =
        box.m_next_element != nullptr ? box.m_next_element->AsConst<MutableSection>() : nullptr;
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_start_offset, 10 * kLine);
}

TEST_F(SectionPlacementTest, FootnotesAtTheFootOfBalancedColumnsLeaveTheBalanceToTheBody) {
    m_document.EnterLayoutMode1();
    DocumentSection& first = m_document.GetCurrentSection();
    first.AddPercentageColumn(50, false, 10);
    first.AddPercentageColumn(50, false, 0);
    std::int32_t marks = 0;
    for (int i = 0; i < 16; ++i) {
        Paragraph(m_document, first, "w");
        if (i % 8 == 3) {
            Footnote(first, 1, &marks);
        }
    }
    DocumentSection& second = m_document.AddSection();
    second.SetPageBreakType(MutableSection::kContinuous);
    Describe(second);
    Paragraph(m_document, second, "next");
    MutableSection* body = Make(first);
    ASSERT_NE(body, nullptr);

    // Sixteen lines and their two notes: eight lines a column, each with its note at its foot.
    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    EXPECT_EQ(Count(calls, "{{NextLine}}"), 18);
    EXPECT_EQ(Runs(calls, 4), 2);
    EXPECT_EQ(body->m_used_height, 8 * kLine);
}

TEST_F(SectionPlacementTest, AFloatOfCategoryZeroInTheFirstColumnMakesBalancingPlaceAgain) {
    // Placements of the first column's content with and without a float of category 0 in it.
    auto placements = [this](bool with_float) {
        SimpleFlowDocument& document = m_document;
        DocumentSection& first = document.AddSection();
        first.AddPercentageColumn(50, false, 10);
        first.AddPercentageColumn(50, false, 0);
        Describe(first);
        std::int32_t placed = 0;
        first.Create<TestFixtures::FakeLeaf>(
            ChildPosition::AtEnd(), m_marks,
            [&placed](TestFixtures::CountingElement& e, ResultBox& box) {
                ++placed;
                box.m_last_element = &e;
                box.m_flags = ResultBox::kPassedOver;
                box.m_next_element = e.Next();
            });
        for (int i = 0; i < 10; ++i) {
            Paragraph(document, first, "w");
        }
        DocumentSection& second = document.AddSection();
        second.SetPageBreakType(MutableSection::kContinuous);
        Describe(second);
        Paragraph(document, second, "next");
        MutableSection* body = Make(first);
        EXPECT_NE(body, nullptr);
        FloatManager& floats = Pagination().GetPageLayoutContext();
        floats.BeginPage(8000, 8000);
        if (with_float) {
            // Far below the text, inside the area the first column's content takes.
            FloatStateSnapshot header;
            header.m_lists[0].push_back(FloatRect{800 + 2000, 800 + 4 * kLine, 200, 100});
            floats.RestoreFloatState(&header, nullptr);
            floats.RebuildForPage();
        }
        ResultBox box(m_stream);
        PlacePage(*body, 0, box);
        EXPECT_EQ(body->m_used_height, 5 * kLine) << with_float;
        return placed;
    };
    const std::int32_t plain = placements(false);
    EXPECT_EQ(placements(true), plain + 1);
}

// A column of balanced columns limited to the target height still takes its first element when
// that element is taller there than the target: content that wraps taller in a narrow column
// than in the widest one, where the target was measured, stays at the top of the narrow column
// and the columns grow from there, instead of going to the last column whole.
TEST_F(SectionPlacementTest, ALimitedBalancedColumnStillTakesItsFirstElement) {
    DocumentSection& first = m_document.GetCurrentSection();
    first.AddPercentageColumn(30, false, 0);
    first.AddPercentageColumn(70, false, 0);
    SpecificObjectPoolManager<WrappingBlock> blocks;
    // 4000 units high in the narrow column, 1714 in the wide one.
    first.Create<WrappingLeaf>(ChildPosition::AtEnd(), blocks, std::int64_t{4000} * 1920);
    for (int i = 0; i < 10; ++i) {
        Paragraph(m_document, first, "w");
    }
    DocumentSection& second = m_document.AddSection();
    second.SetPageBreakType(MutableSection::kContinuous);
    Describe(second);
    Paragraph(m_document, second, "next");
    MutableSection* body = Make(first);
    ASSERT_NE(body, nullptr);

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    EXPECT_EQ(Count(calls, "{{NextLine}}"), 10);
    // The block and one line in the narrow column, nine lines in the wide one; moved whole to the
    // wide column, the block would come back to the narrow one with three lines below it.
    EXPECT_EQ(body->m_used_height, 4000 + kLine);
}

TEST_F(SectionPlacementTest, ANextColumnSectionBalancesOnlyFromTheFirstColumn) {
    struct Case {
        std::uint32_t m_start_column;
        std::int32_t m_used_height;
    };
    // From column 0 the ten lines balance into two columns of five; from column 1 they all go
    // into the last column.
    const Case cases[] = {{0, 5 * kLine}, {1, 10 * kLine}};
    DocumentSection& first = m_document.GetCurrentSection();
    first.SetPageBreakType(MutableSection::kNextColumn);
    first.AddPercentageColumn(50, false, 10);
    first.AddPercentageColumn(50, false, 0);
    for (int i = 0; i < 10; ++i) {
        Paragraph(m_document, first, "w");
    }
    DocumentSection& second = m_document.AddSection();
    second.SetPageBreakType(MutableSection::kContinuous);
    Describe(second);
    for (const Case& c : cases) {
        MutableSection* body = Make(first);
        ASSERT_NE(body, nullptr);
        body->m_current_column = c.m_start_column;
        ResultBox box(m_stream);
        PlacePage(*body, 0, box);
        EXPECT_EQ(body->m_used_height, c.m_used_height) << c.m_start_column;
    }
}

TEST_F(SectionPlacementTest, MirroredMarginsChangePlacesAfterAnEvenNumberOfPages) {
    m_document.GetPaginationDescription()
        .SectionDescriptionFor(&m_document.GetCurrentSection())
        .SetMargins(10, 20, 30, 20);
    m_document.GetPaginationOptions().SetMirrorMargins(true);
    DocumentSection& section = m_document.GetCurrentSection();
    for (int i = 0; i < 20; ++i) {
        Paragraph(m_document, section, "w");
    }
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);
    // The column's reference rectangle starts at the left margin of the page as placed.
    ResultBox first(m_stream);
    PlacePage(*body, 0, first);
    EXPECT_EQ(Pagination().RefPosition(5).x, 1200);
    ResultBox second(m_stream);
    PlacePage(*body, 1, second);
    EXPECT_EQ(Pagination().RefPosition(5).x, 400);
    // The description keeps its own margins.
    EXPECT_EQ(body->GetDescription().GetLeftMargin(), 10);
}

// The body's area with header and footer starts at the header's page margin (10 pt) once the
// page has a header, else at the body's own top margin, and without a footer it ends at the
// body's bottom margin. It is relative to the body's column, which starts below the header.
TEST_F(SectionPlacementTest, TheBodysAreaWithHeaderAndFooterStartsAtTheHeadersMargin) {
    DocumentSection& section = m_document.GetCurrentSection();
    Paragraph(m_document, section, "w");
    // The last area of the page, the body's: it is placed after the header.
    const auto body_area = [&] {
        MutableSection* body = Make(section);
        EXPECT_NE(body, nullptr);
        if (body == nullptr) {
            return std::string();
        }
        ResultBox box(m_stream);
        const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
        const auto area = std::find_if(calls.rbegin(), calls.rend(), [](const std::string& call) {
            return call.rfind("MarkRefPosition 4 ", 0) == 0;
        });
        return area != calls.rend() ? *area : std::string();
    };
    EXPECT_EQ(body_area(), "MarkRefPosition 4 0 0 6400 6400");
    // With the header the column starts 400 + 480 down: the area starts 400 - 880 from it and
    // is 8000 - 400 - 800 high.
    HeaderFooter(section, 1, 3, "h");
    EXPECT_EQ(body_area(), "MarkRefPosition 4 0 -480 6400 6800");
}

TEST_F(SectionPlacementTest, OneColumnNeverBalancesAndMarginOverridesLastOnePage) {
    DocumentSection& first = m_document.GetCurrentSection();
    for (int i = 0; i < 40; ++i) {
        Paragraph(m_document, first, "w");
    }
    DocumentSection& second = m_document.AddSection();
    second.SetPageBreakType(MutableSection::kContinuous);
    Describe(second);
    MutableSection* body = Make(first);
    ASSERT_NE(body, nullptr);
    body->m_margin_override[0] = 40;

    ResultBox box(m_stream);
    const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
    // (200 - 40 - 20) pt of body: eleven lines and a bit.
    EXPECT_EQ(Count(calls, "{{NextLine}}"), 11);
    EXPECT_EQ(box.m_next_element, body);
    EXPECT_EQ(body->m_margin_override[0], -1);
    EXPECT_EQ(body->GetDescription().GetTopMargin(), 20);
    // Then (200 - 40) pt: thirteen lines.
    for (std::int32_t page = 1; page < 3; ++page) {
        ResultBox next(m_stream);
        EXPECT_EQ(Count(PlacePage(*body, page, next), "{{NextLine}}"), 13);
        EXPECT_EQ(next.m_next_element, body);
    }
    // The rest in the column, not balanced.
    ResultBox last(m_stream);
    EXPECT_EQ(Count(PlacePage(*body, 3, last), "{{NextLine}}"), 3);
    EXPECT_EQ(body->m_used_height, 3 * kLine);
}

// A float carried from the page before that places nothing leaves the column empty, so the
// body's first line is still placed first whatever its height; a float that takes room ends it.
TEST_F(SectionPlacementTest, ACarriedFloatThatPlacesNothingLeavesTheBodyForcedFirst) {
    DocumentSection& section = m_document.GetCurrentSection();
    // A line of 400 pt in a column of 160 pt.
    Paragraph(m_document, section, "w")->GetStyle().SetFontSize(200);
    for (const bool float_places : {false, true}) {
        SCOPED_TRACE(float_places ? "the float takes room" : "the float places nothing");
        MutableSection* body = Make(section);
        ASSERT_NE(body, nullptr);
        body->m_carried_float = TestFixtures::CountingElement::Make(
            m_marks, Context(), nullptr,
            [float_places](TestFixtures::CountingElement& e, ResultBox& box) {
                box.m_last_element = &e;
                box.m_next_element = nullptr;
                if (float_places) {
                    box.Block().m_extents = PaddingX4(0, 0, 400, 400);
                } else {
                    box.m_flags |= ResultBox::kCannotPlace;
                }
            });
        // As the page gives it: the first element of the page is placed whatever its size.
        Context().m_axis_state[0] |= PlacementContext::kForceFirst;
        Context().m_axis_state[1] |= PlacementContext::kForceFirst;
        ResultBox box(m_stream);
        const RecordingContentHandler::Calls calls = PlacePage(*body, 0, box);
        EXPECT_EQ(Runs(calls, 1), float_places ? 0 : 1);
    }
}

TEST_F(SectionPlacementTest, ANewSectionContinuesTheDisplayedNumbering) {
    struct Case {
        const char* m_name;
        std::int32_t m_first_page_number;
        std::int32_t m_expected_number;
    };
    const Case cases[] = {
        {"no first page number", SimpleSectionDescription::kFirstPageNumberNotSet, 11},
        {"a first page number", 3, 3},
    };
    for (const Case& c : cases) {
        DocumentSection& section = m_document.GetCurrentSection();
        m_document.GetPaginationDescription().SectionDescriptionFor(&section).SetFirstPageNumber(
            c.m_first_page_number);
        Pagination().GetPaginationState().m_last_page = 4;
        Pagination().m_section_page.m_last_displayed_page = 10;
        MutableSection* body = Make(section);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->CurrentPageIndex(), 5) << c.m_name;
        EXPECT_EQ(body->CurrentPageNumber(), c.m_expected_number) << c.m_name;
    }
}

TEST_F(SectionPlacementTest, HeadersFollowTheFirstPageAndTheParityOfTheNumber) {
    DocumentSection& section = m_document.GetCurrentSection();
    HeaderFooter(section, 1, 1, "first");
    HeaderFooter(section, 1, 2, "even");
    HeaderFooter(section, 1, 3, "odd");
    const DocumentSection* first = section.GetHeaderFooter(1, 1);
    const DocumentSection* even = section.GetHeaderFooter(1, 2);
    const DocumentSection* odd = section.GetHeaderFooter(1, 3);
    struct Case {
        std::int32_t m_mode;
        std::int32_t m_number;
        bool m_first_page;
        const DocumentSection* m_expected;
    };
    const Case cases[] = {
        {0, 5, true, first},  {0, 5, false, odd}, {0, 4, false, even},
        {2, 1, false, first}, {2, 3, true, odd},  {2, 2, true, even},
    };
    for (const Case& c : cases) {
        c.m_mode == 2 ? m_document.EnterLayoutMode2() : m_document.LeaveLayoutMode2();
        EXPECT_EQ(HeaderForPage(section, Context(), c.m_number, c.m_first_page), c.m_expected)
            << c.m_mode << " " << c.m_number << " " << c.m_first_page;
        EXPECT_EQ(FooterForPage(section, Context(), c.m_number, c.m_first_page), nullptr);
    }
    // Without a first-page header the first page takes the odd or even one.
    section.ResetHeaderFooter(1, 1);
    m_document.LeaveLayoutMode2();
    EXPECT_EQ(HeaderForPage(section, Context(), 2, true), even);
}

TEST_F(SectionPlacementTest, AHeaderBelowTheBodyOrAFreeOneTakesNoRoom) {
    DocumentSection& section = m_document.GetCurrentSection();
    HeaderFooter(section, 1, 3, "odd");
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);
    PlaceHeaderAndFooter(*body, Context(), m_output);
    EXPECT_EQ(body->m_header_extent, 400 + kLine - 800);
    // The room above the header, which floats of the header area read.
    EXPECT_EQ(Pagination().m_header_room, 800 - 400);
    EXPECT_EQ(Count(m_output.Take(), "{{NextLine}}"), 1);

    // A header margin of the whole body height leaves the header out, except in mode 2.
    iSectionDescription& description =
        m_document.GetPaginationDescription().SectionDescriptionFor(&section);
    description.SetHeaderMargin(160);
    body = Make(section);
    PlaceHeaderAndFooter(*body, Context(), m_output);
    EXPECT_EQ(body->m_header_top, 800);
    EXPECT_EQ(body->m_header_extent, 0);
    EXPECT_EQ(Count(m_output.Take(), "{{NextLine}}"), 0);
    m_document.EnterLayoutMode2();
    PlaceHeaderAndFooter(*body, Context(), m_output);
    EXPECT_EQ(body->m_header_top, 6400);
    m_output.Take();
    m_document.LeaveLayoutMode2();

    // A free header is placed and takes no room.
    description.SetHeaderMargin(10);
    m_document.GetPaginationDescription()
        .SectionDescriptionFor(section.GetHeaderFooter(1, 3))
        .SetFlag(1);
    body = Make(section);
    PlaceHeaderAndFooter(*body, Context(), m_output);
    EXPECT_EQ(body->m_header_extent, 0);
    EXPECT_EQ(Count(m_output.Take(), "{{NextLine}}"), 1);
}

TEST_F(SectionPlacementTest, PageBordersFollowTheirRule) {
    DocumentSection& section = m_document.GetCurrentSection();
    section.GetOrCreateBorders();
    MutableSection* body = Make(section);
    ASSERT_NE(body, nullptr);
    struct Case {
        std::int32_t m_rule;
        std::int32_t m_pages_placed;
        bool m_expected;
    };
    // The section's first page has index 1.
    const Case cases[] = {
        {1, 0, true}, {1, 1, false}, {2, 0, false}, {2, 3, true},
        {3, 0, true}, {3, 2, true},  {0, 0, false}, {7, 0, false},
    };
    for (const Case& c : cases) {
        section.SetBorderRule(c.m_rule);
        body->m_pages_placed = c.m_pages_placed;
        EXPECT_EQ(ShowsPageBorder(*body, Context()), c.m_expected)
            << c.m_rule << " " << c.m_pages_placed;
    }
    // Measured against the whole page area, a border is drawn once per pagination: the
    // section's box holds it as floating content, drawn in the float layer above all others.
    section.SetBorderRule(3);
    section.SetBorderArea(3);
    body->m_pages_placed = 0;
    Paragraph(m_document, section, "w");
    EXPECT_TRUE(ShowsPageBorder(*body, Context()));
    FloatManager& floats = Pagination().GetPageLayoutContext();
    std::size_t drawn_calls = 0;
    for (std::int32_t page = 0; page < 2; ++page) {
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        body->PlaceSection(Context(), box);
        box.Block().PlaceFloatingContent(Context());
        box.FinalizeContent(false);
        RecordingContentHandler drawn;
        drawn.AddElements(floats.CurrentFloatBuffer().GetRecording().SavedStream(false));
        const RecordingContentHandler::Calls calls = drawn.Take();
        if (page == 0) {
            ASSERT_FALSE(calls.empty());
            // The border is a run of its own, in the top layer.
            EXPECT_EQ(calls.front(), "PushTransform \"DLT\" 1 0 0 1 0 0");
            EXPECT_EQ(calls.back(), "PopTransform \"DLT\"");
            std::vector<DepthRun> runs;
            floats.CurrentFloatBuffer().CollectRuns(runs);
            ASSERT_EQ(3u, runs.size());
            EXPECT_EQ(4294967295.0, runs[1].m_key);
            drawn_calls = calls.size();
        } else {
            // Nothing more on the next page.
            EXPECT_EQ(calls.size(), drawn_calls);
        }
        EXPECT_FALSE(ShowsPageBorder(*body, Context()));
        m_output.Take();
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
