// Shaping on HarfBuzz: feature masks and arrays, ligatures and marks on a font made with
// fontTools' feaLib (make-shaping-font.py), mirrored right-to-left runs on DejaVu Sans, runs cut
// from a context text, and the symbol-font paths on tiny fonts of make-test-font.py.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/ShapedRunCache.h"
#include "FontSupport/ShapingContext.h"
#include "FontSupport/SymbolTextRemap.h"
#include "FontSupport/TextShaper.h"
#include "Tests/FontSupport/FontFixtures.h"

namespace qel {
namespace FontSupport {
namespace {

// HarfBuzz units at 1000 pixels per em (size 64000 at 72 dpi) are 1/64 pixel: this scale gives
// font units.
constexpr double kScale = 1.0 / 64;

std::vector<std::uint32_t> CodePoints(const ShapedRun& run) {
    std::vector<std::uint32_t> codes;
    for (std::uint32_t i = 0; i < run.glyph_count; ++i) {
        codes.push_back(run.glyphs[i].code_point);
    }
    return codes;
}

std::vector<std::int32_t> Counts(const ShapedRun& run) {
    std::vector<std::int32_t> counts;
    for (std::uint32_t i = 0; i < run.glyph_count; ++i) {
        counts.push_back(run.glyphs[i].count);
    }
    return counts;
}

class TextShaperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder();
        int status = 0;
        const std::string output =
            RunCommand(std::string(FONTTOOLS_PYTHON) + " " + SHAPING_FONT_SCRIPT + " " +
                           s_folder->At("shaping.ttf"),
                       status);
        ASSERT_EQ(status, 0) << output;
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }

    std::unique_ptr<FT::FreeTypeFace> Open(const std::string& path) {
        return std::make_unique<FT::FreeTypeFace>(&m_library, FontDataOf(path), 64000, 72);
    }
    std::unique_ptr<FT::FreeTypeFace> Make(const std::string& arguments) {
        const std::string path = s_folder->At("font" + std::to_string(m_count++) + ".ttf");
        MakeTestFont(path, arguments);
        return Open(path);
    }
    ShapedRun Shape(FT::FreeTypeFace& face, StringRef text, bool right_to_left = false,
                    std::uint32_t enable = 0, std::uint32_t disable = 0) {
        return face.GetShaper().Shape(m_context, text, kScale, 0, 0, 0, 0,
                                      *m_context.GetFeatureArray(enable, disable), right_to_left);
    }

