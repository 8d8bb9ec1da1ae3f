// The pieces of one row of text move together when a break above makes room: a superscript
// beside its base, a row written as two objects and the glyph lines of turned text keep their
// offsets to each other; white space between paragraphs keeps its height, and only larger white
// space (a form's next label, a footer) takes the move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::Word;

TEST_F(EditedPage, EveryPieceOfARowMovesByTheSameAmount) {
    struct Case {
        const char* name;
        const char* content;  // "Hello brave" first, broken after "Hello"
        std::vector<const char*> row;
    };
    const Case cases[] = {
        // The base's baseline 25 points down, just over two sizes; the superscript's less.
        {"a superscript beside its base",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj ET BT /F1 12 Tf 72 675 Td (Base) Tj ET "
         "BT /F1 8 Tf 95.3 680 Td (sup) Tj ET BT /F1 12 Tf 107 675 Td (goes on) Tj ET",
         {"Base", "sup", "on"}},
        // The row's second object lies beyond the broken line's width.
        {"a row written as two objects",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj ET BT /F1 12 Tf 72 686 Td (Second line) Tj ET "
         "BT /F1 12 Tf 131 686 Td (goes on far) Tj ET",
         {"Second", "goes", "far"}},
        // Words turned by 30 degrees, each shown by a text object of its own, whose starts lie
        // 26 and 18.7 points below the broken line.
        {"turned glyph lines",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj ET "
         "BT /F1 1 Tf 10.392 6 -6 10.392 80 674 Tm (Up ) Tj ET "
         "BT /F1 1 Tf 10.392 6 -6 10.392 95.3 682.8 Tm (ward) Tj ET",
         {"U", "p", "wa", "rd"}},  // as pdftotext splits the turned words
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        const Word* first = Find(after, c.row[0]);
        const Word* firstBefore = Find(before, c.row[0]);
        ASSERT_TRUE(first && firstBefore);
        // The row makes room for the new line.
        EXPECT_GT(first->yMin - firstBefore->yMin, 1) << Text(after);
        for (const char* text : c.row) {
            const Word* word = Find(after, text);
            const Word* was = Find(before, text);
            ASSERT_TRUE(word && was);
            EXPECT_NEAR(was->xMin - firstBefore->xMin, word->xMin - first->xMin, 0.05) << text;
            EXPECT_NEAR(was->yMin - firstBefore->yMin, word->yMin - first->yMin, 0.05) << text;
        }
        Reset();
    }
}

TEST_F(EditedPage, WhiteSpaceBetweenParagraphsKeepsItsHeight) {
    struct Case {
        const char* name;
        const char* content;  // "Hello brave" first, broken after "Hello"
        const char* below;
        double moved;  // how far the word below moves down
    };
    const Case cases[] = {
        {"the next paragraph, 26 points down",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -26 Td (Next paragraph) Tj ET", "Next", 14.4},
        {"a form's next label, 64 points down",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -64 Td (Label) Tj ET", "Label", 0},
        {"a footer in another size, 40 points down",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj ET BT /F1 8 Tf 72 660 Td (Footer) Tj ET",
         "Footer", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        const Word* word = Find(after, c.below);
        const Word* was = Find(before, c.below);
        ASSERT_TRUE(word && was);
        EXPECT_NEAR(was->yMin + c.moved, word->yMin, 0.05);
        Reset();
    }
}

TEST_F(EditedPage, ABreakMovesTheRunsOfItsRowAfterItWhateverObjectHoldsThem) {
    struct Case {
        const char* name;
        std::size_t broken;  // the line broken, in the order of the page's galleys
        std::int32_t at;
        std::vector<const char*> moved;   // to the new line, in this order, keeping their gaps
        std::vector<const char*> stayed;  // on the old baseline
    };
    // "Hello brave" and "world again" written as two objects of one row.
    const char* content =
        "BT /F1 12 Tf 72 700 Td (Hello brave) Tj ET BT /F1 12 Tf 131 700 Td (world again) Tj ET "
        "BT /F1 12 Tf 72 686 Td (Next line) Tj ET";
    const Case cases[] = {
        {"a break inside the first object", 0, 6, {"brave", "world", "again"}, {"Hello"}},
        {"a break at the first object's end", 0, 11, {"world", "again"}, {"Hello", "brave"}},
        {"a break inside the second object", 1, 6, {"again"}, {"Hello", "brave", "world"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(content);
        ASSERT_EQ(3u, lines.size());
        ASSERT_EQ(0, ipTLInsertChar(lines[c.broken], c.at, kIPMarkLineBreak, nullptr, 0, nullptr,
                                    nullptr));
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        ExpectApart(after);
        const Word* hello = Find(after, "Hello");
        const Word* first = Find(after, c.moved[0]);
        const Word* firstBefore = Find(before, c.moved[0]);
        ASSERT_TRUE(hello && first && firstBefore);
        EXPECT_NEAR(72, first->xMin, 0.05);
        EXPECT_NEAR(hello->yMin + 14, first->yMin, 0.05);
        for (const char* text : c.moved) {
            const Word* word = Find(after, text);
            const Word* was = Find(before, text);
            ASSERT_TRUE(word && was);
            EXPECT_NEAR(was->xMin - firstBefore->xMin, word->xMin - first->xMin, 0.05) << text;
            EXPECT_NEAR(first->yMin, word->yMin, 0.05) << text;
        }
        for (const char* text : c.stayed) {
            const Word* word = Find(after, text);
            const Word* was = Find(before, text);
            ASSERT_TRUE(word && was);
            EXPECT_NEAR(was->xMin, word->xMin, 0.05) << text;
            EXPECT_NEAR(was->yMin, word->yMin, 0.05) << text;
        }
        // The line below makes room for the new one.
        EXPECT_NEAR(Find(before, "Next")->yMin + 14, Find(after, "Next")->yMin, 0.05);
        Reset();
    }
}

}  // namespace
}  // namespace qel
