// The layout-time paragraph: what it takes from its node and the paragraph before it, its copies,
// and its placement into an area: the break before it, the lines it commits, their break marks,
// the continuation on the next area and the spacing against its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Tab.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// 12 pt lines of the fake face: glyphs of 240 units, lines of 480.
constexpr std::int32_t kGlyph = 240;
constexpr std::int32_t kLine = 480;

// A document whose only font is the fake face.
SimpleFlowDocument& WithFakeFace(SimpleFlowDocument& document) {
    TestFixtures::WithoutBuiltInFonts(document);
    document.GetFonts().AddEmbeddedFont("Fake Face", false, false, TestFixtures::FakeFace::Bytes());
    return document;
}

class ParagraphPlacementTest : public ::testing::Test {
protected:
    ParagraphPlacementTest() {
        m_box.SetPreMove(0, 0);
        m_output.Take();
        Context().m_bounds = PaddingX4(0, 0, 24000, 30000);
    }

    PlacementContext& Context() { return m_setup.m_context; }
    // A paragraph in 12 pt of the fake face holding a run of `text` (none when empty).
    SimpleParagraph* Paragraph(StringRef text) {
        SimpleParagraph* node = m_document.AddParagraph();
        node->GetStyle().SetFontFace("Fake Face");
        node->GetStyle().SetFontSize(12);
        if (!text.IsEmpty()) {
            node->AddTextRun(text);
        }
        return node;
    }
    MutableParagraph* Make(SimpleParagraph& node, iMutableElement* previous = nullptr) {
        iMutableElement* made = node.AsMutable(previous, &Context());
        return made != nullptr ? made->As<MutableParagraph>() : nullptr;
    }
    // Places the paragraph in an area of `width` by `height` on page `page` (whose counters
    // start at 0 when it is a new page) into a box of its own; gives the box's flags.
    std::uint32_t PlaceOnPage(MutableParagraph& paragraph, std::int32_t page, std::int32_t width,
                              std::int32_t height) {
        if (m_setup.m_pagination.m_page_number != page) {
            m_setup.m_pagination.m_page_number = page;
            m_setup.m_pagination.GetCounters() = RunningCounters{};
        }
        PlacementContext area(Context());
        area.m_bounds = PaddingX4(0, 0, width, height);
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        paragraph.PlaceContentImpl(area, box);
        m_overstack_next = box.m_overstack_next;
        if (box.IsValid()) {
            box.FinalizeContent();
        }
        return box.m_flags;
    }
    // Places the paragraph page after page (at most 10) until it is finished; gives the lines of
    // each page, their texts joined by "/".
    std::vector<std::string> FlowOverPages(MutableParagraph& paragraph, std::int32_t width,
                                           std::int32_t height) {
        std::vector<std::string> pages;
        for (std::int32_t page = 1; page <= 10; ++page) {
            m_output.Take();
            PlaceOnPage(paragraph, page, width, height);
            pages.push_back(LineTexts());
            if (m_overstack_next != &paragraph) {
                break;
            }
        }
        return pages;
    }
    // The texts of the lines written since the last Take, joined by "/".
    std::string LineTexts() {
        std::string lines;
        for (const std::string& signal : Signals()) {
            if (signal == "\"{{NextLine}}\"") {
                lines += "/";
            } else if (signal.rfind("\"{{", 0) != 0) {
                lines += signal.substr(1, signal.size() - 2);
            }
        }
        return lines;
    }
    // The text of the first tag opened since the last Take.
    std::string FirstTag() {
        const std::string begin = "BeginTag \"";
        for (const std::string& call : m_output.GetCalls()) {
            if (call.rfind(begin, 0) == 0) {
                return call.substr(begin.size(), call.size() - begin.size() - 1);
            }
        }
        return std::string();
    }
    // The signals written, in order.
    Calls Signals() {
        Calls signals;
        for (const std::string& call : m_output.GetCalls()) {
            if (call.rfind("HandleSignal", 0) == 0) {
                signals.push_back(call.substr(std::string("HandleSignal ").size()));
            }
        }
        return signals;
    }

    // The stream outlives the pools, whose line builders hold boxes on it.
    SimpleFlowDocument m_document;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup{&WithFakeFace(m_document)};
    ResultBox m_box{m_stream};
    const iConstElement* m_overstack_next = nullptr;
};

