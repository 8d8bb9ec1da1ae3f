// Tag texts and the box union of tag boxes.
#include <gtest/gtest.h>

#include "PDF/Layout/TagDescriptor.h"

namespace qel {
namespace PDF {
namespace {

TEST(ParseTagDescriptor, SplitsFlagTypeLabelDetailAndExtra) {
    struct Case {
        const char* text;
        std::int32_t flags;
        const char* type;
        const char* label;
        const char* detail;
        const char* extra;
    };
    // The mark before the type sets the flag: "*" gives 1, "&" 2, "#" 4 and "@" 8. In the
    // "&Figure" row the blanks inside the brackets are dropped, just the first two colons split,
    // so the detail is "b:c", and the first ">>" ends the tag, so "x>>" is left as extra.
    const Case cases[] = {
        {"<<#H2:sec:17>>Results", 4, "H2", "sec", "17", "Results"},
        {"<<Page:3:>>", 0, "Page", "3", "", ""},
        {"<< &Figure:a:b:c >>x>>", 2, "Figure", "a", "b:c", "x>>"},
        {"<<*Note>>", 1, "Note", "", "", ""},
        {"<<@Link::7>>", 8, "Link", "", "7", ""},
        {"no tag", 0, "", "", "", ""},
        {"<<open", 0, "", "", "", ""},
    };
    for (const Case& c : cases) {
        const TagDescriptor d = ParseTagDescriptor(c.text);
        EXPECT_EQ(c.flags, d.m_flags) << c.text;
        EXPECT_EQ(c.type, d.m_type) << c.text;
        EXPECT_EQ(c.label, d.m_label) << c.text;
        EXPECT_EQ(c.detail, d.m_detail) << c.text;
        EXPECT_EQ(c.extra, d.m_extra) << c.text;
    }
    // The key joins type, label and detail without separators and leaves out the flag and the
    // extra text.
    EXPECT_EQ("H2sec17", ParseTagDescriptor("<<#H2:sec:17>>").BuildKey());
}

TEST(TagBox, TheFirstRectanglePlacesTheBoxAndLaterOnesWidenIt) {
    TagBox box;
    box.Add(100, 200, 0, 0);
    EXPECT_EQ(100, box.m_x);
    EXPECT_EQ(0, box.m_w);
    box.Add(0, 0, 400, 0);
    // The right edge stays max(400, 100 + 50) = 400, while the bottom moves from 200 to 200 + 20 =
    // 220.
    box.Add(100, 200, 50, 20);
    EXPECT_EQ(0, box.m_x);
    EXPECT_EQ(0, box.m_y);
    EXPECT_EQ(400, box.m_w);
    EXPECT_EQ(220, box.m_h);
    EXPECT_EQ(3, box.m_count);
    // The span INT32_MAX - INT32_MIN does not fit 32 bits, so the width must stop at INT32_MAX
    // instead of wrapping.
    TagBox wide;
    wide.Add(INT32_MIN, 0, 0, 0);
    wide.Add(INT32_MAX, 0, 0, 0);
    EXPECT_EQ(INT32_MAX, wide.m_w);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
