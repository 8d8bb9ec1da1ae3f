// Shaping with one face (visible spaces, the line's direction, the fallback flag) and the
// shaping of spans (the byte-order mark, the features of a style, mathematical text, fallback
// pieces left to right and right to left) on fake faces of fixed advances.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TextShaper.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/GlyphShaping.h"
#include "Layout/FlowDocument/Text/SpanShaping.h"
#include "Tests/LayoutFlowDocument/FakeFace.h"

namespace qel {
namespace Layout {
namespace {

// 12 pt glyphs of half an em advance 6 pt.
constexpr std::int32_t kAdvance = 240;

// A pagination whose only fonts are the fake faces, embedded as "Fake Face" and "Dot Face".
class SpanShaping : public ::testing::Test {
protected:
    SpanShaping() {
        // Empty packed and box data leave the two embedded families as the fonts of the document.
        m_document.GetFonts().SetPackedFontData(StringRef());
        m_document.GetFonts().SetBoxFontData(StringRef());
        m_plain = TestFixtures::FakeFace::Bytes(false);
        m_dot = TestFixtures::FakeFace::Bytes(true);
        m_document.GetFonts().AddEmbeddedFont("Fake Face", false, false, m_plain);
        m_document.GetFonts().AddEmbeddedFont("Dot Face", false, false, m_dot);
        PaginationFontSources sources;
        sources.m_font_library = &m_library;
        m_context = std::make_unique<PaginationContext>(
            m_document, m_document.GetPaginationDescription(), nullptr, nullptr, sources);
        Use("Fake Face");
    }
    // Makes the family current at 12 pt (through a new style: the font state knows the style
    // it loaded last by its address).
    void Use(const char* family) {
        m_style.SetFontFace(family);
        m_style.SetFontSize(12);
        // Each call allocates a new style and keeps the earlier ones alive, so no address can come
        // up twice and be taken for the style already loaded.
        m_loaded.push_back(std::make_unique<SimpleTextStyle>(m_style));
        m_context->GetFontState().LoadFontForStyle(*m_loaded.back(), true);
        // ASSERT_TRUE returns from Use alone and needs a void function, so after a failure here
        // the constructor or test that called it goes on.
        ASSERT_TRUE(m_context->GetFontState().GetCurrentFace());
    }
    // Looked up on each call, because Use changes the current face; a reference kept from before a
    // Use may name the earlier one.
    FT::FreeTypeFace& Face() { return *m_context->GetFontState().CurrentFontFace(); }
    // Shapes with the current face alone and passes covered straight through. The run may point
    // into buffers of the context that later shaping reuses, so the tests read a run before they
    // shape the next text.
    ShapedGlyphRun WithFont(StringRef text, std::int32_t x, std::int32_t y,
                            std::uint8_t direction = kLeftToRightDirection, bool covered = true) {
        return ShapeWithFont(*m_context, text, Face().GetShaper(), x, y, 0, 0, direction, 0, 0,
                             false, covered);
    }
    // Takes m_style as it is now, so a test can change the style, such as its text class, without
    // another Use. Unlike WithFont it may split the text into pieces for fallback faces.
    ShapedGlyphRun Span(StringRef text, bool right_to_left = false) {
        return ShapeText(*m_context, text, Face().GetShaper(), m_style, 0, true, right_to_left);
    }
    // Reads the code points rather than the glyph indices, which have a meaning only within one
    // face and could not be compared across fallback pieces.
    static std::vector<std::uint32_t> CodePoints(const ShapedGlyphRun& run) {
        std::vector<std::uint32_t> result;
        for (std::uint32_t i = 0; i < run.m_count; ++i) {
            result.push_back(run.m_glyphs[i].code_point);
        }
        return result;
    }
    static std::vector<std::int32_t> Xs(const ShapedGlyphRun& run) {
        std::vector<std::int32_t> result;
        for (std::uint32_t i = 0; i < run.m_count; ++i) {
            result.push_back(run.m_glyphs[i].x);
        }
        return result;
    }

