// Bullets of markup lists on the written page: each level's bullet is a character in a face that
// draws it, so the render shows ink left of each item and pdftotext reads the character.
#include <gtest/gtest.h>

#include <string>

#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

using FlowBulletsTest = FlowDocumentToPDFTest;

TEST_F(FlowBulletsTest, EachItemOfABulletListShowsItsBullet) {
    Markup("<ul><li>First</li><li>Second</li><li>Third</li></ul>", 1);
    ASSERT_EQ(1, Paginate());
    // One pixel a point.
    const ExtractedText extracted = SaveCheckAndExtract(72);
    for (const char* item : {"First", "Second", "Third"}) {
        SCOPED_TRACE(item);
        const Word text = OnlyWord(extracted, item);
        // The word before the item's text is its bullet, U+2022, left of it.
        std::size_t at = 0;
        while (at < extracted.m_words.size() && extracted.m_words[at].m_text != item) {
            ++at;
        }
        ASSERT_GT(at, 0u);
        ASSERT_LT(at, extracted.m_words.size());
        const Word& bullet = extracted.m_words[at - 1];
        EXPECT_EQ("\u2022", bullet.m_text) << extracted.m_text;
        EXPECT_LT(bullet.m_right, text.m_left);
        // Ink in the bullet's box: dark pixels between its edges, around the middle of the line.
        int dark = 0;
        for (int y = static_cast<int>(bullet.m_top); y <= static_cast<int>(bullet.m_bottom); ++y) {
            for (int x = static_cast<int>(bullet.m_left); x <= static_cast<int>(bullet.m_right);
                 ++x) {
                const unsigned char* rgb = extracted.m_render.At(x, y);
                dark += rgb[0] < 128 && rgb[1] < 128 && rgb[2] < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 2);
    }
}

// Lists nested nine deep in HTML and in Markdown: the markup of the depth, from item "L1" at the
// top to item "L9" at the bottom.
std::string NestedLists(std::int32_t kind) {
    std::string markup;
    for (int level = 1; level <= 9; ++level) {
        if (kind == 1) {
            markup += "<ul><li>L" + std::to_string(level);
        } else {
            markup += std::string(2 * (level - 1), ' ') + "- L" + std::to_string(level) + "\n";
        }
    }
    for (int level = 1; kind == 1 && level <= 9; ++level) {
        markup += "</li></ul>";
    }
    return markup;
}

class NestedBulletsTest : public FlowBulletsTest,
                          public ::testing::WithParamInterface<std::int32_t> {};

// Every level's bullet is a character that its face draws: ink left of each item's text, and
// the text layer reads a character that is no private-use code.
TEST_P(NestedBulletsTest, EveryLevelShowsItsBullet) {
    m_document.GetPaginationDescription().DefaultSectionDescription().SetPageSize(600, 400);
    Markup(StringRef(NestedLists(GetParam())), GetParam());
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract(72);
    EXPECT_NE(std::string::npos, extracted.m_fonts.find("DejaVuSans")) << extracted.m_fonts;
    for (int level = 1; level <= 9; ++level) {
        const std::string item = "L" + std::to_string(level);
        SCOPED_TRACE(item);
        const Word text = OnlyWord(extracted, item);
        std::size_t at = 0;
        while (at < extracted.m_words.size() && extracted.m_words[at].m_text != item) {
            ++at;
        }
        ASSERT_GT(at, 0u);
        ASSERT_LT(at, extracted.m_words.size());
        const Word& bullet = extracted.m_words[at - 1];
        EXPECT_LT(bullet.m_right, text.m_left);
        // The bullets of the levels in turn: U+2022, "o" and U+25AA.
        const char* const bullets[] = {"\u2022", "o", "\u25AA"};
        EXPECT_EQ(bullets[(level - 1) % 3], bullet.m_text);
        int dark = 0;
        for (int y = static_cast<int>(bullet.m_top); y <= static_cast<int>(bullet.m_bottom); ++y) {
            for (int x = static_cast<int>(bullet.m_left); x <= static_cast<int>(bullet.m_right);
                 ++x) {
                const unsigned char* rgb = extracted.m_render.At(x, y);
                dark += rgb[0] < 128 && rgb[1] < 128 && rgb[2] < 128 ? 1 : 0;
            }
        }
        EXPECT_GT(dark, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NestedBulletsTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<std::int32_t>& info) {
                             return std::string(info.param == 1 ? "Html" : "Markdown");
                         });

}  // namespace
}  // namespace PDF
}  // namespace qel
