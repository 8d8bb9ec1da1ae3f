// A break on a page whose labels are each drawn inside a clip of their own (a common form
// layout): the labels a break moves take their clips with them, and the new line is not cut by
// the clip of the label it was opened after; a clip that also bounds text that stays refuses the
// break. Checked on the rendered page, whose ink pdftotext cannot see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Tests/Morvatmvd/EditedPageFixture.h"
#include "Tests/Morvatmvd/RenderedGray.h"

namespace qel {
namespace {

using testing::EditedPage;
using testing::GrayPage;
using testing::Word;

// The inked pixels of the page inside the word's box (pdftotext's, from the page's top).
std::size_t InkOf(const GrayPage& page, const Word& word) {
    std::size_t ink = 0;
    const auto x0 = std::size_t(std::max(0.0, std::floor(word.xMin)));
    const auto y0 = std::size_t(std::max(0.0, std::floor(word.yMin)));
    for (std::size_t y = y0; y < page.height && y < std::size_t(std::ceil(word.yMax)); ++y) {
        for (std::size_t x = x0; x < page.width && x < std::size_t(std::ceil(word.xMax)); ++x) {
            ink += page.Inked(x, y) ? 1 : 0;
        }
    }
    return ink;
}

// Three labels 40 points apart, each inside a clip rectangle of its own.
const char* const kLabels =
    "q 70 676 120 16 re W n BT /F1 12 Tf 72 680 Td (First label) Tj ET Q "
    "q 70 636 120 16 re W n BT /F1 12 Tf 72 640 Td (Second label) Tj ET Q "
    "q 70 596 120 16 re W n BT /F1 12 Tf 72 600 Td (Third label) Tj ET Q";

TEST_F(EditedPage, LabelsMovedByABreakKeepTheirClipsAndTheNewLineIsNotCut) {
    struct Edit {
        std::size_t label;
        std::int32_t at;  // where the break goes
        bool typed;       // "Typed" typed after it
    };
    const Edit edits[] = {
        {0, 11, true},
        {1, 12, true},
        {2, 11, true},  // at the label's end
        // At a label's start: the label moves down with its clip.
        {1, 0, false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE("a break in label " + std::to_string(edit.label + 1) + " at " +
                     std::to_string(edit.at));
        const std::vector<IPTextLine*> lines = Lines(kLabels);
        ASSERT_EQ(3u, lines.size());
        IPTextLine* broken = lines[edit.label];
        ASSERT_EQ(0,
                  ipTLInsertChar(broken, edit.at, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
        if (edit.typed) {
            Type(broken, edit.at + 1, "Typed");
        }
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size() + (edit.typed ? 1 : 0), after.size()) << Text(after);
        ExpectApart(after);
        const GrayPage was = testing::RenderGray(Before());
        const GrayPage now = testing::RenderGray(After());
        // Every label shows as much ink where it stands now as it showed before.
        std::vector<Word> rest = after;
        for (const Word& w : before) {
            const auto at = std::find_if(rest.begin(), rest.end(),
                                         [&](const Word& a) { return a.text == w.text; });
            ASSERT_NE(rest.end(), at) << w.text;
            const Word* moved = &*at;
            EXPECT_NEAR(w.xMin, moved->xMin, 0.05) << w.text;
            const double ink = double(InkOf(was, w));
            EXPECT_GT(ink, 10) << w.text;
            EXPECT_GE(double(InkOf(now, *moved)), 0.9 * ink) << w.text;
            if (!edit.typed && w.text == "Second") {
                EXPECT_GT(moved->yMin - w.yMin, 1) << w.text;
            }
            rest.erase(at);
        }
        if (!edit.typed) {
            Reset();
            continue;
        }
        const Word* typed = Find(after, "Typed");
        ASSERT_TRUE(typed);
        EXPECT_NEAR(72, typed->xMin, 0.05);
        EXPECT_GT(InkOf(now, *typed), 10u);
        Reset();
    }
}

TEST_F(EditedPage, ABreakWhoseMovedTextWouldLeaveAClipThatBoundsTextThatStaysIsRefused) {
    struct Case {
        const char* name;
        const char* content;
        std::size_t line;
        std::int32_t at;  // where the break goes
        bool typed;       // text typed after it, which opens the new line
    };
    const Case cases[] = {
        // One clip around the first two labels: the second would move out of it.
        {"a clip around two labels",
         "q 70 636 120 56 re W n BT /F1 12 Tf 72 680 Td (First label) Tj ET "
         "BT /F1 12 Tf 72 640 Td (Second label) Tj ET Q",
         0, 11, true},
        // A break inside a clipped label: its second word would move out of the label's clip.
        {"a break inside a clipped label", kLabels, 0, 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content);
        ASSERT_GT(lines.size(), c.line);
        IPTextLine* broken = lines[c.line];
        const std::int32_t count = broken->count;
        IPTextLine* const next = broken->next;
        mvtClearError();
        if (c.typed) {
            ASSERT_EQ(0,
                      ipTLInsertChar(broken, c.at, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
            EXPECT_EQ(MVT_ERR_RANGE,
                      ipTLInsertChar(broken, c.at + 1, 'x', nullptr, 0, nullptr, nullptr));
            EXPECT_EQ(count + 1, broken->count);
        } else {
            EXPECT_EQ(MVT_ERR_RANGE,
                      ipTLInsertChar(broken, c.at, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
            EXPECT_EQ(count, broken->count);
        }
        EXPECT_EQ(next, broken->next);
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(before.size(), after.size()) << Text(after);
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(before[i].text, after[i].text);
            EXPECT_NEAR(before[i].yMin, after[i].yMin, 0.05) << before[i].text;
        }
        Reset();
    }
}

}  // namespace
}  // namespace qel