    // The library and the document stand before m_context, which is built from a pointer to the
    // one and a reference to the other; members are destroyed in reverse order, so the context
    // goes first.
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    SimpleFlowDocument m_document;
    std::string m_plain;
    std::string m_dot;
    std::unique_ptr<PaginationContext> m_context;
    SimpleTextStyle m_style;
    std::vector<std::unique_ptr<SimpleTextStyle>> m_loaded;
};

TEST_F(SpanShaping, SpacesShowAsMiddleDotsOnlyWithMarksShownAndAFaceThatHasOne) {
    m_document.GetPaginationOptions().SetShowFormattingMarks(true);
    Use("Dot Face");
    // Index 0 is the missing glyph, so this makes sure that the face has a middle dot before the
    // test relies on it.
    const std::uint32_t dot = Face().GetCharIndex(0xB7);
    ASSERT_NE(0u, dot);
    ShapedGlyphRun run = WithFont("a b", 0, 0);
    ASSERT_EQ(3u, run.m_count);
    // The glyph alone is exchanged: the code point stays a space, and it stands at 240, behind the
    // "a", with its own advance of 240.
    EXPECT_EQ(dot, run.m_glyphs[1].glyph);
    EXPECT_EQ(0x20u, run.m_glyphs[1].code_point);
    EXPECT_EQ(kAdvance, run.m_glyphs[1].x);
    EXPECT_EQ(kAdvance, run.m_glyphs[1].advance);
    // The exchange is made in the context's own glyph array, so the run points there.
    EXPECT_EQ(m_context->m_shaping.m_glyphs.GetData(), run.m_glyphs);

    // Without a space the glyphs stay in the shaper's buffer.
    run = WithFont("ab", 0, 0);
    EXPECT_NE(m_context->m_shaping.m_glyphs.GetData(), run.m_glyphs);

    // Marks are still shown, but this face has no middle dot, so the space keeps its own glyph.
    Use("Fake Face");
    run = WithFont("a b", 0, 0);
    ASSERT_EQ(3u, run.m_count);
    EXPECT_EQ(Face().GetCharIndex(0x20), run.m_glyphs[1].glyph);

    // Now the face has the dot and the marks are off.
    m_document.GetPaginationOptions().SetShowFormattingMarks(false);
    Use("Dot Face");
    run = WithFont("a b", 0, 0);
    EXPECT_EQ(Face().GetCharIndex(0x20), run.m_glyphs[1].glyph);
}

TEST_F(SpanShaping, DirectionsTurnPositionsAndTheFallbackFlagIsTheOppositeOfCovered) {
    struct Case {
        std::uint8_t direction;
        std::int32_t x;
        std::int32_t y;
    };
    // Each direction is a quarter turn of the start (x, y) = (100, 20): 0 gives (-x, -y), 1 gives
    // (y, -x), 2 leaves it alone and 3 gives (-y, x). The advance is not turned and stays
    // positive.
    const Case cases[] = {{0, -100, -20}, {1, 20, -100}, {2, 100, 20}, {3, -20, 100}};
    for (const Case& c : cases) {
        const ShapedGlyphRun run = WithFont("a", 100, 20, c.direction);
        ASSERT_EQ(1u, run.m_count);
        EXPECT_EQ(c.x, run.m_glyphs[0].x) << int(c.direction);
        EXPECT_EQ(c.y, run.m_glyphs[0].y) << int(c.direction);
        EXPECT_EQ(kAdvance, run.m_glyphs[0].advance);
        EXPECT_FALSE(run.m_fallback);
        // An empty text has no glyph array at all, yet the flag still follows the covered
        // argument.
        const ShapedGlyphRun empty = WithFont("", 100, 20, c.direction, false);
        EXPECT_EQ(nullptr, empty.m_glyphs);
        EXPECT_EQ(0u, empty.m_count);
        EXPECT_TRUE(empty.m_fallback);
    }
}

TEST_F(SpanShaping, AByteOrderMarkIsOneGlyphUnshapedAndAnEmptyTextIsCovered) {
    // The three bytes are U+FEFF in UTF-8. The run points at the context's single glyph instead of
    // a shaper's buffer, and its direction is 'N'.
    const ShapedGlyphRun mark = Span("\xEF\xBB\xBF");
    ASSERT_EQ(1u, mark.m_count);
    EXPECT_EQ(&m_context->m_shaping.m_single_glyph, mark.m_glyphs);
    EXPECT_EQ('N', mark.m_direction);
    EXPECT_FALSE(mark.m_fallback);

    // This finder fails the test when it is called at all.
    m_context->m_shaping.m_font_finder = [](const FontSupport::FontRequest&, std::int32_t,
                                            std::int32_t) -> std::shared_ptr<FT::FreeTypeFace> {
        ADD_FAILURE() << "an empty text asks no finder";
        return nullptr;
    };
    const ShapedGlyphRun empty = Span("");
    EXPECT_EQ(0u, empty.m_count);
    EXPECT_FALSE(empty.m_fallback);
}

TEST_F(SpanShaping, FeaturesFollowTheTypographyModeAndTheStyle) {
    // Features are numbered from 1 and feature n is bit n - 1, so bit(17) is 1 << 16.
    const auto bit = [](std::uint32_t n) { return 1u << (n - 1); };
    SimpleTextStyle style;
    style.SetKerning(false);
    // Feature 17 follows the kerning switch: disabled here and enabled below. Feature 18 is
    // enabled with mode 1 and not with mode 0.
    FontSupport::FeatureMask mask = SpanFeatures(style, 1);
    EXPECT_NE(0u, mask.disable & bit(17));
    EXPECT_EQ(0u, mask.enable & bit(17));
    EXPECT_NE(0u, mask.enable & bit(18));
    EXPECT_NE(0u, mask.disable & bit(4));

    style.SetKerning(true);
    style.SetStandardLigatures(false);
    mask = SpanFeatures(style, 0);
    EXPECT_EQ(0u, mask.enable & bit(18));
    EXPECT_NE(0u, mask.enable & bit(17));
    EXPECT_NE(0u, mask.disable & bit(1));
}

TEST_F(SpanShaping, MathematicalTextIsShapedInItsMathematicalForm) {
    m_style.SetTextClass(6);
    const ShapedGlyphRun run = Span("RZ2");
    // Text class 6 converts the letters and the digit before shaping. The run carries the
    // converted text, 3 + 3 + 4 = 10 bytes of UTF-8, not the three bytes passed in.
    EXPECT_EQ((std::vector<std::uint32_t>{0x211D, 0x2124, 0x1D7DA}), CodePoints(run));
    EXPECT_TRUE(run.m_fallback);
    EXPECT_EQ("\xE2\x84\x9D\xE2\x84\xA4\xF0\x9D\x9F\x9A",
              std::string(run.m_text.Data(), run.m_text.Length()));
}

// The finder's face claims the CJK characters it is asked for.
class SpanFallback : public SpanShaping {
protected:
    SpanFallback() {
        // Records what ShapeText asks for and answers with a newly opened fake face at 12 pt, 12 *
        // 64 in FreeType's 26.6 units, whatever size was requested.
        m_context->m_shaping.m_font_finder = [this](const FontSupport::FontRequest& request,
                                                    std::int32_t size, std::int32_t) {
            m_requests.push_back(request);
            m_sizes.push_back(size);
            std::shared_ptr<FT::FreeTypeFace> face = m_fake.Open(12 * 64, 720);
            const FT::LockFreeType lock;
            // The face takes over the coverage of the request, so it counts as covering exactly
            // what was asked for.
            face->SetCoverage(request.GetCoverage());
            return face;
        };
    }