TEST_F(ParagraphPlacementTest, TakesThePreviousParagraphsStyleAndBorderAndCopiesItsState) {
    SimpleParagraph* first = Paragraph("one");
    iBoxBorder& borders = first->GetStyle().GetMutableBorders();
    borders.SetStyle(eDownDir, 1);
    borders.SetThickness(eDownDir, 20);
    borders.SetOffset(eDownDir, 5);
    SimpleParagraph* second = Paragraph("");

    MutableParagraph* a = Make(*first);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPreviousStyle(), nullptr);
    EXPECT_FALSE(a->IsEmptyParagraph());
    EXPECT_EQ(a->Next(), second);
    ASSERT_NE(a->GetLineBuilder(), nullptr);
    EXPECT_EQ(a->FirstChild(), a->GetLineBuilder());
    EXPECT_EQ(a->GetLineBuilder()->GetCurrentElement(), first->FirstChild());

    // The second takes the first's style and where its double bottom edge (three times 20)
    // ends: 5 + 30.
    MutableParagraph* b = Make(*second, a);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Next(), b);
    EXPECT_EQ(b->GetPreviousStyle(), &first->GetStyle());
    EXPECT_EQ(b->GetPreviousBorderOffset(), 35);
    EXPECT_TRUE(b->IsEmptyParagraph());
    EXPECT_EQ(b->GetHeadingPage(), -1);

    a->m_line_limit = 2;
    a->m_own_flags = 0x8;
    iMutableElement* copied = a->Clone(Context(), nullptr);
    MutableParagraph* copy = copied->As<MutableParagraph>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_line_limit, 2);
    EXPECT_EQ(copy->m_own_flags, 0x8u);
    ASSERT_NE(copy->GetLineBuilder(), nullptr);
    EXPECT_NE(copy->GetLineBuilder(), a->GetLineBuilder());
    // The document part of the chain is shared.
    EXPECT_EQ(copy->GetLineBuilder()->GetCurrentElement(), first->FirstChild());
}

TEST_F(ParagraphPlacementTest, PageBreakBeforeAfterACommittedLineWaitsForTheNextPage) {
    SimpleParagraph* node = Paragraph("text");
    node->GetStyle().SetPageBreakBefore(true);
    MutableParagraph* paragraph = Make(*node);
    m_setup.m_pagination.GetCounters().m_lines[1] = 3;
    m_box.m_flags = 0x8;
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, 0x1418u);
    EXPECT_EQ(m_box.m_overstack_next, paragraph);
    EXPECT_TRUE(paragraph->IsMarked());
    EXPECT_EQ(m_output.Take(), Calls{});
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 0);
}

// A list item starts at its symbol, not at its node's first child: its break before it is taken
// after a committed line all the same, and not at the top of a page.
TEST_F(ParagraphPlacementTest, AListItemBreaksBeforeItselfAfterACommittedLine) {
    auto style = std::make_shared<SimpleListStyle>();
    style->GetOrCreateLevel(0).SetOrdered(true);
    style->GetOrCreateLevel(0).SetFormat("{0}.");
    SimpleParagraph* node = Paragraph("item");
    node->GetStyle().SetPageBreakBefore(true);
    node->JoinList(0, style);
    MutableParagraph* paragraph = Make(*node);
    ASSERT_NE(paragraph->GetLineBuilder()->GetCurrentElement(), node->FirstChild());
    m_setup.m_pagination.GetCounters().m_lines[1] = 3;
    m_box.m_flags = 0;
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, 0x1410u);
    EXPECT_EQ(m_box.m_overstack_next, paragraph);
    EXPECT_EQ(m_output.Take(), Calls{});

    MutableParagraph* top = Make(*node);
    m_output.Take();
    const std::uint32_t flags = PlaceOnPage(*top, 1, 24000, 30000);
    EXPECT_EQ(flags & 0x1400u, 0u);
    EXPECT_NE(LineTexts().find("item"), std::string::npos) << LineTexts();
}

TEST_F(ParagraphPlacementTest, AFirstLineThatDoesNotFitPlacesNothing) {
    SimpleParagraph* node = Paragraph("text");
    Context().m_bounds = PaddingX4(0, 0, 24000, 0);
    MutableParagraph* paragraph = Make(*node);
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, ResultBox::kDiscardable);
    EXPECT_EQ(m_box.m_overstack_next, paragraph);
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 0);
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_page, 0);
    EXPECT_TRUE(paragraph->m_continued);
    EXPECT_EQ(paragraph->GetLineBuilder()->GetCurrentElement(), node->FirstChild());
}

TEST_F(ParagraphPlacementTest, AnAreaThatEndsTakesTheRestAwayAndLaterPlacementsDoNothing) {
    SimpleParagraph* node = Paragraph("text");
    Context().m_bounds = PaddingX4(0, 0, 24000, 0);
    Context().m_axis_state[1] = ResultBox::kAreaEnds;
    MutableParagraph* paragraph = Make(*node);
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, ResultBox::kCannotPlace);
    EXPECT_EQ(m_box.m_last_element, paragraph);
    EXPECT_EQ(m_box.m_next_element, nullptr);
    EXPECT_EQ(m_box.m_overstack_next, nullptr);
    EXPECT_EQ(paragraph->GetLineBuilder(), nullptr);

    m_box.m_flags = 0x8;
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, 0x8u);
}

