// Bullets of markup lists on the written page: the level-0 bullet is the bullet character in a
// face that draws it, so the render shows ink left of each item and pdftotext reads U+2022.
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

}  // namespace
}  // namespace PDF
}  // namespace qel
