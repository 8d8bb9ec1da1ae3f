// Breaks inside a text run: a pending hyphenation point, the glyphs that fit, hyphenation points
// that keep two glyphs before them and the last fitted glyph free, CJK breaks, forced breaks,
// and the check before placing, on glyphs of fixed advances.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Lines/LineBreaking.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/TextSpans.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

constexpr std::int32_t kAdvance = 100;

// One glyph of 100 units per code point of the text, from x = 0.
std::vector<FontSupport::ShapedGlyph> GlyphsOf(StringRef text) {
    std::vector<FontSupport::ShapedGlyph> glyphs;
    std::int32_t x = 0;
    for (std::uint32_t offset = 0; offset < text.Length();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, offset);
        offset += decoded.m_length;
        glyphs.push_back(
            {x, 0, 1, kAdvance, decoded.m_code_point, static_cast<std::int32_t>(decoded.m_length)});
        x += kAdvance;
    }
    return glyphs;
}

class LineBreaking : public ::testing::Test {
protected:
    LineBreaking() {
        m_run.m_text_style = &m_text_style;
        m_run.m_paragraph_style = &m_paragraph_style;
        m_text_style.SetLocale("de-DE");
        Reach(10000);
    }
    // The line leaves `room` units whatever the extent.
    void Reach(std::int32_t room) {
        m_line.m_reach = [room](std::int32_t) { return room; };
    }
    LineBreak Break(const std::string& text, std::int32_t mode = 2,
                    std::uint32_t min_bytes = 0xFFFFFFFF, bool drop_last = false) {
        m_run.m_text = StringRef(m_text = text);
        m_glyphs = GlyphsOf(m_run.m_text);
        return FindLineBreak(m_setup.m_pagination, m_run, m_line, 0, m_run.m_text.Length(), mode,
                             m_glyphs.data(), static_cast<std::uint32_t>(m_glyphs.size()),
                             min_bytes, drop_last, false);
    }

    TestFixtures::PlacementSetUp m_setup;
    SimpleTextStyle m_text_style;
    SimpleParagraphStyle m_paragraph_style;
    RunBreakState m_run;
    LineBreakContext m_line;
    std::string m_text;
    std::vector<FontSupport::ShapedGlyph> m_glyphs;
};

TEST_F(LineBreaking, ARunThatFitsIsPlacedWholeEvenWithSoftHyphens) {
    const LineBreak placed = Break(
        "co\xC2\xAD"
        "operate");
    EXPECT_EQ(10u, placed.m_glyphs);
    EXPECT_EQ(11u, placed.m_bytes);
    EXPECT_FALSE(placed.m_broken);
    EXPECT_EQ(0u, Break("").m_glyphs);
}

TEST_F(LineBreaking, APendingHyphenationPointGivesTheGlyphsUpToItsGlyph) {
    Reach(250);
    m_run.m_pending_break = 1;
    const LineBreak placed = Break("wxyz");
    EXPECT_EQ(2u, placed.m_glyphs);
    EXPECT_EQ(2u, placed.m_bytes);
    EXPECT_TRUE(placed.m_broken);
    EXPECT_EQ(-1, m_run.m_pending_break);
}

TEST_F(LineBreaking, HyphenationKeepsTwoGlyphsBeforeThePointAndTheLastFittedGlyphFree) {
    m_setup.m_document.GetPaginationOptions().SetAutoHyphenation(true);
    // The line is narrower than the default hyphenation zone.
    m_setup.m_document.GetPaginationOptions().SetHyphenationZone(0);
    m_line.m_word_breaking[0] = true;
    Reach(450);  // four glyphs of 100 fit
    struct Case {
        const char* text;  // a soft hyphen marks the point
        std::uint32_t glyphs;
    };
    const Case cases[] = {
        // A point after glyph 1 would leave one glyph before it.
        {"a\xC2\xAD"
         "bcdefg",
         0},
        // After glyph 2: two glyphs are placed.
        {"ab\xC2\xAD"
         "cdefg",
         2},
        // After glyph 4, the last that fits: not used.
        {"abcd\xC2\xAD"
         "efg",
         0},
    };
    for (const Case& c : cases) {
        BreakPositionRecord record;
        m_run.m_break_record = &record;
        const LineBreak placed = Break(c.text);
        EXPECT_EQ(c.glyphs, placed.m_glyphs) << c.text;
        EXPECT_EQ(c.glyphs != 0, placed.m_broken) << c.text;
        if (c.glyphs != 0) {
            EXPECT_EQ((std::vector<std::int32_t>{2}), record.m_counts);
        }
    }
    m_run.m_break_record = nullptr;
    // A line without hyphenation takes none.
    m_line.m_flags = 0x80;
    EXPECT_EQ(0u, Break("ab\xC2\xAD"
                        "cdefg")
                      .m_glyphs);
}

