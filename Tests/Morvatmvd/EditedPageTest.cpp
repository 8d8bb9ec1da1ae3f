// Pages edited through the library's road (galleys, deletion, insertion, the page's injector in
// the content rewriter) and read back with pdftotext -bbox and the written content: replaced
// text keeps its place, font, size and colour; a break starts a new line; the rest of a line
// keeps its gaps.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::kCourier12;
using testing::Word;

TEST_F(EditedPage, TextThatReplacesAllOfATextObjectIsWrittenInItsPlace) {
    // Typed over the old word, and put in as a fresh character after every read one was
    // deleted: the galley keeps its place in the content either way.
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh characters" : "typed");
        const std::vector<IPTextLine*> lines = Lines("BT /F1 12 Tf 72 700 Td (Potato) Tj ET");
        ASSERT_EQ(1u, lines.size());
        if (fresh) {
            ASSERT_EQ(0, ipTLDeleteRange(lines[0], 0, 6));
            PDF::MvtFont* font = lines[0]->replaced->font;
            for (std::int32_t k = 0; k < 6; ++k) {
                ASSERT_EQ(0, ipTLInsertObject(
                                 lines[0], k,
                                 ipPageNewChar(m_page, "Carrot"[k], nullptr, font, 12, 72, 700)));
            }
        } else {
            Replace(lines[0], 0, 6, "Carrot");
        }
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(1u, after.size());
        EXPECT_EQ("Carrot", after[0].text);
        EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
        EXPECT_NEAR(before[0].yMin, after[0].yMin, 0.05);
        EXPECT_NEAR(before[0].yMax, after[0].yMax, 0.05);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
}

TEST_F(EditedPage, AWordTypedAtALinesStartTakesThatLinesLook) {
    // A bold, red heading between two body lines of an embedded font: what is typed at its
    // start, over its first word or before it, is bold, red and of its size, not of the line
    // above.
    struct Case {
        std::int32_t deleted;  // characters of the heading deleted first
        const char* typed;
        const char* word;  // the word typed, as read back
    };
    const Case cases[] = {{3, "Small", "Small"}, {0, "New ", "New"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<IPTextLine*> lines = Lines(
            "BT /F3 12 Tf 72 720 Td (Intro line) Tj /F2 18 Tf 1 0 0 rg 0 -30 Td "
            "(Big Heading) Tj /F3 12 Tf 0 g 0 -30 Td (Body text) Tj ET");
        ASSERT_EQ(3u, lines.size());
        if (c.deleted > 0) {
            Replace(lines[1], 0, c.deleted, c.typed);
        } else {
            Type(lines[1], 0, c.typed);
        }
        WriteBack();
        const std::vector<Word> after = Words(After());
        const Word* typed = Find(after, c.word);
        const Word* heading = Find(after, "Heading");
        ASSERT_TRUE(typed && heading);
        EXPECT_NEAR(heading->yMin, typed->yMin, 0.05);
        EXPECT_NEAR(heading->yMax - heading->yMin, typed->yMax - typed->yMin, 0.05);
        EXPECT_NEAR(72, typed->xMin, 0.05);
        // In the written content the word is shown in the bold font, in red.
        const std::string content = Content();
        const std::size_t shown = content.find(std::string("(") + c.typed);
        ASSERT_NE(std::string::npos, shown) << content;
        const std::string before = content.substr(0, shown);
        EXPECT_EQ("/F2", LastFont(before)) << content;
        EXPECT_NE(std::string::npos, before.rfind("1 0 0 rg")) << content;
        EXPECT_LT(before.rfind("0 g"), before.rfind("1 0 0 rg")) << content;
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
}

class EditedPageBreak : public EditedPage, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(EditedPageBreak, ABreakInALineStartsTheNextLineOneLeadingBelow) {
    // "new words" typed after a line break (or a paragraph end) in the middle of the first line:
    // they and the rest of that line go one leading down to the line's left edge, and the line
    // below moves down too.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F1 12 Tf 72 700 Td (Hello brave world) Tj 0 -14 Td (Second line) Tj ET");
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, GetParam(), nullptr, 0, nullptr, nullptr));
    Type(lines[0], 7, "new words ");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    std::string text;
    for (const Word& w : after) {
        text += w.text + " ";
    }
    EXPECT_EQ("Hello new words brave world Second line ", text);
    const Word* hello = Find(after, "Hello");
    const Word* added = Find(after, "new");
    const Word* brave = Find(after, "brave");
    const Word* second = Find(after, "Second");
    ASSERT_TRUE(hello && added && brave && second);
    EXPECT_NEAR(before[0].yMin, hello->yMin, 0.05);
    EXPECT_NEAR(hello->yMin + 14, added->yMin, 0.05);
    EXPECT_NEAR(72, added->xMin, 0.05);
    EXPECT_NEAR(added->yMin, brave->yMin, 0.05);
    EXPECT_NEAR(added->yMin + 14, second->yMin, 0.05);
    // Nothing overlaps: each word's box lies clear of every other.
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (std::size_t k = i + 1; k < after.size(); ++k) {
            const Word& a = after[i];
            const Word& b = after[k];
            const bool apart = a.xMax <= b.xMin + 0.01 || b.xMax <= a.xMin + 0.01 ||
                               a.yMax <= b.yMin + 0.01 || b.yMax <= a.yMin + 0.01;
            EXPECT_TRUE(apart) << a.text << " and " << b.text;
        }
    }
    // A line added after the last one lies a leading below it too.
    IPTextLine* last = lines[0]->next->next;
    ASSERT_NE(nullptr, last);
    IPTextLine* added_line = ipTLAddLineAfter(last, last->count);
    ASSERT_NE(nullptr, added_line);
    EXPECT_EQ(added_line, last->next);
    EXPECT_NEAR(last->origin.y - 14, added_line->origin.y, 1e-3);
    EXPECT_NEAR(72, added_line->origin.x, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Markers, EditedPageBreak,
                         ::testing::Values(kIPMarkLineBreak, kIPMarkParagraphEnd),
                         [](const ::testing::TestParamInfo<std::uint16_t>& info) {
                             return info.param == kIPMarkLineBreak ? std::string("LineBreak")
                                                                   : std::string("ParagraphEnd");
                         });