    static TempFolder* s_folder;
    FT::FreeTypeLibrary m_library{UString(), nullptr};
    ShapingContext m_context;
    int m_count = 0;
};

TempFolder* TextShaperTest::s_folder = nullptr;

TEST(FeatureMask, KeepsAFeatureInOneWordOnly) {
    FeatureMask mask;
    mask.Enable(1);
    mask.Disable(1);
    EXPECT_EQ(mask.enable, 0u);
    EXPECT_EQ(mask.disable, 1u);
    mask.Enable(17);
    EXPECT_EQ(mask.enable, 1u << 16);
    mask.Enable(1);
    EXPECT_EQ(mask.disable, 0u);
    mask.Enable(0);
    mask.Enable(33);
    EXPECT_EQ(mask.enable, (1u << 16) | 1u);
}

TEST(FeatureArray, EnabledFeaturesComeFirstAndArraysAreShared) {
    ShapingContext context;
    const auto features = context.GetFeatureArray((1u << 0) | (1u << 16), 0);
    ASSERT_EQ(features->GetCount(), 2u);
    EXPECT_EQ((*features)[0].tag, HB_TAG('l', 'i', 'g', 'a'));
    EXPECT_EQ((*features)[1].tag, HB_TAG('k', 'e', 'r', 'n'));
    EXPECT_EQ((*features)[0].value, 1u);
    EXPECT_EQ((*features)[1].value, 1u);
    EXPECT_EQ(context.GetFeatureArray((1u << 0) | (1u << 16), 0), features);

    // abvm enabled, liga in both words (disabled), smcp disabled; bits past 22 are not looked at.
    const auto mixed = context.GetFeatureArray((1u << 21) | 1u | (1u << 30), 1u | (1u << 3));
    ASSERT_EQ(mixed->GetCount(), 3u);
    EXPECT_EQ((*mixed)[0].tag, HB_TAG('a', 'b', 'v', 'm'));
    EXPECT_EQ((*mixed)[1].tag, HB_TAG('l', 'i', 'g', 'a'));
    EXPECT_EQ((*mixed)[1].value, 0u);
    EXPECT_EQ((*mixed)[2].tag, HB_TAG('s', 'm', 'c', 'p'));
    EXPECT_EQ(context.GetFeatureArray(0, 0)->GetCount(), 0u);
}

TEST_F(TextShaperTest, ALigatureReportsEachCodePointOfItsCluster) {
    const auto face = Open(s_folder->At("shaping.ttf"));
    ShapedRun run = Shape(*face, "fi");
    ASSERT_EQ(run.glyph_count, 2u);
    EXPECT_EQ(run.glyphs[0].glyph, 4u);
    EXPECT_EQ(run.glyphs[0].count, 2);
    EXPECT_EQ(run.glyphs[0].advance, 600);
    EXPECT_EQ(run.glyphs[1].glyph, 0xFFFFFFFFu);
    EXPECT_EQ(run.glyphs[1].advance, 0);
    EXPECT_EQ(run.glyphs[1].count, 0);
    EXPECT_EQ(run.glyphs[1].x, run.glyphs[0].x);
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{0x66, 0x69}));
    EXPECT_EQ(run.script, static_cast<std::uint32_t>(HB_SCRIPT_LATIN));
    EXPECT_EQ(run.mark, 'R');
    EXPECT_EQ(run.flag, 0);

    m_context.SetClusterCounts(true);
    run = Shape(*face, "fi");
    EXPECT_EQ(Counts(run), (std::vector<std::int32_t>{2, 0}));

    // Without liga the letters stay apart; kern pulls the f towards the a.
    m_context.SetClusterCounts(false);
    run = Shape(*face, "afi", false, 1u << 16, 1u << 0);
    ASSERT_EQ(run.glyph_count, 3u);
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{0x61, 0x66, 0x69}));
    EXPECT_EQ(run.glyphs[0].advance, 500);
    EXPECT_EQ(run.glyphs[1].x, 500);
    EXPECT_EQ(run.glyphs[2].x, 1100);
}

TEST_F(TextShaperTest, AMarkOfTheSameCharacterCarriesNoCodePoint) {
    const auto face = Open(s_folder->At("shaping.ttf"));
    // U+00E1, then U+00A0 reported as a space.
    ShapedRun run = Shape(*face, "\xC3\xA1\xC2\xA0");
    ASSERT_EQ(run.glyph_count, 3u);
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{0xE1, 0, 0x20}));
    EXPECT_EQ(Counts(run), (std::vector<std::int32_t>{2, 0, 2}));
    EXPECT_EQ(run.glyphs[1].glyph, 5u);
    EXPECT_EQ(run.glyphs[1].advance, 0);

    m_context.SetClusterCounts(true);
    run = Shape(*face, "\xC3\xA1\xC2\xA0");
    EXPECT_EQ(Counts(run), (std::vector<std::int32_t>{2, 0, 1}));
}

TEST_F(TextShaperTest, RightToLeftRunsReportMirroredCodePoints) {
    const auto face = Open(DEJAVU_SANS);
    // "(", alef, ")": in visual order ")" comes first and stands for "(".
    const ShapedRun run = Shape(*face, "(\xD7\x90)", true);
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{0x28, 0x5D0, 0x29}));
    EXPECT_EQ(run.script, static_cast<std::uint32_t>(HB_SCRIPT_HEBREW));
    EXPECT_EQ(run.mark, 'L');

    // Arabic lam and alef make one ligature, whose code points come in visual order too.
    const ShapedRun ligature = Shape(*face, "\xD9\x84\xD8\xA7", true);
    ASSERT_EQ(ligature.glyph_count, 2u);
    EXPECT_EQ(ligature.glyphs[1].glyph, 0xFFFFFFFFu);
    EXPECT_EQ(CodePoints(ligature), (std::vector<std::uint32_t>{0x627, 0x644}));
}

