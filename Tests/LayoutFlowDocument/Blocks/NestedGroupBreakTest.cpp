// Groups in sections and in groups that break pages by their children's rules: what follows a
// group is placed after it, and a group with break rules inside another feeds the other's
// choice, so that keep-with-next holds across the nested group's edges and a choice inside the
// nested group places it again with its break where the choice put it; a group that starts the
// page splits what cannot move on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// The children of a breaking group: a paragraph of lines of one letter, or (with children of
// its own) a nested breaking group.
struct Child {
    char m_letter;
    std::int32_t m_lines;
    bool m_keep_with_next;
    bool m_keep_together;
    std::vector<Child> m_nested;
    bool m_page_break_before = false;
    std::int32_t m_widows = 1;
};

// Pages of 200 by 200 points with margins of 20: 13 lines of 12 points, 26 characters wide.
class NestedGroupBreakTest : public ::testing::Test {
protected:
    NestedGroupBreakTest() { Reset(); }

    void Reset() {
        m_document = std::make_unique<SimpleFlowDocument>();
        m_output = std::make_unique<TestSupport::RecordingContentHandler>();
        TestFixtures::WithoutBuiltInFonts(*m_document);
        m_document->GetFonts().AddEmbeddedFont("Fake Face", false, false,
                                               TestFixtures::FakeFace::Bytes());
        iSectionDescription& description =
            m_document->GetPaginationDescription().SectionDescriptionFor(&Section());
        description.SetPageSize(200, 200);
        description.SetMargins(20, 20, 20, 20);
    }
    DocumentSection& Section() { return m_document->GetCurrentSection(); }
    SimpleParagraph* Paragraph(iContentNode& node, const std::string& text) {
        SimpleParagraph* paragraph = node.InsertParagraph(
            m_document->GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->GetStyle().SetFontFace("Fake Face");
        paragraph->GetStyle().SetFontSize(12);
        paragraph->AddTextRun(text);
        return paragraph;
    }
    static SimpleGroup* BreakingGroup(iContentNode& node) {
        SimpleGroup* group = node.AddGroup(ChildPosition::AtEnd());
        group->SetAdvancedParagraphBreakingEnabled(true);
        return group;
    }
    // Each line of a paragraph is one word of 20 letters.
    void Fill(iContentNode& node, const std::vector<Child>& children) {
        for (const Child& child : children) {
            if (!child.m_nested.empty()) {
                Fill(*BreakingGroup(node), child.m_nested);
                continue;
            }
            std::string text;
            for (std::int32_t line = 0; line < child.m_lines; ++line) {
                text += (line > 0 ? " " : "") + std::string(20, child.m_letter);
            }
            SimpleParagraph* paragraph = Paragraph(node, text);
            paragraph->GetStyle().SetKeepWithNext(child.m_keep_with_next);
            paragraph->GetStyle().SetKeepLinesTogether(child.m_keep_together);
            paragraph->GetStyle().SetOrphanLineLimit(1);
            paragraph->GetStyle().SetWidowLineLimit(child.m_widows);
            paragraph->GetStyle().SetPageBreakBefore(child.m_page_break_before);
        }
    }
    // The text of each page; each 20 letters of a run count as its letter once.
    std::vector<std::string> PageTexts() {
        std::unique_ptr<SimplePagination> pagination = m_document->CreatePagination(
            m_document->GetPaginationDescription(), *m_output, &m_progress, {});
        for (int pages = 0; pagination->PaginateNextPage() && pages < 20; ++pages) {
        }
        std::vector<std::string> letters;
        const std::regex glyph("\\([-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+,([0-9]+),[-0-9]+\\)");
        for (const std::string& call : m_output->GetCalls()) {
            if (call.rfind("BeginPage", 0) == 0) {
                letters.emplace_back();
            }
            if (call.rfind("AddGlyphs", 0) != 0 || letters.empty()) {
                continue;
            }
            for (std::sregex_iterator it(call.begin(), call.end(), glyph), end; it != end; ++it) {
                const int code = std::stoi((*it)[1]);
                if (code != ' ') {
                    letters.back() += static_cast<char>(code);
                }
            }
        }
        std::vector<std::string> texts;
        for (const std::string& page : letters) {
            texts.emplace_back();
            for (std::size_t i = 0; i < page.size();) {
                const std::size_t run = page.find_first_not_of(page[i], i) - i;
                texts.back().append((std::min(run, page.size() - i) + 19) / 20, page[i]);
                i += std::min(run, page.size() - i);
            }
        }
        return texts;
    }

    std::unique_ptr<SimpleFlowDocument> m_document;
    std::unique_ptr<TestSupport::RecordingContentHandler> m_output;
    LayoutProgress m_progress;
};

TEST_F(NestedGroupBreakTest, WhatFollowsAGroupIsPlacedAfterIt) {
    Paragraph(Section(), "a");
    Paragraph(*Section().AddGroup(ChildPosition::AtEnd()), "b");
    Paragraph(Section(), "c");
    EXPECT_EQ(PageTexts(), (std::vector<std::string>{"abc"}));
}

struct NestedCase {
    const char* m_name;
    std::vector<Child> m_children;
    std::vector<std::string> m_pages;
};

TEST_F(NestedGroupBreakTest, ANestedGroupFeedsTheChoiceOfTheGroupItIsPlacedIn) {
    // A page holds 13 lines.
    const std::vector<NestedCase> cases = {
        {"a heading at the nested group's end goes with the paragraph after the group",
         {{'f', 11, false, false, {}},
          {0, 0, false, false, {{'h', 1, true, false, {}}}},
          {'p', 5, false, true, {}}},
         {"fffffffffff", "hppppp"}},
        {"a heading before the nested group goes with the group's first paragraph",
         {{'f', 11, false, false, {}},
          {'h', 1, true, false, {}},
          {0, 0, false, false, {{'p', 5, false, true, {}}}}},
         {"fffffffffff", "hppppp"}},
        {"a nested paragraph kept with the next leaves its last line to go with it",
         {{'f', 7, false, false, {}},
          {0, 0, false, false, {{'k', 5, true, false, {}}}},
          {'p', 5, false, true, {}}},
         {"fffffffkkkk", "kppppp"}},
        {"the same two groups deep",
         {{'f', 7, false, false, {}},
          {0, 0, false, false, {{'g', 0, false, false, {{'k', 5, true, false, {}}}}}},
          {'p', 5, false, true, {}}},
         {"fffffffkkkk", "kppppp"}},
    };
    for (const NestedCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        Reset();
        Fill(*BreakingGroup(Section()), c.m_children);
        EXPECT_EQ(PageTexts(), c.m_pages);
    }
}

TEST_F(NestedGroupBreakTest, AGroupAtThePageTopSplitsWhatCannotMoveOnAndPlacesItsChildrenAgain) {
    // A page holds 13 lines. What starts the page gains nothing by moving whole to the next
    // one, and a paragraph placed again from where the group began sees the page's lines as
    // they were then.
    const std::vector<NestedCase> cases = {
        {"a kept paragraph taller than the page is split where the page ends",
         {{'k', 15, false, true, {}}},
         {"kkkkkkkkkkkkk", "kk"}},
        {"the same in a nested group",
         {{0, 0, false, false, {{'k', 15, false, true, {}}}}},
         {"kkkkkkkkkkkkk", "kk"}},
        {"a paragraph breaking the page before it keeps its widows at the page top",
         {{'p', 14, false, false, {}, true, 2}},
         {"pppppppppppp", "pp"}},
        {"and on the page after the one it broke",
         {{'a', 3, false, false, {}}, {'p', 14, false, false, {}, true, 2}},
         {"aaa", "pppppppppppp", "pp"}},
    };
    for (const NestedCase& c : cases) {
        SCOPED_TRACE(c.m_name);
        Reset();
        Fill(*BreakingGroup(Section()), c.m_children);
        EXPECT_EQ(PageTexts(), c.m_pages);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