TEST_F(ParagraphPlacementTest, BreakMarksFollowTheWidowAndOrphanLimits) {
    struct Case {
        const char* name;
        bool together;
        Calls expected;
    };
    const Case cases[] = {
        {"orphan and widow limits 2",
         false,
         {"{{NextLine}}", "{{PotentialParaBreak}}", "{{NextLine}}", "{{PotentialParaBreak}}",
          "{{NextLine}}", "{{PotentialParaBreak}}", "{{NextLine}}", "{{ParagraphMark}}",
          "{{PopPotentialParaBreak}}", "{{PotentialParaBreak}}", "{{NextLine}}"}},
        {"lines kept together",
         true,
         {"{{NextLine}}", "{{NextLine}}", "{{NextLine}}", "{{NextLine}}", "{{ParagraphMark}}",
          "{{PotentialParaBreak}}", "{{NextLine}}"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Five lines of one word and its space each.
        SimpleParagraph* node = Paragraph("aaaa bbbb cccc dddd eeee");
        node->GetStyle().SetOrphanLineLimit(2);
        node->GetStyle().SetWidowLineLimit(2);
        node->GetStyle().SetKeepLinesTogether(c.together);
        Context().m_axis_state[1] = 0x20000;
        m_output.Take();
        PlaceOnPage(*Make(*node), 1, 5 * kGlyph, 30000);
        Calls marks;
        for (const std::string& signal : Signals()) {
            if (signal.rfind("\"{{", 0) == 0) {
                marks.push_back(signal.substr(1, signal.size() - 2));
            }
        }
        EXPECT_EQ(marks, c.expected);
    }
}

TEST_F(ParagraphPlacementTest, TextFlowsOverPagesAndResumesWithTheSameElement) {
    SimpleParagraph* node = Paragraph("aaaa bbbb cccc dddd eeee");
    MutableParagraph* paragraph = Make(*node);
    // Two lines a page; the third page holds the last line and finishes the paragraph.
    EXPECT_EQ(FlowOverPages(*paragraph, 5 * kGlyph, 2 * kLine),
              (std::vector<std::string>{"aaaa /bbbb /", "cccc /dddd /", "eeee/"}));
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 1);
    EXPECT_EQ(paragraph->GetHeadingPage(), 1);
    EXPECT_FALSE(paragraph->m_continued);
}

TEST_F(ParagraphPlacementTest, AParagraphWhoseMarkIsHiddenRunsOnIntoTheNext) {
    // A deleted mark is hidden after the changes (view 1), an inserted one before them (view 0);
    // with change markup (view 2) every mark shows.
    struct Case {
        std::uint8_t m_kind;
        std::uint32_t m_view;
        bool m_joined;
    };
    for (const Case& c : {Case{2, 1, true}, Case{2, 0, false}, Case{2, 2, false}, Case{1, 0, true},
                          Case{1, 1, false}}) {
        SimpleParagraph* first = Paragraph("Alpha");
        SimpleParagraph* second = Paragraph("Beta");
        second->GetStyle().SetJustification(2);
        m_document.GetTrackChangesManager().AddChange(c.m_kind, *first, nullptr, 1);
        m_document.GetPaginationOptions().SetChangeView(c.m_view);
        MutableParagraph* paragraph = Make(*first);
        ASSERT_NE(paragraph, nullptr);
        // Joined, the text of both is one paragraph of the second's properties, followed by
        // what follows the second.
        EXPECT_EQ(&paragraph->GetParagraphNode(), c.m_joined ? second : first) << int(c.m_kind);
        EXPECT_EQ(paragraph->Next(), c.m_joined ? second->Next() : second) << int(c.m_kind);
        EXPECT_EQ(FlowOverPages(*paragraph, 20 * kGlyph, 4 * kLine),
                  std::vector<std::string>{c.m_joined ? "AlphaBeta/" : "Alpha/"})
            << int(c.m_kind) << " " << c.m_view;
    }
}

TEST_F(ParagraphPlacementTest, AHiddenMarkAtTheEndOfAGroupRunsOnIntoTheParagraphAfterIt) {
    // A group ending in "Alpha" with a deleted mark, then "Beta" and "Gamma" after the group.
    SimpleGroup* group = m_document.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    SimpleParagraph* first = group->InsertParagraph(
        m_document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    first->GetStyle().SetFontFace("Fake Face");
    first->GetStyle().SetFontSize(12);
    first->AddTextRun("Alpha");
    SimpleParagraph* second = Paragraph("Beta");
    second->GetStyle().SetJustification(2);
    Paragraph("Gamma");
    m_document.GetTrackChangesManager().AddChange(2, *first, nullptr, 1);
    for (const std::uint32_t view : {1u, 0u}) {
        SCOPED_TRACE(view);
        m_document.GetPaginationOptions().SetChangeView(view);
        const bool joined = view == 1;

        MutableParagraph* paragraph = Make(*first);
        ASSERT_NE(paragraph, nullptr);
        EXPECT_EQ(&paragraph->GetParagraphNode(), joined ? second : first);
        // The paragraph ends its group either way; the group is followed by what the joined
        // paragraph left.
        EXPECT_EQ(paragraph->Next(), nullptr);
        iMutableElement* made = group->AsMutable(nullptr, &Context());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Next(), joined ? second->Next() : second);

        // Placed one after the other, the elements show the text once, joined or not.
        m_output.Take();
        PlacementContext area(Context());
        std::int32_t placed = 0;
        for (iMutableElement* element = made; element != nullptr && placed < 10; ++placed) {
            ResultBox box(m_stream);
            box.SetPreMove(0, 0);
            PlaceOrSkip(*element, area, box);
            if (box.IsValid()) {
                box.FinalizeContent();
            }
            const iConstElement* next = box.m_next_element;
            element = next != nullptr ? const_cast<iConstElement*>(next)->AsMutable(element, &area)
                                      : nullptr;
        }
        EXPECT_EQ(LineTexts(), joined ? "AlphaBeta/Gamma/" : "Alpha/Beta/Gamma/");
    }
}

TEST_F(ParagraphPlacementTest, ALineLimitCommitsThatManyLinesAndGoesOn) {
    SimpleParagraph* node = Paragraph("aaaa bbbb cccc dddd eeee");
    MutableParagraph* paragraph = Make(*node);
    paragraph->m_line_limit = 2;
    m_output.Take();
    const std::uint32_t flags = PlaceOnPage(*paragraph, 1, 5 * kGlyph, 30000);
    EXPECT_EQ(LineTexts(), "aaaa /bbbb /");
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 2);
    EXPECT_EQ(m_overstack_next, paragraph);
    EXPECT_NE(flags & ResultBox::kOOBContent, 0u);
    EXPECT_TRUE(paragraph->m_continued);
    EXPECT_EQ(paragraph->m_line_limit, -1);
    // Without a limit the rest follows in the next area.
    m_output.Take();
    PlaceOnPage(*paragraph, 2, 5 * kGlyph, 30000);
    EXPECT_EQ(LineTexts(), "cccc /dddd /eeee/");
    EXPECT_EQ(m_overstack_next, nullptr);
}

