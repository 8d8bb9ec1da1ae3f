// The metric records of the standard fonts and their width tables, which exist only between
// building and release.
#include "PDF/Font/Base14Metrics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "PDF/Font/Private/Base14WidthLists.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// The width comes from the record's table, which is null outside building and release, so the
// tables must be built when this is called. A glyph the table lacks fails the expectation but does
// not end the test.
std::uint16_t WidthOf(const char* font, const char* glyph) {
    const Base14Metrics* const record = FindBase14Metrics(StringRef(font));
    EXPECT_NE(nullptr, record) << font;
    std::uint16_t width = 0;
    EXPECT_TRUE(record->GetWidthTable()->Find(StringRef(glyph), width)) << font << " " << glyph;
    return width;
}

TEST(Base14Metrics, WidthTablesExistBetweenBuildAndRelease) {
    // Releasing first makes the null checks independent of whether something built the tables
    // before this test.
    ReleaseBase14Metrics();
    for (std::size_t i = 0; i < kBase14MetricsCount; ++i) {
        EXPECT_EQ(nullptr, GetBase14Metrics(i).GetWidthTable()) << i;
    }
    BuildBase14Metrics();
    // A second build in a row must be accepted, and every lookup below runs after it.
    BuildBase14Metrics();
    // Each table is made by its first use, once.
    EXPECT_EQ(GetBase14Metrics(4).GetWidthTable(), GetBase14Metrics(4).GetWidthTable());
    EXPECT_EQ(600, WidthOf("Courier", "space"));
    EXPECT_EQ(250, WidthOf("Times-Roman", "space"));
    EXPECT_EQ(278, WidthOf("Helvetica", "space"));
    EXPECT_EQ(722, WidthOf("Helvetica-Bold", "Aacute"));
    EXPECT_EQ(250, WidthOf("Symbol", "space"));
    std::uint16_t width = 0;
    // A name outside the font's list must give false, even though other fonts may know the glyph.
    EXPECT_FALSE(FindBase14Metrics(StringRef("Helvetica"))
                     ->GetWidthTable()
                     ->Find(StringRef("afii10017"), width));
    EXPECT_FALSE(
        FindBase14Metrics(StringRef("Courier"))->GetWidthTable()->Find(StringRef(""), width));

    // Every glyph of every list is found with its own width.
    const std::uint32_t expected_counts[kBase14MetricsCount] = {315, 315, 315, 315, 315, 315, 315,
                                                                315, 190, 315, 315, 315, 315, 202};
    // Records and gl_base14_font_data share one numbering: index 8 is Symbol with 190 glyphs,
    // index 13 ZapfDingbats with 202.
    for (std::size_t i = 0; i < kBase14MetricsCount; ++i) {
        const Base14FontData& data = gl_base14_font_data[i];
        EXPECT_EQ(expected_counts[i], data.m_width_count) << data.m_name;
        const Base14WidthTable* const table = GetBase14Metrics(i).GetWidthTable();
        ASSERT_NE(nullptr, table);
        for (std::uint32_t k = 0; k < data.m_width_count; ++k) {
            // If a list held one name twice with different widths, the lookup could match only one
            // of them and the comparison would fail for the other.
            ASSERT_TRUE(table->Find(StringRef(data.m_widths[k].m_name), width));
            EXPECT_EQ(data.m_widths[k].m_width, width) << data.m_widths[k].m_name;
        }
    }
    ReleaseBase14Metrics();
    // Index 12 is Times-Roman, whose table was already used above, so release must drop tables
    // that exist, not just prevent new ones.
    EXPECT_EQ(nullptr, GetBase14Metrics(12).GetWidthTable());
    // The other tests read the tables.
    BuildBase14Metrics();
}

// The order is by bytes, with a name before its longer forms, so Helvetica is 4 and Times-Roman
// 12. The numeric indexes of the test above rest on it.
TEST(Base14Metrics, RecordsStandInNameOrder) {
    const char* const names[] = {
        "Courier",     "Courier-Bold",   "Courier-BoldOblique",   "Courier-Oblique",
        "Helvetica",   "Helvetica-Bold", "Helvetica-BoldOblique", "Helvetica-Oblique",
        "Symbol",      "Times-Bold",     "Times-BoldItalic",      "Times-Italic",
        "Times-Roman", "ZapfDingbats"};
    for (std::size_t i = 0; i < kBase14MetricsCount; ++i) {
        EXPECT_STREQ(names[i], GetBase14Metrics(i).m_name);
        // Addresses are compared, so the search by name must return the very record the index
        // gives, not an equal copy.
        EXPECT_EQ(&GetBase14Metrics(i), FindBase14Metrics(StringRef(names[i])));
    }
    EXPECT_EQ(nullptr, FindBase14Metrics(StringRef("Arial")));
    const Base14Metrics& times = *FindBase14Metrics(StringRef("Times-Roman"));
    EXPECT_EQ(683, times.m_ascent);
    EXPECT_EQ(-217, times.m_descent);
    EXPECT_EQ(-168, times.m_llx);
    EXPECT_EQ(898, times.m_ury);
    // StandardEncoding and the Symbol font's own encoding.
    EXPECT_STREQ("space", times.m_encoding[32]);
    EXPECT_STREQ("quoteright", times.m_encoding[39]);
    // A code without a glyph holds a null pointer, so a reader of m_encoding must check before
    // using the name.
    EXPECT_EQ(nullptr, times.m_encoding[128]);
    const Base14Metrics& symbol = *FindBase14Metrics(StringRef("Symbol"));
    EXPECT_STREQ("alpha", symbol.m_encoding[97]);
    EXPECT_STREQ("apple", symbol.m_encoding[240]);
    EXPECT_STREQ("Euro", symbol.m_encoding[160]);
    EXPECT_STREQ("a1", FindBase14Metrics(StringRef("ZapfDingbats"))->m_encoding[33]);
}

TEST(Base14Metrics, BucketsHashNameBytes) {
    EXPECT_EQ(0u, Base14WidthTable::BucketOf(StringRef(""), 315));
    // h = c + 17 h over "ab": 98 + 17 * 97 = 1747.
    EXPECT_EQ(1747u % 315, Base14WidthTable::BucketOf(StringRef("ab"), 315));
}

}  // namespace
}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
