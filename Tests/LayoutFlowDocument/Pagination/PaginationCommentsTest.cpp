// The comments of a pagination: the signal of a comment with its HTML and plain text, the styles
// of its spans, and when the paginator passes comments on in layout modes 1 and 3.
#include "Layout/FlowDocument/Pagination/Private/PaginationComments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/Comments.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination/Private/SimplePagination.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// Each test gets a fresh fixture, so comments put into m_document by one test do not reach
// another. The tests that run a table of cases build a local document for each case instead, which
// also lets them give the same comment id every time.
class PaginationCommentsTest : public ::testing::Test {
protected:
    PaginationCommentsTest() {
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
    }
    // A paragraph of the comment's content with a style of its own: 12-point black Arial.
    SimpleParagraph* AddParagraph(CommentBase& comment) {
        // The setters work on the object behind the handle, and the same handle then goes to the
        // paragraph, so the values must be set on this style and not on some other one.
        const StyleHandle style = m_document.GetStyleManager().CreateParagraphStyle();
        iParagraphStyle* resolved = style.Resolve();
        resolved->SetFontFace("Arial");
        resolved->SetFontSize(12);
        resolved->SetColor(0xFF000000u, false);
        return comment.GetContent().InsertParagraph(style, ChildPosition::AtEnd());
    }
    // The text of a JSON member of the signal (the signal's JSON escapes are kept).
    static std::string Member(const std::string& signal, const std::string& key) {
        // The pattern includes the opening quote of the value, so only string members are found.
        // For the key id in {"id":7 it looks for "id":" and the result is "missing".
        const std::string start = "\"" + key + "\":\"";
        const std::size_t at = signal.find(start);
        if (at == std::string::npos) {
            // A word instead of an empty string keeps an absent member apart from one that is
            // there but empty, as the plain text of a comment with no content is.
            return "missing";
        }
        const std::size_t from = at + start.size();
        std::size_t end = from;
        // The value ends at the first quote without a backslash before it, so the escaped quotes
        // around a style attribute stay inside. For an empty value the character before the
        // closing quote is the opening one, and the loop ends at once.
        while (end < signal.size() && !(signal[end] == '"' && signal[end - 1] != '\\')) {
            ++end;
        }
        return signal.substr(from, end - from);
    }

    SimpleFlowDocument m_document;
};

TEST_F(PaginationCommentsTest, TwoParagraphsBecomeSpansWithANewlineBetween) {
    CommentBase* comment = m_document.GetCommentManager().CreateComment(nullptr, 7);
    AddParagraph(*comment)->AddTextRun("Hi");
    AddParagraph(*comment)->AddTextRun("there");
    const std::string signal = CommentSignalText(*comment);
    // Position 0 ties the marker and the id to the very start of the signal; a later occurrence
    // would not do.
    ASSERT_EQ(0u, signal.find("{{comment}}{\"id\":7"));
    // In the signal each of these quotes is a backslash and a quote, because Member does not undo
    // the JSON escapes.
    const std::string span = "<span style=\\\"color:#000000;font-family:Arial;font-size:12\\\">";
    // Both paragraphs share one p element, and the break between them is a span of its own without
    // a style. The newline is expected as the two characters backslash and n, again the JSON form.
    EXPECT_EQ("<body><p>" + span + "Hi</span><span>\\n</span>" + span + "there</span></p></body>",
              Member(signal, "rich_text"));
    EXPECT_EQ("Hi\\nthere", Member(signal, "plain_text"));
    // Both members were found by the checks above, so this compares two real positions and fixes
    // the rich text as the first.
    EXPECT_LT(signal.find("\"rich_text\""), signal.find("\"plain_text\""));
}