TEST_F(ParagraphPlacementTest, PageBreakBeforeAtTheTopOfAPagePlacesTheParagraph) {
    SimpleParagraph* node = Paragraph("aaaa");
    node->GetStyle().SetPageBreakBefore(true);
    MutableParagraph* paragraph = Make(*node);
    m_output.Take();
    const std::uint32_t flags = PlaceOnPage(*paragraph, 1, 24000, 30000);
    EXPECT_EQ(LineTexts(), "aaaa/");
    EXPECT_EQ(flags & 0x1400u, 0u);
    EXPECT_EQ(m_overstack_next, nullptr);
}

TEST_F(ParagraphPlacementTest, SpaceBeforeAndAfterMeetTheNeighboursSpacing) {
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t space_before;
    };
    // The first paragraph leaves 10 pt (400) after itself; the second asks for 6 pt (240):
    // added to the previous space in mode 0, left to collapse with it (the larger wins) in
    // mode 2.
    const Case cases[] = {{"mode 0 adds", 0, 640}, {"mode 2 collapses", 2, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_document.LeaveLayoutMode2();
        if (c.mode == 2) {
            m_document.EnterLayoutMode2();
        }
        SimpleParagraph* first = Paragraph("aaaa");
        first->GetStyle().SetSpaceAfter(10);
        SimpleParagraph* second = Paragraph("bbbb");
        second->GetStyle().SetSpaceBefore(6);
        MutableParagraph* a = Make(*first);
        ResultBox first_box(m_stream);
        first_box.SetPreMove(0, 0);
        a->PlaceContentImpl(Context(), first_box);
        EXPECT_EQ(first_box.Block().m_padding_extents.m_bottom, 400);

        MutableParagraph* b = Make(*second, a);
        ResultBox second_box(m_stream);
        second_box.SetPreMove(0, 0);
        b->PlaceContentImpl(Context(), second_box);
        EXPECT_EQ(second_box.Block().m_padding_extents.m_top, c.space_before);
        EXPECT_EQ(CollapseSpacing(400, second_box.Block().m_padding_extents.m_top),
                  c.mode == 0 ? 640 : 400);
    }
}

TEST_F(ParagraphPlacementTest, AHeadingRecordsThePageWhereItsFirstLineLanded) {
    SimpleParagraph* node = Paragraph("aaaa bbbb");
    node->GetStyle().SetOutlineLevel(0);
    m_setup.m_pagination.m_section_description.SetPageNumberFormat(2);
    MutableParagraph* paragraph = Make(*node);
    paragraph->m_line_limit = 1;
    m_output.Take();
    PlaceOnPage(*paragraph, 7, 5 * kGlyph, 30000);
    EXPECT_EQ(FirstTag(), "<<#H1::1>>aaaa bbbb");
    EXPECT_EQ(paragraph->GetHeadingPage(), 7);
    const auto entry = m_setup.m_pagination.m_heading_pages.find(node->GetId());
    ASSERT_NE(entry, m_setup.m_pagination.m_heading_pages.end());
    EXPECT_EQ(entry->second, (std::pair<std::int32_t, std::string>(7, "vii")));
    // The rest on the next page is no longer the heading's start.
    m_output.Take();
    PlaceOnPage(*paragraph, 8, 5 * kGlyph, 30000);
    EXPECT_EQ(FirstTag(), "<<H1::1>>aaaa bbbb");
    EXPECT_EQ(m_setup.m_pagination.m_heading_pages[node->GetId()].first, 7);
}