TEST_F(EditedPage, ALetterTypedAfterOnlyMarkersTakesTheLookOfTheTextBefore) {
    // A line break and a paragraph end typed at the end of a bold, red heading that closes its
    // galley, then a letter right after that paragraph end: the line it goes on holds only the
    // engine's markers before it, and the letter is bold, red and of the heading's size, as one
    // typed before those markers is, not in the font of the galley's first line.
    const std::vector<IPTextLine*> lines = Lines(
        "BT /F1 12 Tf 72 720 Td (Intro line) Tj /F2 18 Tf 1 0 0 rg 0 -30 Td (Big Heading) Tj "
        "ET");
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[1], 11, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(0, ipTLInsertChar(lines[1], 12, kIPMarkParagraphEnd, nullptr, 0, nullptr, nullptr));
    IPTextLine* below = lines[1]->next;
    ASSERT_NE(nullptr, below);
    ASSERT_EQ(1, ipCharIsMarkerCode(below->chars[0], kIPMarkParagraphEnd));
    Type(below, 1, "X");
    WriteBack();
    const std::vector<Word> after = Words(After());
    const Word* heading = Find(after, "Heading");
    const Word* typed = Find(after, "X");
    ASSERT_TRUE(heading && typed);
    EXPECT_NEAR(heading->yMax - heading->yMin, typed->yMax - typed->yMin, 0.05);
    EXPECT_GT(typed->yMin, heading->yMax);
    EXPECT_NEAR(72, typed->xMin, 0.05);
    // In the written content the letter is shown in the bold font, in red.
    const std::string content = Content();
    const std::size_t shown = content.find("(X)");
    ASSERT_NE(std::string::npos, shown) << content;
    const std::string before = content.substr(0, shown);
    EXPECT_EQ("/F2", LastFont(before)) << content;
    const std::regex fill("\\n([^\\n]* (rg|g))\\n");
    std::string colour;
    for (std::sregex_iterator it(before.begin(), before.end(), fill), end; it != end; ++it) {
        colour = (*it)[1].str();
    }
    EXPECT_EQ("1 0 0 rg", colour) << content;
}