TEST_F(TextShaperTest, EmptyAndOutsideRunsGiveTheEmptyResult) {
    const auto face = Open(DEJAVU_SANS);
    const ShapedRun empty = Shape(*face, "");
    EXPECT_EQ(empty.glyph_count, 0u);
    EXPECT_EQ(empty.glyphs, nullptr);
    EXPECT_EQ(empty.script, 0u);
    EXPECT_EQ(empty.mark, 'L');

    const std::string context = "abc def";
    const std::string other = "xyz";
    m_context.SetContextText(context);
    EXPECT_EQ(Shape(*face, other).glyph_count, 0u);
}

TEST_F(TextShaperTest, ARunOfAContextTextReportsItsOwnCodePoints) {
    const auto face = Open(DEJAVU_SANS);
    const std::string context = "abc def";
    m_context.SetContextText(context);
    ShapedRun run = Shape(*face, StringRef(context.data() + 4, 3));
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{'d', 'e', 'f'}));
    EXPECT_EQ(Counts(run), (std::vector<std::int32_t>{1, 1, 1}));
    // A run reaching past the context is cut at its end.
    run = Shape(*face, StringRef(context.data() + 5, 9));
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{'e', 'f'}));
    EXPECT_EQ(run.text_length, 2u);
    // The run at the start is unchanged.
    run = Shape(*face, StringRef(context.data(), 3));
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{'a', 'b', 'c'}));
}

TEST_F(TextShaperTest, SymbolCharmapsShapeByteByByte) {
    const auto face = Make("--family Sym --cmap 3/0 --text AB");
    ASSERT_TRUE(face->HasMsSymbolCharmap());
    const ShapedRun run = Shape(*face, "AB");
    ASSERT_EQ(run.glyph_count, 2u);
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{0x41, 0x42}));
    EXPECT_EQ(Counts(run), (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(run.glyphs[0].glyph, 1u);
    EXPECT_EQ(run.glyphs[1].glyph, 2u);
    EXPECT_EQ(run.glyphs[1].x, 600);
    EXPECT_EQ(run.mark, 'L');
    EXPECT_EQ(run.script, 0u);

    // A first byte of 0x80 or more goes through HarfBuzz, the codes reported at U+F000.
    ASSERT_EQ(face->GetSymbolRemapBase(), 0xF000u);
    const ShapedRun shaped = Shape(*face,
                                   "\xC3\xA9"
                                   "A");
    EXPECT_EQ(CodePoints(shaped), (std::vector<std::uint32_t>{0xF0E9, 0xF041}));
}

TEST_F(TextShaperTest, SymbolFamiliesAreShapedInTheirRemapBlock) {
    // A Unicode charmap under a symbol family name: the text moves to U+F000 for HarfBuzz and
    // every code below 256 is reported in the family's block, the space too.
    const auto face = Make("--family Wingdings --text AB");
    ASSERT_EQ(face->GetSymbolRemapBase(), 0xEE00u);
    const ShapedRun run = Shape(*face, "A B");
    EXPECT_EQ(std::string(run.text, run.text_length), "\xEF\x81\x81 \xEF\x81\x82");
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{0xEE41, 0xEE20, 0xEE42}));
}

