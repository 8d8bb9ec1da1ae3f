// Markdown markup input: what the writer builds from cmark-gfm's tree, and the kinds it refuses.
#include <gtest/gtest.h>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Tests/LayoutFlowDocument/MarkupFixtures.h"

namespace qel {
namespace Template {
namespace {

using TestFixtures::DescribeParagraphs;
using TestFixtures::MarkupDocument;

// Runs Markdown through InsertMarkup, with kind 2, on a fresh MarkupDocument and compares the
// resulting paragraphs, lists and run styles with expected values. InsertMarkdown serves the table
// tests: it returns the section as text and moves the message of a TemplateException into the
// caller's string, so a refusal shows up only if the caller checks that string. Tests that look at
// list or style objects call InsertMarkup themselves, because their pointers lead into a fixture
// that must stay alive. In the expected strings brackets enclose a paragraph, bars part its runs,
// and asterisks, slashes and tildes mark bold, italic and struck text.
std::string InsertMarkdown(StringRef markdown, std::string* error = nullptr) {
    MarkupDocument fixture;
    try {
        InsertMarkup(markdown, 2, fixture.m_document, fixture.Path(), nullptr);
    } catch (const Layout::TemplateException& e) {
        if (error != nullptr) {
            *error = e.GetMessage();
        }
    }
    return DescribeParagraphs(fixture.m_document.GetCurrentSection());
}

// Plain text goes into the fixture's empty paragraph, while a heading or list opens a new one and
// leaves that paragraph empty. This is why "# Title\ntext" gives "[][Title][text]" but
// "first\n\nsecond" has no leading "[]".
TEST(MarkdownInput, Blocks) {
    struct Case {
        const char* markdown;
        const char* paragraphs;
    };
    for (const Case& c : {
             // A hex escape swallows every hex digit that follows it, so expected text right after
             // one must not start with 0-9 or a-f. Here the "h" of "hi" ends the escape.
             Case{"He said \"hi\" -- then...",
                  "[He said \xE2\x80\x9Chi\xE2\x80\x9D \xE2\x80\x93 then\xE2\x80\xA6]"},
             Case{"one\ntwo  \nthree", "[one\ntwo\nthree]"},
             Case{"first\n\nsecond", "[first][second]"},
             Case{"# Title\ntext", "[][Title][text]"},
             Case{"a ~~gone~~ b", "[a |~gone~| b]"},
             Case{"*it **bold** it*", "[/it /|/*bold*/|/ it/]"},
             // The inner emphasis ends the outer one.
             Case{"*a *b* c*", "[/a b/| c]"},
             Case{"a\n\n***\n\nb", "[a][---][b]"},
             Case{"- x\n- y\n\nafter", "[][x][y][after]"},
             Case{"3. three\n4. four", "[][three][four]"},
             Case{"- p1\n\n  p2", "[][p1][p2]"},
             Case{"[the link](http://u)", "[<the link>http://u]"},
             Case{"<span style=\"color: red\">r</span>", "[r]"},
         }) {
        std::string error;
        EXPECT_EQ(InsertMarkdown(c.markdown, &error), c.paragraphs) << c.markdown;
        // InsertMarkdown swallows the exception, so this check is what names the reason when a
        // case is refused.
        EXPECT_EQ(error, "") << c.markdown;
    }
}

TEST(MarkdownInput, HeadingsAndListsUseTheDocumentsStylesAndLists) {
    MarkupDocument fixture;
    // The style is made bold before the insertion, so the asterisks in "[*T*]" below can come only
    // from the document's own "Heading2".
    fixture.m_document.GetStyleManager()
        .GetOrAddNamedParagraphStyle("Heading2")
        .Resolve()
        ->SetBold(true);
    InsertMarkup("## T\n\n- a\n- b", 2, fixture.m_document, fixture.Path(), nullptr);
    EXPECT_EQ(DescribeParagraphs(fixture.m_document.GetCurrentSection()), "[][*T*][a][b]");
    // The first child is the paragraph left empty and the second the heading, so two steps lead to
    // "a".
    Layout::iContentElement* a =
        fixture.m_document.GetCurrentSection().FirstChild()->Next()->Next();
    Layout::iContentElement* b = a->Next();
    ASSERT_NE(a->As<Layout::SimpleParagraph>()->GetListInfo(), nullptr);
    ASSERT_NE(b->As<Layout::SimpleParagraph>()->GetListInfo(), nullptr);
    // Comparing the list pointers shows that both items share one list, not two that look alike.
    EXPECT_EQ(a->As<Layout::SimpleParagraph>()->GetListInfo()->GetList(),
              b->As<Layout::SimpleParagraph>()->GetListInfo()->GetList());
}

TEST(MarkdownInput, AnOrderedListIsNumberedFromItsLevelsStartNotTheSourceNumber) {
    MarkupDocument fixture;
    InsertMarkup("3. three\n4. four", 2, fixture.m_document, fixture.Path(), nullptr);
    // Steps over the empty paragraph in front of the list.
    Layout::iContentElement* three = fixture.m_document.GetCurrentSection().FirstChild()->Next();
    ASSERT_NE(three, nullptr);
    Layout::SimpleListItemInfo* first = three->As<Layout::SimpleParagraph>()->GetListInfo();
    Layout::SimpleListItemInfo* second =
        three->Next()->As<Layout::SimpleParagraph>()->GetListInfo();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->GetLevel(), nullptr);
    const std::uint32_t start = first->GetLevel()->GetNumberingStart();
    // Were the level to start at 3 by itself, the checks below could not tell its numbering from
    // the source's.
    EXPECT_NE(3u, start);
    // rfind with position 0 matches only at the start of the text, so this is a prefix test and
    // whatever follows the number does not matter.
    EXPECT_EQ(first->GetNumberText().ConvertToUtf8().rfind(std::to_string(start), 0), 0u)
        << first->GetNumberText().ConvertToUtf8();
    EXPECT_EQ(second->GetNumberText().ConvertToUtf8().rfind(std::to_string(start + 1), 0), 0u)
        << second->GetNumberText().ConvertToUtf8();
}

TEST(MarkdownInput, LinkColourAndInlineHtmlStyles) {
    MarkupDocument fixture;
    InsertMarkup("[l](u) *x <b>y</b> z*", 2, fixture.m_document, fixture.Path(), nullptr);
    std::vector<const Layout::iTextRun*> runs;
    for (Layout::iContentElement* e = fixture.m_paragraph->FirstChild(); e != nullptr;
         e = e->Next()) {
        const Layout::iTextRun* run = e->As<Layout::iTextRun>();
        // Empty runs are left out so that the indexes below count visible text only.
        if (run != nullptr && !run->GetText().IsEmpty()) {
            runs.push_back(run);
        }
    }
    // The five runs are "l", the space after the link, "x ", "y" and " z".
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0]->GetTextStyle()->GetColor().m_color, 0xFF0000FFu);
    EXPECT_EQ(runs[0]->GetTextStyle()->GetUnderlineStyle(), 0);
    // The space behind the link must not keep the link's colour.
    EXPECT_NE(runs[1]->GetTextStyle()->GetColor().m_color, 0xFF0000FFu);
    // The inline element starts from the base style: the emphasis does not reach it and is
    // lost after it.
    EXPECT_EQ(TestFixtures::DescribeRun(*runs[3]), "*y*");
    EXPECT_EQ(TestFixtures::DescribeRun(*runs[4]), " z");
}

TEST(MarkdownInput, RefusedKinds) {
    struct Case {
        const char* markdown;
        const char* kind;
    };
    for (const Case& c :
         {Case{"> quote", "block_quote"}, Case{"![alt](x.png)", "image"},
          Case{"a `code` b", "code"}, Case{"    indented", "code_block"},
          Case{"```\nfenced\n```", "code_block"}, Case{"<div>\nblock\n</div>", "html_block"},
          Case{"text\n\n| a | b |\n|---|---|\n| 1 | 2 |", "table"}}) {
        std::string error;
        // The returned paragraphs are ignored. If a kind were accepted, the error would stay empty
        // and the comparison would fail.
        InsertMarkdown(c.markdown, &error);
        EXPECT_EQ(error,
                  std::string("Template error: Unsupported markdown feature: ") + c.kind + ".")
            << c.markdown;
    }
    std::string error;
    // Inline tags are accepted, as the span in Blocks shows, but one still open at the end of the
    // input is an error with its own message.
    InsertMarkdown("a <b>open", &error);
    EXPECT_EQ(error, "Template error: Unclosed HTML tag.");
}

}  // namespace
}  // namespace Template
}  // namespace qel