TEST_F(EditedPage, TheRestOfAnEditedRunMovesByTheChangeOfAdvanceOnly) {
    // A TJ array whose gaps are its own numbers, and a run of its own on the same baseline.
    const std::string content =
        "BT /F5 12 Tf 72 700 Td [(Dear) -300 (old) -300 (friend)] TJ 250 0 Td (Later) Tj ET";
    struct Case {
        const char* typed;  // in the place of "old"
        double shift;       // of "friend"
    };
    const Case cases[] = {{"new", 0}, {"older", 2 * kCourier12}, {"ol", -kCourier12}};
    for (const bool reflow : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (reflow ? " reflowed" : ""));
            const std::vector<IPTextLine*> lines = Lines(content, reflow);
            ASSERT_EQ(1u, lines.size());
            Replace(lines[0], 4, 3, c.typed);
            WriteBack();
            const std::vector<Word> before = Words(Before());
            const std::vector<Word> after = Words(After());
            ASSERT_EQ(4u, after.size());
            EXPECT_EQ(c.typed, after[1].text);
            EXPECT_EQ("friend", after[2].text);
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(before[i].yMin, after[i].yMin, 0.05) << i;
            }
            // "Dear" and the typed word keep their places and the gap between them.
            EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
            EXPECT_NEAR(before[1].xMin, after[1].xMin, 0.05);
            // The rest of the TJ array moves by the change of width, with reflow; the later run
            // keeps its place.
            EXPECT_NEAR(before[2].xMin + (reflow ? c.shift : 0), after[2].xMin, 0.05);
            EXPECT_NEAR(before[3].xMin, after[3].xMin, 0.05);
            ipDocFree(m_doc);
            m_doc = ipDocCreate(nullptr);
            m_page = ipPageCreate(m_doc, 0);
        }
    }
}

TEST_F(EditedPage, AGlyphTheFontGivesNoWidthTakesNoneInTheEditedRun) {
    // "ABC DE" in a composite font whose widths give "B" none (a mark drawn over its neighbour),
    // and a letter the font lacks typed at its end, which goes out in a font of its own at the
    // place the engine gives it: right after "E", not one default width (1000) further on.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F4 12 Tf 72 700 Td <002400250026000300270028> Tj ET", false);
    ASSERT_EQ(1u, lines.size());
    Type(lines[0], 6, "Z");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    // A reader joins the letter to the word it follows; 12 points away it was a word of its own.
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("ABC", after[0].text);
    EXPECT_EQ("DEZ", after[1].text);
    EXPECT_NEAR(before[0].xMax, after[0].xMax, 0.05);
    EXPECT_NEAR(before[1].xMin, after[1].xMin, 0.05);
    std::string content = Content();
    EXPECT_NE(std::string::npos, content.find("12 0 0 12 109.224 700 Tm")) << content;
}

TEST_F(EditedPage, AReplacementOfTextOfTwoOperatorsKeepsTheGapAfterIt) {
    // "trou" shown by one operator and "blemak" by the TJ array that goes on with a gap to
    // "ers.": typed again in their place, they push "ers." back out by their width, gap kept.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F5 12 Tf 72 700 Td (trou) Tj [(blemak) -500 (ers.)] TJ ET");
    ASSERT_EQ(1u, lines.size());
    Replace(lines[0], 0, 10, "troublemak");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("troublemak", after[0].text);
    EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
    EXPECT_NEAR(before[1].xMin, after[1].xMin, 0.05);
}

}  // namespace
}  // namespace qel
