// A word typed longer than the one it replaces never makes its line overprint itself: a later
// run that it would reach moves right by what is needed, keeping its gap (a kern, a justified
// space); a run placed apart, a table's next cell, stays while the text ends before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::kCourier12;
using testing::Word;

TEST_F(EditedPage, ALongerWordPushesTheRunsItWouldReach) {
    struct Case {
        const char* name;
        const char* content;  // in Courier 12, whose letters are 7.2 points wide
        std::int32_t at;      // the first letter of the word replaced
        const char* old_word;
        const char* new_word;
        const char* next;  // the word after it
        double shift;      // of the next word
    };
    const Case cases[] = {
        // "old " ends at 100.8; "friend" starts half a point before.
        {"a run set closer by a kern", "BT /F5 12 Tf 72 700 Td (old ) Tj 28.3 0 Td (friend) Tj ET",
         0, "old", "older", "friend", 2 * kCourier12},
        // A justified line: each word its own text move, 3.2 and 3.4 points apart.
        {"one text move per word",
         "BT /F5 12 Tf 72 700 Td (Dear) Tj 32 0 Td (old) Tj 25 0 Td (friend) Tj ET", 4, "old",
         "older", "friend", 2 * kCourier12},
        {"a table's next cell", "BT /F5 12 Tf 72 700 Td (Cell) Tj 100 0 Td (Next) Tj ET", 0, "Cell",
         "Longer", "Next", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_EQ(1u, lines.size());
        Replace(lines[0], c.at, std::int32_t(std::string(c.old_word).size()), c.new_word);
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        ExpectApart(after);
        const Word* typed = Find(after, c.new_word);
        const Word* next = Find(after, c.next);
        const Word* next_before = Find(before, c.next);
        ASSERT_TRUE(typed && next && next_before);
        EXPECT_NEAR(next_before->xMin + c.shift, next->xMin, 0.05);
        EXPECT_NEAR(next_before->yMin, next->yMin, 0.05);
        Reset();
    }
}

TEST_F(EditedPage, ALongerWordPushesTheRunOfItsRowThatAnotherObjectHolds) {
    struct Case {
        const char* name;
        const char* content;  // in Courier 12; "old" first
        double shift;         // of "friend"
    };
    const Case cases[] = {
        // "old" ends at 93.6, "friend" a word space after it in an object of its own.
        {"a row written as two objects",
         "BT /F5 12 Tf 72 700 Td (old) Tj ET BT /F5 12 Tf 97.2 700 Td (friend) Tj ET",
         2 * kCourier12},
        // A table's next cell, far beyond a word space, stays while the text ends before it.
        {"a table's next cell",
         "BT /F5 12 Tf 72 700 Td (old) Tj ET BT /F5 12 Tf 172 700 Td (friend) Tj ET", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_EQ(2u, lines.size());
        Replace(lines[0], 0, 3, "older");
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        ExpectApart(after);
        const Word* next = Find(after, "friend");
        const Word* was = Find(before, "friend");
        ASSERT_TRUE(next && was);
        EXPECT_NEAR(was->xMin + c.shift, next->xMin, 0.05);
        EXPECT_NEAR(was->yMin, next->yMin, 0.05);
        Reset();
    }
}

TEST_F(EditedPage, TextThatWouldRunIntoTheNextColumnIsRefused) {
    struct Case {
        const char* name;
        const char* content;  // in Courier 12
        bool breakFirst;      // the first line broken after "Hello " before typing at its end
    };
    const Case cases[] = {
        // "Cell" ends at 100.8, the next cell starts 9.2 points on.
        {"a table's next cell",
         "BT /F5 12 Tf 72 700 Td (Cell) Tj ET BT /F5 12 Tf 110 700 Td (Next) Tj ET", false},
        // The new line stands on the baseline of the next column's second line.
        {"a new line beside the next column",
         "BT /F5 12 Tf 72 700 Td (Hello brave) Tj ET BT /F5 12 Tf 165 700 Td (Right one) Tj 0 "
         "-14.4 Td (Right two) Tj ET",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_FALSE(lines.empty());
        IPTextLine* line = lines[0];
        if (c.breakFirst) {
            ASSERT_EQ(0, ipTLInsertChar(line, 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
            line = line->next;
            ASSERT_NE(nullptr, line);
        }
        // Letters typed at the line's end until the text would come within a word space of 0.6
        // sizes of the next column: that letter is refused and leaves the line as it was.
        std::int32_t typed = 0;
        std::int32_t status = 0;
        for (; typed < 20 && status == 0; ++typed) {
            const std::int32_t count = line->count;
            const std::int32_t at = ipTLEndsParagraph(line) ? count - 1 : count;
            status = ipTLInsertChar(line, at, 'x', nullptr, 0, nullptr, nullptr);
            if (status != 0) {
                EXPECT_EQ(count, line->count);
            }
        }
        EXPECT_EQ(MVT_ERR_RANGE, status);
        EXPECT_LT(typed, 20);
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ExpectApart(after);
        for (const char* text : {"Next", "Right"}) {
            for (std::size_t i = 0; i < before.size(); ++i) {
                if (before[i].text == text) {
                    const Word* word = Find(after, text);
                    ASSERT_TRUE(word);
                    EXPECT_NEAR(before[i].xMin, word->xMin, 0.05);
                }
            }
        }
        Reset();
    }
}

TEST_F(EditedPage, AWordTypedAgainBeforeARunCloseAfterItsLineStaysWhereItWas) {
    struct Case {
        const char* name;
        const char* content;  // in Courier, whose letters are 0.6 sizes wide
        std::int32_t count;   // of the letters at the line's start deleted
        const char* typed;    // in their place
        bool refused;         // a letter of it is refused, leaving the next run where it was
    };
    const Case cases[] = {
        // "Total due" ends at 136.8 and the next cell starts 2.2 points on: once "Total" is
        // deleted, the line's end stands far from it until the word is typed again.
        {"a table cell close after the line",
         "BT /F5 12 Tf 72 700 Td (Total due) Tj ET BT /F5 12 Tf 139 700 Td (42) Tj ET", 5, "Total",
         false},
        // A link in an object of its own where the text before it ends, after a space.
        {"a run touching the line's end",
         "BT /F5 12 Tf 72 700 Td (Go to ) Tj ET BT /F5 12 Tf 115.2 700 Td (page) Tj ET", 2, "Go",
         false},
        // "AV" ends at 85.8 with a kern of 0.6 points, which the typed letters lack; the next run
        // stands 7.5 points on, just beyond 0.6 sizes.
        {"a kerned word before a run apart",
         "BT /F5 12 Tf 72 700 Td [(A) 50 (V)] TJ ET BT /F5 12 Tf 93.3 700 Td (next) Tj ET", 2, "AV",
         false},
        // "I" at 20 points and " am" at 10 after it end at 102, the next run 7 points on: apart
        // from the line's smaller text once "I" is deleted, not from the letter's size.
        {"a letter larger than the rest of its line",
         "BT /F5 20 Tf 72 700 Td (I) Tj /F5 10 Tf ( am) Tj ET BT /F5 10 Tf 109 700 Td (next) Tj "
         "ET",
         1, "I", false},
        // "Cell" ends at 100.8, the next cell starts 9.2 points on: a longer word would reach it.
        {"a longer word into the next cell",
         "BT /F5 12 Tf 72 700 Td (Cell) Tj ET BT /F5 12 Tf 110 700 Td (Next) Tj ET", 4, "Cells",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_EQ(2u, lines.size());
        ASSERT_EQ(0, ipTLDeleteRange(lines[0], 0, c.count));
        std::int32_t status = 0;
        for (std::int32_t k = 0; c.typed[k] && status == 0; ++k) {
            status = ipTLInsertChar(lines[0], k, c.typed[k], nullptr, 0, nullptr, nullptr);
        }
        EXPECT_EQ(c.refused ? MVT_ERR_RANGE : 0, status);
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        if (c.refused) {
            EXPECT_NEAR(before.back().xMin, after.back().xMin, 0.05) << after.back().text;
        } else {
            EXPECT_EQ(Text(before), Text(after));
            for (std::size_t i = 0; i < before.size(); ++i) {
                EXPECT_NEAR(before[i].xMin, after[i].xMin, 0.05) << after[i].text;
                EXPECT_NEAR(before[i].yMin, after[i].yMin, 0.05) << after[i].text;
            }
        }
        Reset();
    }
}

}  // namespace
}  // namespace qel