TEST_F(ParagraphPlacementTest, ParagraphsOfOneStructurePathShareOneMarker) {
    SimpleParagraph* nodes[3] = {Paragraph("aaaa"), Paragraph("bbbb"), Paragraph("cccc")};
    for (SimpleParagraph* node : nodes) {
        ElementStructureProps& entry = node->AddStructureProps();
        entry.m_id = 4;
        entry.m_alias = "Div";
    }
    const std::string marker = "\"<<NonStruct::4>>Div\"";
    iMutableElement* previous = nullptr;
    std::vector<std::string> tags;
    for (SimpleParagraph* node : nodes) {
        MutableParagraph* paragraph = Make(*node, previous);
        m_output.Take();
        PlaceOnPage(*paragraph, 1, 24000, 30000);
        std::string seen;
        for (const std::string& call : m_output.GetCalls()) {
            if (call == "BeginTag " + marker) {
                seen += "open ";
            } else if (call == "EndTag " + marker) {
                seen += "close ";
            }
        }
        tags.push_back(seen);
        previous = paragraph;
    }
    EXPECT_EQ(tags, (std::vector<std::string>{"open ", "", "close "}));
}

TEST_F(ParagraphPlacementTest, AnEmptyParagraphTakesOneLineThroughTheParagraphEndRun) {
    SimpleParagraph* node = Paragraph("");
    MutableParagraph* paragraph = Make(*node);
    EXPECT_TRUE(paragraph->IsEmptyParagraph());
    ResultBox box(m_stream);
    box.SetPreMove(0, 0);
    paragraph->PlaceContentImpl(Context(), box);
    EXPECT_EQ(paragraph->GetLineState().m_lines_this_call, 1);
    EXPECT_EQ(box.m_overstack_next, nullptr);
    EXPECT_FALSE(paragraph->IsEmptyParagraph());
}

TEST(EmptyParagraphTest, AnEmptyParagraphAddsOneLineOfItsStylesHeight) {
    struct Case {
        const char* name;
        std::int32_t mode;
        // The font sizes of the empty paragraphs between "a" and "b".
        std::vector<double> empty;
        // Whether each holds a run without text (as markup makes them) instead of nothing.
        bool empty_run;
        // How much taller they make the two paragraphs.
        std::int32_t added;
    };
    // Lines of the fake face are 1.2 em high in mode 3 (576 at 12 points), 1 em in the others.
    const Case cases[] = {
        {"one", 0, {12}, false, kLine},
        {"two", 0, {12, 12}, false, 2 * kLine},
        {"larger font", 0, {24}, false, 2 * kLine},
        {"runs without text", 0, {12, 24}, true, 3 * kLine},
        {"mode 1", 1, {12, 24}, false, 3 * kLine},
        {"mode 1, runs without text", 1, {12, 24}, true, 3 * kLine},
        {"mode 3", 3, {12, 24}, false, 3 * 576},
        {"mode 3, runs without text", 3, {12, 24}, true, 3 * 576},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t heights[2] = {0, 0};
        for (const bool with_empty : {false, true}) {
            SimpleFlowDocument document;
            WithFakeFace(document);
            if (c.mode == 1) {
                document.EnterLayoutMode1();
            } else if (c.mode == 3) {
                document.EnterLayoutMode3();
            }
            SimpleGroup* group = document.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
            auto add = [&](StringRef text, double size) {
                SimpleParagraph* paragraph = group->InsertParagraph(
                    document.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
                paragraph->GetStyle().SetFontFace("Fake Face");
                paragraph->GetStyle().SetFontSize(size);
                if (!text.IsEmpty() || c.empty_run) {
                    paragraph->AddTextRun(text);
                }
            };
            add("a", 12);
            for (const double size : with_empty ? c.empty : std::vector<double>()) {
                add(StringRef(), size);
            }
            add("b", 12);
            heights[with_empty] =
                document.LayOutElementAlone(*group, 100 * kGlyph, 100 * kLine).height;
        }
        EXPECT_EQ(heights[1] - heights[0], c.added);
    }
}

TEST_F(ParagraphPlacementTest, RotatedLinesTakeTheLongerRoomAcrossTheArea) {
    struct Case {
        std::int8_t angle;
        const char* lines;
    };
    // At -60 degrees a line of a 1200 wide area may be 1200 / cos 60 long, less what the
    // rotated ascent (384 / tan 30 = 665) and descent (166) take at its two ends: 1569. (A space
    // that ends a line takes room on it.)
    const Case cases[] = {{0, "aa /bb /cc /dd /ee ff/"}, {-60, "aa bb /cc dd /ee ff/"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.angle));
        SimpleParagraph* node = Paragraph("aa bb cc dd ee ff");
        node->GetStyle().SetExcelLineAngle(c.angle);
        m_output.Take();
        PlaceOnPage(*Make(*node), 1, 5 * kGlyph, 30000);
        EXPECT_EQ(LineTexts(), c.lines);
    }
}