TEST_F(PaginationCommentsTest, ContentEdgeCases) {
    // With m_empty_first the comment gets two paragraphs without text. They give one newline,
    // since it separates paragraphs and does not end each of them; without any paragraph the p
    // element closes itself.
    struct Case {
        const char* m_name;
        bool m_empty_first;
        const char* m_rich;
        const char* m_plain;
    };
    const Case cases[] = {
        {"no content", false, "<body><p /></body>", ""},
        {"empty first paragraph", true, "<body><p><span>\\n</span></p></body>", "\\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        SimpleFlowDocument document;
        CommentBase* comment = document.GetCommentManager().CreateComment(nullptr, 1);
        if (c.m_empty_first) {
            const StyleHandle style = document.GetStyleManager().CreateParagraphStyle();
            comment->GetContent().InsertParagraph(style, ChildPosition::AtEnd());
            comment->GetContent().InsertParagraph(style, ChildPosition::AtEnd());
        }
        const std::string signal = CommentSignalText(*comment);
        EXPECT_EQ(c.m_rich, Member(signal, "rich_text"));
        EXPECT_EQ(c.m_plain, Member(signal, "plain_text"));
    }
}

TEST_F(PaginationCommentsTest, StylesFollowInTheOrderBoldUnderlineItalic) {
    // m_tail is what follows the font size in the style attribute. Underline styles 1 and 5 both
    // come out as text-decoration:word and 0 writes nothing, so the number itself does not reach
    // the HTML.
    struct Case {
        bool m_bold;
        std::int32_t m_underline;
        bool m_italic;
        std::uint32_t m_color;
        const char* m_tail;
    };
    const Case cases[] = {
        {true, 1, true, 0xFF000000u, ";font-weight:bold;text-decoration:word;font-style:italic"},
        {false, 5, false, 0xFF000000u, ";text-decoration:word"},
        {false, 0, true, 0xFF000000u, ";font-style:italic"},
        {false, 0, false, 0x80FF0000u, ""},
    };
    for (const Case& c : cases) {
        SimpleFlowDocument document;
        CommentBase* comment = document.GetCommentManager().CreateComment(nullptr, 1);
        const StyleHandle style = document.GetStyleManager().CreateParagraphStyle();
        iParagraphStyle* resolved = style.Resolve();
        resolved->SetFontFace("Serif");
        // A size with a fraction is written as 10.5, while the whole size 12 in the first test has
        // no decimal point.
        resolved->SetFontSize(10.5);
        resolved->SetBold(c.m_bold);
        resolved->SetUnderlineStyle(c.m_underline);
        resolved->SetItalic(c.m_italic);
        resolved->SetColor(c.m_color, false);
        comment->GetContent().InsertParagraph(style, ChildPosition::AtEnd())->AddTextRun("x");
        // The style's colour has its alpha in the top byte, the HTML has it last: 0x80FF0000
        // becomes #ff000080. An opaque colour leaves the alpha out and keeps six digits.
        const std::string color = c.m_color == 0xFF000000u ? "#000000" : "#ff000080";
        EXPECT_EQ("<body><p><span style=\\\"color:" + color + ";font-family:Serif;font-size:10.5" +
                      c.m_tail + "\\\">x</span></p></body>",
                  Member(CommentSignalText(*comment), "rich_text"));
    }
}

TEST_F(PaginationCommentsTest, EmittingNoCommentSendsNothingAndBoundsAreARegionOfKind16) {
    TestSupport::RecordingContentHandler output;
    // A null comment is a normal input that is answered with false; the full list of calls
    // compared below also proves that it sent nothing.
    EXPECT_FALSE(EmitComment(nullptr, output));
    EmitCommentBounds(output, 4, IntBox{1, 2, 3, 4});
    // The list is compared whole and in order: first the signal with the comment's id, then the
    // box with its four numbers and the region kind.
    EXPECT_EQ((Calls{"HandleSignal \"{{comment_bb}}4\"", "OnBoundingBox 1 2 3 4 16"}),
              output.GetCalls());
}

TEST_F(PaginationCommentsTest, ThePaginatorPassesCommentsOnByLayoutMode) {
    struct Case {
        std::int32_t m_mode;
        Calls m_signals;
    };
    // Mode 0 passes nothing on. Mode 1 sends both comments, by rising id and not in the order of
    // creation. Mode 3 sends just the comment whose id equals the page number set below, followed
    // by its bounds.
    const Case cases[] = {
        {0, {}},
        {1, {"{{comment}}{\"id\":1", "{{comment}}{\"id\":2"}},
        {3, {"{{comment}}{\"id\":2", "{{comment_bb}}2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_mode);
        SimpleFlowDocument document;
        document.GetFonts().SetPackedFontData(StringRef());
        document.GetFonts().SetBoxFontData(StringRef());
        if (c.m_mode == 1) {
            document.EnterLayoutMode1();
        } else if (c.m_mode == 3) {
            document.EnterLayoutMode3();
        }
        // Comment 2 is made before comment 1 so that the order expected in mode 1 cannot come from
        // the order of creation.
        document.GetCommentManager().CreateComment(nullptr, 2);
        document.GetCommentManager().CreateComment(nullptr, 1);
        TestSupport::RecordingContentHandler output;
        std::unique_ptr<SimplePagination> pagination =
            document.CreatePagination(document.GetPaginationDescription(), output, nullptr, {});
        // The page number that section placement shows on the page; no comment is keyed by 0.
        pagination->GetContext().m_page_number = 2;
        ASSERT_TRUE(pagination->PaginateNextPage());
        // The signals' texts (after "HandleSignal \""), each compared by its start.
        Calls signals;
        for (const std::string& call : output.GetCalls()) {
            if (call.rfind("HandleSignal", 0) == 0) {
                // HandleSignal, a space and the opening quote are 12 + 1 + 1 = 14 characters. The
                // rest of the recorded call stays on, which is why only beginnings are compared.
                signals.push_back(call.substr(14));
            }
        }
        // This has to stop the test when the counts differ, because the loop below uses one index
        // for both lists.
        ASSERT_EQ(c.m_signals.size(), signals.size());
        for (std::size_t i = 0; i < signals.size(); ++i) {
            EXPECT_EQ(0u, signals[i].rfind(c.m_signals[i], 0)) << signals[i];
        }
        // The bounds signal carries only the id; the region itself is a separate call, which the
        // filter above left out. On this page it is an empty box at the origin.
        if (c.m_mode == 3) {
            EXPECT_NE(output.GetCalls().end(),
                      std::find(output.GetCalls().begin(), output.GetCalls().end(),
                                "OnBoundingBox 0 0 0 0 16"));
        }
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
