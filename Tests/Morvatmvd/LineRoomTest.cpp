// A break inside a line opens a new line one leading of its paragraph below it and makes room for
// it: the text below that lies across the line moves down, whatever text object it is written
// in, and nothing is overprinted; words typed at the new line's start move all that the break
// moved; a page without room refuses the break and keeps its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::Word;

TEST_F(EditedPage, ABreakMakesRoomBelowWhateverObjectTheTextBelowIsIn) {
    struct Case {
        const char* name;
        const char* content;
        // Where the words of the lines below "Hello brave" stand after the break, as the
        // distance of their bottoms below that of "Hello".
        std::vector<std::pair<const char*, double>> below;
    };
    const Case cases[] = {
        {"a paragraph written one object per line",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj ET BT /F1 12 Tf 72 686 Td (Second line) Tj ET "
         "BT /F1 12 Tf 72 672 Td (Third line) Tj ET BT /F1 12 Tf 400 686 Td (Aside) Tj ET",
         {{"brave", 14}, {"Second", 28}, {"Third", 42}, {"Aside", 14}}},
        {"a paragraph in one object",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -14 Td (Second line) Tj 0 -14 Td "
         "(Third line) Tj ET BT /F1 12 Tf 400 686 Td (Aside) Tj ET",
         {{"brave", 14}, {"Second", 28}, {"Third", 42}, {"Aside", 14}}},
        // Labels far apart: the new line takes 1.2 sizes and the white space below it.
        {"a form in one object",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -64 Td (Second line) Tj 0 -14 Td "
         "(Third line) Tj ET",
         {{"brave", 14.4}, {"Second", 64}, {"Third", 78}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_GE(lines.size(), 3u);
        ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        ExpectApart(after);
        const Word* hello = Find(after, "Hello");
        ASSERT_TRUE(hello);
        EXPECT_NEAR(before[0].yMin, hello->yMin, 0.05);
        for (const auto& [text, distance] : c.below) {
            const Word* word = Find(after, text);
            ASSERT_TRUE(word);
            EXPECT_NEAR(hello->yMin + distance, word->yMin, 0.05) << text;
        }
        EXPECT_NEAR(72, Find(after, "brave")->xMin, 0.05);
        Reset();
    }
}

TEST_F(EditedPage, WordsTypedAtTheStartOfABrokenLineMoveAllThatTheBreakMoved) {
    // "brave" and "world" shown apart, "world" as far on as a table's next cell: after the break
    // both go to the new line, and "new " typed before them pushes both along.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F1 12 Tf 72 700 Td (Hello ) Tj 30 0 Td (brave) Tj 60 0 Td (world) Tj ET");
    ASSERT_EQ(1u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
    IPTextLine* added = lines[0]->next;
    ASSERT_NE(nullptr, added);
    Type(added, 0, "new ");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    EXPECT_EQ("Hello new brave world", Text(after));
    ExpectApart(after);
    const Word* typed = Find(after, "new");
    const Word* brave = Find(after, "brave");
    const Word* world = Find(after, "world");
    ASSERT_TRUE(typed && brave && world);
    EXPECT_NEAR(72, typed->xMin, 0.05);
    EXPECT_NEAR(typed->yMin, brave->yMin, 0.05);
    EXPECT_NEAR(before[2].xMin - before[1].xMin, world->xMin - brave->xMin, 0.05);
}

TEST_F(EditedPage, ABreakThatFindsNoRoomOnThePageChangesNothing) {
    struct Case {
        const char* name;
        const char* content;  // broken after its first word
        const char* pageKeys;
    };
    const Case cases[] = {
        // The page's last line, a size above its bottom edge: the new line would stand off the
        // page.
        {"the new line off the page",
         "BT /F1 12 Tf 72 14 Td (Second line) Tj 0 -10 Td (Last line) Tj ET", ""},
        // The last line, moved down by the leading of 14, would stand 2 points above the crop
        // box's bottom, its descenders below it.
        {"a moved line's descent below the crop box",
         "BT /F1 12 Tf 72 70 Td (Second line) Tj 0 -14 Td (Last page) Tj ET",
         "/CropBox [0 40 612 792]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content, true, {}, c.pageKeys);
        ASSERT_EQ(2u, lines.size());
        const std::int32_t count = lines[0]->count;
        mvtClearError();
        EXPECT_EQ(MVT_ERR_RANGE,
                  ipTLInsertChar(lines[0], 7, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(count, lines[0]->count);
        EXPECT_EQ(lines[1], lines[0]->next);
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].text, after[i].text);
            EXPECT_NEAR(before[i].yMin, after[i].yMin, 0.05) << before[i].text;
        }
        Reset();
    }
}

TEST_F(EditedPage, OnlyTextOnTheVisiblePageCountsForTheRoomOfABreak) {
    struct Case {
        const char* name;
        const char* content;
        const char* pageKeys;
        bool room;
    };
    const Case cases[] = {
        // A slug under the crop box, which the move would push further down: not counted.
        {"a slug under the crop box",
         "BT /F1 12 Tf 72 70 Td (Hello brave) Tj 0 -34 Td (Slug text) Tj ET",
         "/CropBox [0 50 612 792]", true},
        // The same text inside the visible box, which the move would push out of it.
        {"the same text inside the visible box",
         "BT /F1 12 Tf 72 70 Td (Hello brave) Tj 0 -34 Td (Slug text) Tj ET",
         "/CropBox [0 25 612 792]", false},
        // The new line's baseline 1.6 points above the page's foot, its descenders below it.
        {"a new line at the page's foot", "BT /F1 12 Tf 72 16 Td (Hello brave) Tj ET", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content, true, {}, c.pageKeys);
        ASSERT_FALSE(lines.empty());
        mvtClearError();
        EXPECT_EQ(c.room ? 0 : MVT_ERR_RANGE,
                  ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        // Nothing moves but what the break moves.
        for (const char* text : {"Hello", "Slug", "text"}) {
            const Word* was = Find(before, text);
            if (was) {
                const Word* word = Find(after, text);
                ASSERT_TRUE(word);
                EXPECT_NEAR(was->yMin, word->yMin, 0.05) << text;
            }
            if (std::string(c.content).find("Slug") == std::string::npos) {
                break;
            }
        }
        EXPECT_NEAR(Find(before, "brave")->yMin + (c.room ? 14.4 : 0), Find(after, "brave")->yMin,
                    0.05);
        Reset();
    }
}

TEST_F(EditedPage, ABreakThatWouldPutTextUnderAFormFieldIsRefused) {
    struct Case {
        const char* name;
        const char* annotation;  // on the page, under "Hello brave" or beside it
        bool room;
    };
    const Case cases[] = {
        {"a text field where the new line would stand",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [72 676 200 690] >>", false},
        {"a free-text note under the next line",
         "<< /Type /Annot /Subtype /FreeText /Contents (note) /DA (/Helv 9 Tf 0 g) /Rect [72 660 "
         "200 675] >>",
         false},
        {"a text field beside the lines",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect "
         "[300 660 400 690] >>",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines =
            Lines("BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -14 Td (Next line) Tj ET", true, {},
                  std::string("/Annots [") + c.annotation + "]");
        ASSERT_EQ(2u, lines.size());
        mvtClearError();
        EXPECT_EQ(c.room ? 0 : MVT_ERR_RANGE,
                  ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        for (const char* text : {"brave", "Next"}) {
            EXPECT_NEAR(Find(before, text)->yMin + (c.room ? 14 : 0), Find(after, text)->yMin, 0.05)
                << text;
        }
        Reset();
    }
}

TEST_F(EditedPage, AnUnderlineMovesWithItsTextAndARuleStays) {
    struct Case {
        const char* name;
        const char* path;   // under "Next line", which spans 72 to 128.3
        const char* moved;  // the path as written after the break
    };
    const Case cases[] = {
        {"an underline of the run", "72 684 m 116 684 l S", "72 670 m\n116 670 l\nS"},
        {"a rule wider than the run", "72 684 m 540 684 l S", "72 684 m\n540 684 l\nS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(
            std::string("BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -14 Td (Next line) Tj ET ") +
            c.path);
        ASSERT_FALSE(lines.empty());
        ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        WriteBack();
        const std::vector<Word> after = Words(After());
        const std::vector<Word> before = Words(Before());
        EXPECT_NEAR(Find(before, "Next")->yMin + 14, Find(after, "Next")->yMin, 0.05);
        EXPECT_NE(std::string::npos, Content().find(c.moved)) << Content();
        Reset();
    }
}

}  // namespace
}  // namespace qel