TEST_F(ParagraphPlacementTest, ARotatedLineIsDrawnTurnedAndTakesItsTurnedLength) {
    struct Case {
        std::int8_t angle;
        std::int32_t width;
    };
    // At 30 degrees the line starts after the room its rotated ascent takes (384 / tan 60 =
    // 222); with its 960 and its rotated descent (96 / tan 60 = 55) it takes
    // (222 + 960 + 55) x cos 30 = 1071 along the line. Unturned lines take their 960.
    const Case cases[] = {{0, 960}, {30, 1071}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.angle));
        SimpleParagraph* node = Paragraph("aaaa");
        node->GetStyle().SetExcelLineAngle(c.angle);
        m_output.Take();
        PlaceOnPage(*Make(*node), 1, 24000, 30000);
        const Calls calls = m_output.GetCalls();
        const auto index = [&calls](const std::string& prefix) {
            const auto found =
                std::find_if(calls.begin(), calls.end(),
                             [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
            return found == calls.end() ? -1 : static_cast<std::int32_t>(found - calls.begin());
        };
        const std::int32_t push = index("PushTransform \"ETR\"");
        const std::int32_t glyphs = index("AddGlyphs");
        const std::int32_t pop = index("PopTransform \"ETR\"");
        if (c.angle == 0) {
            EXPECT_EQ(push, -1);
            EXPECT_EQ(pop, -1);
        } else {
            EXPECT_LT(push, glyphs);
            EXPECT_LT(glyphs, pop);
        }
        EXPECT_NE(index("OnBoundingBox 0 -384 " + std::to_string(c.width) + " 480 8"), -1);
    }
}

TEST_F(ParagraphPlacementTest, TheDecorationRunsOnOverTheSpaceToALikeBorderedParagraph) {
    std::int32_t reach[2] = {0, 0};
    for (const bool alike : {false, true}) {
        SimpleParagraph* first = Paragraph("aaaa");
        SimpleParagraph* second = Paragraph("bbbb");
        first->GetStyle().SetSpaceAfter(10);
        for (SimpleParagraph* node : {first, second}) {
            if (node == second && !alike) {
                continue;
            }
            iBoxBorder& borders = node->GetStyle().GetMutableBorders();
            for (const std::uint8_t side : {std::uint8_t(eLeftDir), std::uint8_t(eRightDir)}) {
                borders.SetStyle(side, 3);
                borders.SetThickness(side, 20);
            }
        }
        MutableParagraph* paragraph = Make(*first);
        ResultBox box(m_stream);
        box.SetPreMove(0, 0);
        paragraph->PlaceContentImpl(Context(), box);
        EXPECT_EQ(box.m_decoration, &paragraph->GetOwnBorder());
        EXPECT_EQ(paragraph->GetOwnBorder().GetThickness(eLeftDir), 20);
        reach[alike ? 1 : 0] = paragraph->GetOwnBorder().GetExtents().m_bottom;
    }
    // The 10 pt after the first paragraph.
    EXPECT_EQ(reach[1] - reach[0], 400);
}

TEST_F(ParagraphPlacementTest, ACopyOfAPartlyPlacedParagraphGoesOnWhereItStopped) {
    SimpleParagraph* node = Paragraph("aaaa bbbb cccc dddd eeee");
    MutableParagraph* paragraph = Make(*node);
    m_output.Take();
    PlaceOnPage(*paragraph, 1, 5 * kGlyph, 2 * kLine);
    EXPECT_EQ(LineTexts(), "aaaa /bbbb /");
    MutableParagraph* copy = paragraph->Clone(Context(), nullptr)->As<MutableParagraph>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetHeadingPage(), 1);
    m_output.Take();
    PlaceOnPage(*copy, 2, 5 * kGlyph, 30000);
    EXPECT_EQ(LineTexts(), "cccc /dddd /eeee/");
    // The original is untouched by its copy's placement.
    m_output.Take();
    PlaceOnPage(*paragraph, 2, 5 * kGlyph, 30000);
    EXPECT_EQ(LineTexts(), "cccc /dddd /eeee/");
}

