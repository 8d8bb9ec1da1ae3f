// Text typed right after a break that ends a line goes on a new line below it, at the line's
// left edge, and the page makes room for that line: it never joins the galley's next line,
// which would push that line past the margin, nor lands on another block or a superscript
// that the galley counts as its next line. A page without room refuses it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::Word;

TEST_F(EditedPage, TextTypedAfterABreakAtALinesEndOpensANewLine) {
    struct Case {
        const char* name;
        const char* content;
        std::uint16_t marker;
        double leading;  // of the new line below "Hello brave"
        // How far the words below the broken line move down; their left edges stay.
        std::vector<std::pair<const char*, double>> below;
    };
    const Case cases[] = {
        // The galley's next line is the paragraph's next line: it and the one below it move
        // down by the paragraph's leading.
        {"the next line of the paragraph",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -14 Td (Second line) Tj 0 -14 Td "
         "(Third line) Tj ET",
         kIPMarkLineBreak,
         14,
         {{"Second", 14}, {"Third", 14}}},
        {"a paragraph end before the next paragraph",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 0 -14 Td (Second line) Tj ET",
         kIPMarkParagraphEnd,
         14,
         {{"Second", 14}}},
        // A subscript after the line's end, which the galley takes as its next line.
        {"a subscript after the line",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj /F1 7 Tf 70 -5.5 Td (2) Tj ET",
         kIPMarkLineBreak,
         14.4,
         {{"2", 0}}},
        // A form's next label far below and to the right: another block.
        {"another block of the object",
         "BT /F1 12 Tf 72 700 Td (Hello brave) Tj 228 -64 Td (Second line) Tj ET",
         kIPMarkLineBreak,
         14.4,
         {{"Second", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_GE(lines.size(), 2u);
        IPTextLine* broken = lines[0];
        ASSERT_EQ(11, broken->count);
        ASSERT_EQ(0, ipTLInsertChar(broken, 11, c.marker, nullptr, 0, nullptr, nullptr));
        ASSERT_EQ(12, broken->count);
        Type(broken, 12, "new");
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size() + 1, after.size()) << Text(after);
        ExpectApart(after);
        const Word* hello = Find(after, "Hello");
        const Word* typed = Find(after, "new");
        ASSERT_TRUE(hello && typed) << Text(after);
        EXPECT_NEAR(before[0].yMin, hello->yMin, 0.05);
        EXPECT_NEAR(Find(before, "brave")->xMax, Find(after, "brave")->xMax, 0.05);
        EXPECT_NEAR(hello->yMin + c.leading, typed->yMin, 0.05);
        EXPECT_NEAR(72, typed->xMin, 0.05);
        for (const auto& [text, moved] : c.below) {
            const Word* was = Find(before, text);
            const Word* word = Find(after, text);
            ASSERT_TRUE(was && word);
            EXPECT_NEAR(was->yMin + moved, word->yMin, 0.05) << text;
            EXPECT_NEAR(was->xMin, word->xMin, 0.05) << text;
        }
        Reset();
    }
}

TEST_F(EditedPage, TextTypedAfterABreakAtTheLastLinesEndWithoutRoomIsRefused) {
    // The page's last line but one, whose new line would push the last one off the page.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F1 12 Tf 72 14 Td (Second line) Tj 0 -10 Td (Last line) Tj ET");
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 11, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
    const std::int32_t count = lines[1]->count;
    mvtClearError();
    EXPECT_EQ(MVT_ERR_RANGE, ipTLInsertChar(lines[0], 12, 'x', nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(lines[1], lines[0]->next);
    EXPECT_EQ(count, lines[1]->count);
    WriteBack();
    EXPECT_EQ(Text(Words(Before())), Text(Words(After())));
}

}  // namespace
}  // namespace qel
