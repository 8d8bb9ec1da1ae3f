// The widow and orphan break marks after each line of a paragraph.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Lines/Private/ParagraphBreakMarks.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"

namespace qel {
namespace Layout {
namespace {

// The marks after each of `count` lines laid out in one placement: "<" per retracted break,
// then "|" for an allowed one.
std::vector<std::string> MarksOfLines(const SimpleParagraphStyle& style, std::uint32_t count) {
    std::vector<std::string> all;
    // Lines count from 1, and only the last one is passed false for having a line after it.
    for (std::uint32_t line = 1; line <= count; ++line) {
        const ParagraphBreakMarks marks = BreakMarksAfterLine(style, line < count, line);
        // An empty string means the line leaves the marks as they were.
        all.push_back(std::string(marks.m_retracted, '<') + (marks.m_break_allowed ? "|" : ""));
    }
    return all;
}

TEST(ParagraphBreakMarksTest, MarksFollowTheLimits) {
    struct Case {
        const char* name;
        // Signed, so that a row can try a negative limit.
        std::int32_t orphans;
        std::int32_t widows;
        bool together;
        // Withholds the break after the last line; the retraction for the widow limit still
        // happens.
        bool with_next;
        std::uint32_t lines;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"five lines", 2, 2, false, false, 5, {"", "|", "|", "|", "<|"}},
        {"two lines", 2, 2, false, false, 2, {"", "|"}},
        {"kept with the next", 2, 2, false, true, 3, {"", "|", "<"}},
        {"lines together", 2, 2, true, false, 5, {"", "", "", "", "|"}},
        {"together and with the next", 2, 2, true, true, 3, {"", "", ""}},
        {"widow limit 3", 1, 3, false, false, 5, {"|", "|", "|", "|", "<<|"}},
        {"no widow limit", 1, 0, false, false, 4, {"|", "|", "|", "<<<|"}},
        {"negative orphan limit", -1, 2, false, false, 3, {"", "", "|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style for each row keeps one row's limits out of the next.
        SimpleParagraphStyle style;
        style.SetOrphanLineLimit(c.orphans);
        style.SetWidowLineLimit(c.widows);
        style.SetKeepLinesTogether(c.together);
        style.SetKeepWithNext(c.with_next);
        EXPECT_EQ(MarksOfLines(style, c.lines), c.expected);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