TEST_F(ParagraphPlacementTest, ModeOneRefusesALastParagraphTallerThanHalfThePage) {
    m_document.EnterLayoutMode1();
    SimpleParagraph* node = Paragraph("aaaa");
    m_setup.m_pagination.GetPageLayoutContext().m_page_height = 900;
    Context().m_axis_state[0] = 0x400;
    MutableParagraph* paragraph = Make(*node);
    ResultBox box(m_stream);
    box.SetPreMove(0, 0);
    paragraph->PlaceContentImpl(Context(), box);
    // Twice its line of 480 is beyond the page's 900.
    EXPECT_EQ(box.m_flags, ResultBox::kCannotPlace);
    EXPECT_EQ(box.m_shortfall[0], 0);
    EXPECT_EQ(box.m_shortfall[1], 2 * kLine - 900);
}

TEST_F(ParagraphPlacementTest, AHeadingThatOpensWithAPageBreakIsNoHeadingStartYet) {
    SimpleParagraph* node = Paragraph("aaaa");
    node->InsertSignal(4, ChildPosition::AtIndex(0));
    node->GetStyle().SetOutlineLevel(0);
    MutableParagraph* paragraph = Make(*node);
    m_output.Take();
    PlaceOnPage(*paragraph, 3, 24000, 30000);
    EXPECT_EQ(FirstTag().rfind("<<H1::", 0), 0u) << FirstTag();
    EXPECT_EQ(paragraph->GetHeadingPage(), -1);
    EXPECT_EQ(m_setup.m_pagination.m_heading_pages.count(node->GetId()), 0u);
}

TEST_F(ParagraphPlacementTest, APlacementDeeperThanBoxesAndGroupsAllowPlacesNothing) {
    SimpleParagraph* node = Paragraph("aaaa");
    MutableParagraph* paragraph = Make(*node);
    Context().m_depth = 257;
    m_box.m_flags = 0x8;
    m_output.Take();
    paragraph->PlaceContentImpl(Context(), m_box);
    EXPECT_EQ(m_box.m_flags, ResultBox::kAreaEnds);
    EXPECT_EQ(m_output.Take(), Calls{});
    EXPECT_EQ(paragraph->GetLineBuilder()->GetCurrentElement(), node->FirstChild());
    // At the limit it still places.
    Context().m_depth = 256;
    m_output.Take();
    PlaceOnPage(*paragraph, 1, 24000, 30000);
    EXPECT_EQ(LineTexts(), "aaaa/");
}

TEST_F(ParagraphPlacementTest, ABoxWhoseBlockMovesAsNestedLinesTakeBlocksIsFinishedWhereItIs) {
    // Paragraphs nested in the lines of paragraphs hold a block each while their lines take
    // more, so that the stream's block pool grows, and moves its blocks, under every one.
    SimpleParagraph* outer = Paragraph("aa");
    SimpleParagraph* inner = outer;
    for (int level = 0; level < 60; ++level) {
        inner = inner->AddParagraph();
        inner->AddTextRun("bb");
    }
    MutableParagraph* paragraph = Make(*outer);
    m_output.Take();
    PlaceOnPage(*paragraph, 1, 24000, 1000000);
    EXPECT_GT(paragraph->GetLineState().m_lines_this_call, 0);
    // The outer paragraph's tag closes after its last line.
    const Calls& calls = m_output.GetCalls();
    const std::string end_tag = "EndTag \"<<P::" + std::to_string(outer->GetId()) + ">>\"";
    const auto last_line = std::find(calls.rbegin(), calls.rend(), "HandleSignal \"{{NextLine}}\"");
    const auto closing = std::find(calls.rbegin(), calls.rend(), end_tag);
    ASSERT_NE(closing, calls.rend());
    EXPECT_LT(closing - calls.rbegin(), last_line - calls.rbegin());
}

TEST_F(ParagraphPlacementTest, TheBreakRecordGivesTheLinesOfThePageAndWhereTheParagraphBroke) {
    SimpleParagraph* node = Paragraph("aaaa bbbb cccc dddd eeee");
    node->GetStyle().SetOrphanLineLimit(2);
    node->GetStyle().SetWidowLineLimit(3);
    Paragraph("next");
    MutableParagraph* paragraph = Make(*node);
    PlaceOnPage(*paragraph, 1, 5 * kGlyph, 2 * kLine);
    BreakRecord record = paragraph->GetBreakRecord();
    EXPECT_EQ(record.m_lines, 2u);
    EXPECT_EQ(record.m_orphan_limit, 2u);
    EXPECT_EQ(record.m_widow_limit, 3u);
    EXPECT_EQ(record.m_break_line, 1);
    EXPECT_FALSE(record.m_keep_together);
    EXPECT_FALSE(paragraph->IsFinal());

    PlaceOnPage(*paragraph, 2, 5 * kGlyph, 30000);
    record = paragraph->GetBreakRecord();
    EXPECT_EQ(record.m_lines, 3u);
    EXPECT_EQ(record.m_break_line, -1);
    EXPECT_TRUE(paragraph->IsFinal());
    // Before version 15 a paragraph that did not break and has one after it keeps together.
    EXPECT_TRUE(record.m_keep_together);

    paragraph->SetLineLimit(2);
    EXPECT_EQ(paragraph->m_line_limit, 2);
}

