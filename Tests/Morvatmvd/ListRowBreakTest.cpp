// A break in a numbered list: each item's number and its text are two runs of one row, which a
// move keeps together, and the new line starts under the item's text, not under its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::Word;

TEST_F(EditedPage, ABreakInAListMovesEachNumberWithItsTextAndStartsUnderTheText) {
    struct Layout {
        const char* name;
        const char* content;  // the rows "1. list item one" and "2. list item two", 20 points apart
    };
    const Layout layouts[] = {
        // The number 9 points (0.75 sizes) before its text.
        {"a number standing apart",
         "BT /F1 12 Tf 72 700 Td (1.) Tj ET BT /F1 12 Tf 90 700 Td (list item one) Tj ET "
         "BT /F1 12 Tf 72 680 Td (2.) Tj ET BT /F1 12 Tf 90 680 Td (list item two) Tj ET"},
        // The number 3 points before its text, a word space.
        {"a number close to its text",
         "BT /F1 12 Tf 78 700 Td (1.) Tj ET BT /F1 12 Tf 90 700 Td (list item one) Tj ET "
         "BT /F1 12 Tf 78 680 Td (2.) Tj ET BT /F1 12 Tf 90 680 Td (list item two) Tj ET"},
    };
    struct Edit {
        const char* name;
        std::int32_t at;       // in the item's text, "list item one" or "list item two"
        std::uint16_t marker;  // 0 for a new line made by ipTLAddLineAfter, typed on
        const char* typed;     // after the break; empty for none
        const char* first;     // the first word of the new line; none for the item's last word
    };
    const Edit edits[] = {
        {"a line break at the end, typed on", 13, kIPMarkLineBreak, "typed words", "typed"},
        {"a new line after the text, typed on", 13, 0, "typed words", "typed"},
        {"a break inside the text", 10, kIPMarkLineBreak, "", nullptr},
    };
    for (const Layout& layout : layouts) {
        for (const Edit& edit : edits) {
            for (std::size_t item = 0; item < 2; ++item) {
                SCOPED_TRACE(std::string(layout.name) + ", " + edit.name + ", item " +
                             std::to_string(item + 1));
                const std::vector<IPTextLine*> lines = Lines(layout.content);
                ASSERT_EQ(4u, lines.size());
                IPTextLine* text = lines[2 * item + 1];
                if (edit.marker == 0) {
                    IPTextLine* added = ipTLAddLineAfter(text, edit.at);
                    ASSERT_TRUE(added);
                    Type(added, 0, edit.typed);
                } else {
                    ASSERT_EQ(0, ipTLInsertChar(text, edit.at, edit.marker, nullptr, 0, nullptr,
                                                nullptr));
                    Type(text, edit.at + 1, edit.typed);
                }
                WriteBack();
                const std::vector<Word> before = Words(Before());
                const std::vector<Word> after = Words(After());
                ExpectApart(after);
                for (std::size_t row = 0; row < 2; ++row) {
                    const Word* number = Find(after, row == 0 ? "1." : "2.");
                    const Word* numberBefore = Find(before, row == 0 ? "1." : "2.");
                    ASSERT_TRUE(number && numberBefore);
                    EXPECT_NEAR(numberBefore->xMin, number->xMin, 0.05);
                    // The number stands on the baseline of its item's first word.
                    std::vector<const Word*> lists;
                    for (const Word& w : after) {
                        if (w.text == "list") {
                            lists.push_back(&w);
                        }
                    }
                    ASSERT_EQ(2u, lists.size()) << Text(after);
                    const Word* list =
                        lists[0]->yMin < lists[1]->yMin ? lists[row] : lists[1 - row];
                    EXPECT_NEAR(number->yMax, list->yMax, 0.05) << Text(after);
                    EXPECT_NEAR(90, list->xMin, 0.05);
                }
                const Word* first = Find(after, edit.first  ? edit.first
                                                : item == 0 ? "one"
                                                            : "two");
                ASSERT_TRUE(first) << Text(after);
                EXPECT_NEAR(90, first->xMin, 0.05) << Text(after);
                // The new line stands below its item and above the next one.
                const Word* number = Find(after, item == 0 ? "1." : "2.");
                ASSERT_TRUE(number);
                EXPECT_GT(first->yMin, number->yMax - 1) << Text(after);
                if (item == 0) {
                    EXPECT_LT(first->yMax, Find(after, "2.")->yMin + 1) << Text(after);
                }
                Reset();
            }
        }
    }
}

// An abbreviation closed by a point ("No.", "Fig.") is no list number: a break treats it as any
// other word, so that a table's next cell stays beside the line that makes room and a row
// written as two objects breaks at its own left edge.
TEST_F(EditedPage, AnAbbreviationBeforeTheNextPieceIsNoListNumber) {
    struct Layout {
        const char* name;
        std::string before, after;  // the content around the abbreviation
        std::size_t line;           // the line broken at its end, "Typed" typed on
        std::int32_t at;
    };
    const Layout layouts[] = {
        // Two columns: "Name" over the abbreviation, "Alpha" over "42" at 110, less than three
        // sizes on.
        {"a table's cell beside it",
         "BT /F1 12 Tf 72 700 Td (Name) Tj ET BT /F1 12 Tf 110 700 Td (Alpha) Tj ET "
         "BT /F1 12 Tf 72 684 Td (",
         ") Tj ET BT /F1 12 Tf 110 684 Td (42) Tj ET", 0, 4},
        {"a row written as two objects, a word space apart", "BT /F1 12 Tf 72 700 Td (",
         ") Tj ET BT /F1 12 Tf 95 700 Td (42 were sold) Tj ET", 1, 12},
    };
    for (const char* word : {"No.", "Fig."}) {
        for (const Layout& layout : layouts) {
            SCOPED_TRACE(std::string(word) + ", " + layout.name);
            const std::vector<IPTextLine*> lines = Lines(layout.before + word + layout.after);
            ASSERT_GT(lines.size(), layout.line);
            IPTextLine* broken = lines[layout.line];
            ASSERT_EQ(0, ipTLInsertChar(broken, layout.at, kIPMarkLineBreak, nullptr, 0, nullptr,
                                        nullptr));
            Type(broken, layout.at + 1, "Typed");
            WriteBack();
            const std::vector<Word> before = Words(Before());
            const std::vector<Word> after = Words(After());
            ExpectApart(after);
            const Word* typed = Find(after, "Typed");
            const Word* cell = Find(after, word);
            const Word* cellBefore = Find(before, word);
            const Word* next = Find(after, "42");
            const Word* nextBefore = Find(before, "42");
            ASSERT_TRUE(typed && cell && cellBefore && next && nextBefore);
            if (layout.line == 0) {
                // The abbreviation makes room; the next cell, beside the new line, stays.
                EXPECT_GT(cell->yMin - cellBefore->yMin, 1) << Text(after);
                EXPECT_NEAR(nextBefore->yMin, next->yMin, 0.05) << Text(after);
            } else {
                EXPECT_NEAR(72, typed->xMin, 0.05) << Text(after);
            }
            Reset();
        }
    }
}

}  // namespace
}  // namespace qel