    TestFixtures::FakeFace m_fake;
    std::vector<FontSupport::FontRequest> m_requests;
    std::vector<std::int32_t> m_sizes;
};

TEST_F(SpanFallback, LatinThenCjkIsTwoPiecesJoined) {
    const ShapedGlyphRun run = Span("ab\xE4\xB8\xAD");
    EXPECT_EQ((std::vector<std::uint32_t>{'a', 'b', 0x4E2D}), CodePoints(run));
    // The second piece starts where the first ends, at 2 * 240 = 480. The glyphs come from two
    // shapers and are gathered in the context's array.
    EXPECT_EQ((std::vector<std::int32_t>{0, kAdvance, 2 * kAdvance}), Xs(run));
    EXPECT_TRUE(run.m_fallback);
    EXPECT_EQ(m_context->m_shaping.m_glyphs.GetData(), run.m_glyphs);
    // The current face covers "ab", so the finder is asked once, for the CJK character.
    ASSERT_EQ(1u, m_requests.size());
    EXPECT_TRUE(m_requests[0].GetCoverage().Covers(0x4E2D));
    EXPECT_TRUE(m_requests[0].IsFuzzyName());
    EXPECT_EQ(12 * 64, m_sizes[0]);
}

TEST_F(SpanFallback, RightToLeftPutsEachPieceBeforeTheEarlierOnes) {
    const ShapedGlyphRun run = Span("ab\xE4\xB8\xAD", true);
    ASSERT_EQ(3u, run.m_count);
    // The later piece comes first in the array and starts at 0; the Latin piece moves by its
    // width, from 0 and 240 to 240 and 480.
    EXPECT_EQ(0x4E2Du, run.m_glyphs[0].code_point);
    EXPECT_EQ(0, run.m_glyphs[0].x);
    // The Latin glyphs move behind the CJK one.
    EXPECT_EQ(kAdvance, run.m_glyphs[1].x);
    EXPECT_EQ(2 * kAdvance, run.m_glyphs[2].x);
}

TEST_F(SpanFallback, ACodePointNoFaceCoversIsShapedWithTheCurrentFace) {
    // Replaces the recording finder of the fixture; the nullptr becomes an empty shared_ptr.
    m_context->m_shaping.m_font_finder = [](const FontSupport::FontRequest&, std::int32_t,
                                            std::int32_t) { return nullptr; };
    // The literal is split because the "a" would otherwise be read as a further hex digit of \xAD.
    const ShapedGlyphRun run = Span(
        "\xE4\xB8\xAD"
        "a\xE4\xB8\xAD");
    // No character is dropped and each still takes its advance, also when the uncovered one opens
    // the text.
    EXPECT_EQ((std::vector<std::uint32_t>{0x4E2D, 'a', 0x4E2D}), CodePoints(run));
    EXPECT_EQ((std::vector<std::int32_t>{0, kAdvance, 2 * kAdvance}), Xs(run));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