TEST_F(LineBreaking, FittedGlyphsBreakOpportunitiesAndForcedBreaks) {
    Reach(350);
    // The fitted glyphs are taken when they reach the minimum byte count.
    EXPECT_EQ(3u, Break("abcdef", 2, 3).m_glyphs);
    EXPECT_EQ(0u, Break("abcdef", 2, 4).m_glyphs);
    // Break mode 7 takes the run whole when only its last glyph does not fit.
    EXPECT_EQ(4u, Break("abcd", 7).m_glyphs);
    // Between two CJK ideographs a line may break: the break before the fourth glyph.
    const LineBreak cjk = Break("\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80");
    EXPECT_EQ(3u, cjk.m_glyphs);
    EXPECT_EQ(9u, cjk.m_bytes);
    // No room: forced breaks when both emergency conditions hold and the mode is not 0.
    Reach(0);
    EXPECT_EQ(0u, Break("abcd", 1).m_glyphs);
    m_line.m_emergency_break[0] = m_line.m_emergency_break[1] = true;
    EXPECT_EQ(3u, Break("abcd", 1).m_glyphs);
    EXPECT_EQ(4u, Break("abcd", 2).m_glyphs);
    EXPECT_EQ(0u, Break("abcd", 0).m_glyphs);
    // A dropped last glyph places the first glyph that stands for text.
    EXPECT_EQ(1u, Break("abcd", 0, 0xFFFFFFFF, true).m_glyphs);
}

TEST_F(LineBreaking, TheCheckChoosesAPendingPointOrMovesOrOverflows) {
    Reach(450);
    m_setup.m_document.GetPaginationOptions().SetAutoHyphenation(true);
    // The line is narrower than the default hyphenation zone.
    m_setup.m_document.GetPaginationOptions().SetHyphenationZone(0);
    m_run.m_text = StringRef(m_text =
                                 "abc\xC2\xAD"
                                 "defgh");
    m_glyphs = GlyphsOf(m_run.m_text);
    const auto count = static_cast<std::uint32_t>(m_glyphs.size());
    // Without the word-breaking conditions the line decides: overflow or the next line.
    HyphenationCheck check = CheckHyphenationBreak(m_setup.m_pagination, m_run, m_line,
                                                   m_glyphs.data(), count, 0, false);
    EXPECT_TRUE(check.m_move_to_next_line);
    m_line.m_overflow = true;
    check = CheckHyphenationBreak(m_setup.m_pagination, m_run, m_line, m_glyphs.data(), count, 0,
                                  false);
    EXPECT_TRUE(check.m_placed_overflowing);
    m_line.m_hyphenation = true;
    check = CheckHyphenationBreak(m_setup.m_pagination, m_run, m_line, m_glyphs.data(), count, 0,
                                  false);
    EXPECT_FALSE(check.m_placed_overflowing);

    m_line.m_word_breaking[0] = m_line.m_word_breaking[1] = true;
    check = CheckHyphenationBreak(m_setup.m_pagination, m_run, m_line, m_glyphs.data(), count, 0,
                                  false);
    EXPECT_FALSE(check.m_move_to_next_line);
    EXPECT_EQ(2, m_run.m_pending_break);

    // A run that fits continues the line's earlier glyphs.
    Reach(10000);
    BreakPositionRecord record;
    m_run.m_break_record = &record;
    CheckHyphenationBreak(m_setup.m_pagination, m_run, m_line, m_glyphs.data(), count, 10, false);
    EXPECT_TRUE(record.m_continuation);
}

TEST_F(LineBreaking, ACjkPairThatForbidsABreakIsReported) {
    Reach(150);
    // An opening bracket before an ideographic full stop: neither may stand at the break.
    m_run.m_text = StringRef(m_text = "\xEF\xBC\x88\xE3\x80\x82\xE4\xB8\x80");
    m_glyphs = GlyphsOf(m_run.m_text);
    const HyphenationCheck check =
        CheckHyphenationBreak(m_setup.m_pagination, m_run, m_line, m_glyphs.data(),
                              static_cast<std::uint32_t>(m_glyphs.size()), 0, false);
    EXPECT_TRUE(check.m_cannot_break);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