TEST_F(ParagraphPlacementTest, NewerDocumentsKeepLinesTogetherOnlyWhenTheStyleSays) {
    m_document.SetEmulationVersion(15);
    for (const bool together : {false, true}) {
        SimpleParagraph* node = Paragraph("aaaa");
        node->GetStyle().SetKeepLinesTogether(together);
        node->GetStyle().SetKeepWithNext(true);
        Paragraph("next");
        MutableParagraph* paragraph = Make(*node);
        PlaceOnPage(*paragraph, 1, 24000, 30000);
        EXPECT_EQ(paragraph->GetBreakRecord().m_keep_together, together);
        EXPECT_TRUE(paragraph->GetBreakRecord().m_keep_with_next);
    }
}

TEST_F(ParagraphPlacementTest, AStructureTagOpenAcrossPagesOpensAndClosesInEachPlacement) {
    SimpleParagraph* node = Paragraph("");
    ElementStructureProps& props = node->InsertSignal(8, ChildPosition::AtEnd())->NewStructProps();
    props.m_id = 5;
    props.m_alias = "Span";
    node->AddTextRun("aaaa bbbb cccc dddd");
    MutableParagraph* paragraph = Make(*node);
    std::vector<Calls> pages;
    for (std::int32_t page = 1; page <= 2; ++page) {
        m_output.Take();
        PlaceOnPage(*paragraph, page, 5 * kGlyph, 2 * kLine);
        Calls tags;
        for (const std::string& call : m_output.GetCalls()) {
            if (call.find("Span") != std::string::npos) {
                tags.push_back(call.substr(0, call.find(' ')));
            }
        }
        pages.push_back(tags);
    }
    EXPECT_EQ(pages, (std::vector<Calls>{{"BeginTag", "EndTag"}, {"BeginTag", "EndTag"}}));
    EXPECT_EQ(m_overstack_next, nullptr);
}

TEST_F(ParagraphPlacementTest, AnAreaThatEndsKeepsTheBuilderOfAnOpenStructureTag) {
    SimpleParagraph* node = Paragraph("");
    node->InsertSignal(8, ChildPosition::AtEnd())->NewStructProps().m_id = 5;
    node->AddTextRun("aaaa bbbb cccc dddd");
    MutableParagraph* paragraph = Make(*node);
    Context().m_axis_state[1] = ResultBox::kAreaEnds;
    PlaceOnPage(*paragraph, 1, 5 * kGlyph, 2 * kLine);
    EXPECT_EQ(m_overstack_next, nullptr);
    EXPECT_NE(paragraph->GetLineBuilder(), nullptr);
}

TEST_F(ParagraphPlacementTest, AListLabelThatIsNotLeftJustifiedEndsAtTheFirstLineIndent) {
    // The x of the first glyph drawn after the signal of each text, the moves summed.
    auto label_and_text = [&](std::uint8_t justification) {
        auto style = std::make_shared<SimpleListStyle>();
        SimpleListStyleLevel& level = style->GetOrCreateLevel(0);
        level.SetOrdered(true);
        level.SetFormat("{0}.");
        level.SetSeparator(StringRef());
        level.SetJustification(justification);
        SimpleParagraph* node = Paragraph("ab");
        node->GetStyle().SetStartIndent(36);
        // A list of its own, numbered 1.
        node->JoinList(justification, style);
        MutableParagraph* paragraph = Make(*node);
        m_output.Take();
        PlaceOnPage(*paragraph, 1, 24000, 30000);
        std::vector<std::int64_t> xs;
        std::int64_t x = 0;
        bool after_text = false;
        for (const std::string& call : m_output.GetCalls()) {
            std::istringstream words(call);
            std::string name;
            words >> name;
            if (name == "MoveRelative") {
                std::int64_t dx = 0;
                words >> dx;
                x += dx;
            } else if (name == "HandleSignal" && call.find("{{") == std::string::npos) {
                after_text = true;
            } else if (name == "AddGlyphs" && after_text) {
                std::string pointer;
                std::string first;
                words >> pointer >> pointer >> first;
                xs.push_back(x + std::stoll(first.substr(1)));
                after_text = false;
            }
        }
        return xs;
    };
    const std::vector<std::int64_t> left = label_and_text(Tab::kLeft);
    const std::vector<std::int64_t> right = label_and_text(Tab::kRight);
    const std::vector<std::int64_t> centre = label_and_text(Tab::kCenter);
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    ASSERT_EQ(centre.size(), 2u);
    // "1." is two glyphs wide: a left label starts at the indent, a right one ends there and a
    // centred one is centred on it; the text follows the label in each.
    EXPECT_EQ(right[0], left[0] - 2 * kGlyph);
    EXPECT_EQ(centre[0], left[0] - kGlyph);
    EXPECT_EQ(right[1], left[1] - 2 * kGlyph);
    EXPECT_EQ(centre[1], left[1] - kGlyph);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