TEST(SymbolTextRemap, MovesCodesIntoTheBlock) {
    EXPECT_EQ(MapCodeToSymbolBase(0x41, 0xF000), 0xF041u);
    EXPECT_EQ(MapCodeToSymbolBase(0xEE41, 0xF000), 0xF041u);
    EXPECT_EQ(MapCodeToSymbolBase(0x141, 0xF000), 0x141u);
    SmallString<16> text(StringRef(" !\xC3\xBF\xEE\x80\x81\xE4\xB8\x80\x1F"));
    RemapTextToSymbolRange(text, 0xF000);
    EXPECT_EQ(text.AsStringRef().ToString(),
              " \xEF\x80\xA1\xEF\x83\xBF\xEF\x80\x81\xE4\xB8\x80\x1F");
    // Malformed bytes read as U+FFFD, one byte each.
    SmallString<16> damaged(StringRef("\xE4\xB8!"));
    RemapTextToSymbolRange(damaged, 0xF000);
    EXPECT_EQ(damaged.AsStringRef().ToString(), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\x80\xA1");
}

TEST_F(TextShaperTest, MalformedTextShapesWithoutRaising) {
    const auto face = Open(DEJAVU_SANS);
    const ShapedRun run = Shape(*face,
                                "a\xE4\xB8"
                                "b\xFF");
    EXPECT_EQ(CodePoints(run), (std::vector<std::uint32_t>{'a', 0xFFFD, 0xFFFD, 'b', 0xFFFD}));
}

// A run shaped again is answered from the face's memory: it must equal the run a fresh face
// shapes, for every parameter the glyphs depend on, and only the origin may share an entry.
TEST_F(TextShaperTest, ARunShapedAgainEqualsAFreshShaping) {
    struct Case {
        const char* text;
        std::int32_t size;
        double scale;
        std::int32_t x0;
        std::int32_t y0;
        double spacing;
        std::uint32_t enable;
        std::uint32_t disable;
        bool right_to_left;
        bool cluster_counts;
    };
    const Case cases[] = {
        {"afi", 64000, kScale, 0, 0, 0, 0, 0, false, false},
        {"afi", 64000, kScale, 0, 0, 0, 1u << 16, 1u << 0, false, false},  // kern, no liga
        {"afi", 64000, kScale, 0, 0, 0, 0, 0, false, true},
        {"afi", 64000, kScale, 0, 0, 0, 0, 0, true, false},
        {"afi", 64000, kScale, 0, 0, 25, 0, 0, false, false},
        {"afi", 64000, kScale / 2, 0, 0, 0, 0, 0, false, false},
        {"afi", 32000, kScale, 0, 0, 0, 0, 0, false, false},
        {"af", 64000, kScale, 0, 0, 0, 0, 0, false, false},
        {"\xC3\xA1\xC2\xA0", 64000, kScale, 0, 0, 0, 0, 0, false, false},
        // Only the origin differs from the first case: the same entry, moved.
        {"afi", 64000, kScale, 1000, -70, 0, 0, 0, false, false},
    };
    const auto glyphs_of = [](const ShapedRun& run) {
        std::vector<std::vector<std::int64_t>> glyphs;
        for (std::uint32_t i = 0; i < run.glyph_count; ++i) {
            const ShapedGlyph& g = run.glyphs[i];
            glyphs.push_back({g.x, g.y, g.glyph, g.advance, g.code_point, g.count});
        }
        glyphs.push_back({run.script, run.mark, run.text_length});
        return glyphs;
    };
    const auto shape = [this](FT::FreeTypeFace& face, const Case& c) {
        face.SetCharSize(c.size, c.size);
        m_context.SetClusterCounts(c.cluster_counts);
        return face.GetShaper().Shape(m_context, c.text, c.scale, c.x0, c.y0, c.spacing, 0,
                                      *m_context.GetFeatureArray(c.enable, c.disable),
                                      c.right_to_left);
    };
    const auto shared = Open(s_folder->At("shaping.ttf"));
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const auto remembered = glyphs_of(shape(*shared, cases[i]));
            const auto fresh_face = Open(s_folder->At("shaping.ttf"));
            EXPECT_EQ(glyphs_of(shape(*fresh_face, cases[i])), remembered) << round << " " << i;
        }
    }
    EXPECT_EQ(std::size(cases) - 1, shared->GetShapedRunCache().Size());
    m_context.SetClusterCounts(false);

    // A run inside a context text is shaped with the context, never from the memory.
    const std::string context = "afi";
    m_context.SetContextText(context);
    const ShapedRun inside = Shape(*shared, StringRef(context.data() + 1, 2));
    EXPECT_EQ(CodePoints(inside), (std::vector<std::uint32_t>{0x66, 0x69}));
    EXPECT_EQ(std::size(cases) - 1, shared->GetShapedRunCache().Size());
    m_context.SetContextText(StringRef());
}

TEST_F(TextShaperTest, ASizeChangeMakesANewShaper) {
    const auto face = Open(s_folder->At("shaping.ttf"));
    EXPECT_EQ(&face->GetShaper(), &face->GetShaper());
    EXPECT_EQ(&face->GetShaper().GetFace(), face.get());
    face->SetCharSize(32000, 32000);
    const ShapedRun run = Shape(*face, "a");
    ASSERT_EQ(run.glyph_count, 1u);
    EXPECT_EQ(run.glyphs[0].advance, 300);
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
