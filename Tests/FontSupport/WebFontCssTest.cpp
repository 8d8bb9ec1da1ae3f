// Web font CSS: the sources, properties and coverage of @font-face rules, and face scores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FontSupport/WebFontCss.h"

namespace qel {
namespace FontSupport {
namespace {

// Wraps the declarations in one @font-face block. The block ends in a newline, so several results
// can be joined into one style sheet.
std::string Rule(const std::string& declarations) {
    return "@font-face {\n  " + declarations + "\n}\n";
}

// The format decides, not the order of the list: truetype wins although it comes last, brotli wins
// over plain truetype, lzma over woff, and woff over woff2. An opentype source is reported as
// e_truetype.
TEST(WebFontCss, ChoosesTheSourceByFormat) {
    struct Case {
        const char* src;
        const char* url;
        std::int32_t format;
    };
    const std::vector<Case> cases = {
        {R"(src: url(a.woff2) format('woff2'), url(a.woff) format('woff'),
              url("a.ttf") format("truetype");)",
         "a.ttf", WebFontFace::e_truetype},
        {R"(src: url(a.ttf) format('truetype'), url(a.ttf.brotli) format('brotli truetype');)",
         "a.ttf.brotli", WebFontFace::e_brotli},
        {R"(src: url(a.woff) format('woff'), url(a.lzma) format('lzma truetype');)", "a.lzma",
         WebFontFace::e_lzma},
        {R"(src: url(a.woff2) format('woff2'), url(a.woff) format('woff');)", "a.woff",
         WebFontFace::e_woff},
        {R"(src: url(a.otf) format("opentype");)", "a.otf", WebFontFace::e_truetype},
    };
    // Each case gets a fresh object, because faces already read stay in the object when Parse() is
    // called again.
    for (const Case& c : cases) {
        WebFontCss css;
        ASSERT_TRUE(css.Parse(Rule(c.src))) << c.src;
        // Asserted rather than expected, since the lines below index the first face.
        ASSERT_EQ(css.GetFaces().size(), 1u);
        EXPECT_EQ(css.GetFaces()[0].url, StringRef(c.url)) << c.src;
        EXPECT_EQ(css.GetFaces()[0].format, c.format) << c.src;
    }
    WebFontCss only_woff2;
    // A rule whose only source is woff2 yields no face, so both the result of Parse() and
    // HasFailed() report it.
    EXPECT_FALSE(only_woff2.Parse(Rule("src: url(a.woff2) format('woff2');")));
    EXPECT_TRUE(only_woff2.HasFailed());
}

TEST(WebFontCss, ReadsPropertiesAndStopsAtARuleWithoutSource) {
    // The commented-out rule must not count. Of the four real rules the third offers only woff2,
    // and reading ends there: "Late" is not read although its source is usable, which leaves two
    // faces.
    const std::string text =
        "/* a comment that names @font-face { src: url(x.ttf) format('ttf'); } */\n" +
        Rule(
            "font-family: 'Roboto';\n  font-style: italic;\n  font-weight: 700;\n"
            "  src: url(r.ttf) format('truetype');") +
        Rule("font-family: \"Roboto\"; font-weight: bold; src: url(b.ttf) format('ttf');") +
        Rule("font-family: Roboto; src: url(c.woff2) format('woff2');") +
        Rule("font-family: Late; src: url(d.ttf) format('ttf');");
    WebFontCss css;
    // Succeeds although a rule without a usable source ended the reading, because two faces had
    // been read by then.
    ASSERT_TRUE(css.Parse(text));
    ASSERT_EQ(css.GetFaces().size(), 2u);
    const WebFontFace& first = css.GetFaces()[0];
    EXPECT_EQ(first.url, StringRef("r.ttf"));
    EXPECT_EQ(first.family, StringRef("Roboto"));
    EXPECT_EQ(first.style, StringRef("italic"));
    EXPECT_EQ(first.weight, 700);
    EXPECT_EQ(css.GetFaces()[1].weight, 500);
    EXPECT_EQ(css.GetFaces()[1].style, StringRef());
    EXPECT_FALSE(css.HasFailed());
    // An empty text keeps what was read.
    EXPECT_TRUE(css.Parse(""));
    EXPECT_EQ(css.GetFaces()[0].url, StringRef("r.ttf"));
}

// Ranges pair up by position, and the symbol range is taken relative to U+F000. U+F020-F080 with
// U+0020-0080 gives first 0x20, count 0x80 - 0x20 = 0x60 and target 0x20. A pair of unequal
// lengths, or lists of unequal size, give no remap. In the last case both ranges hold 0x1A0 codes,
// but only 0x80 to 0xFF fit, so the count is 0x80.
TEST(WebFontCss, CoverageAndSymbolRemapping) {
    struct Case {
        const char* ranges;
        std::vector<FT::RemapRange> remap;
    };
    // Range ends are exclusive, as in every code-point range list.
    const std::vector<Case> cases = {
        {"unicode-range: U+0020-0080; symbol-range: U+F020-F080;", {{0x20, 0x60, 0x20}}},
        {"unicode-range: U+20-80,U+2190-2194; symbol-range: U+F020-F080,U+F0A0-F0A4;",
         {{0x20, 0x60, 0x20}, {0xA0, 4, 0x2190}}},
        {"unicode-range: U+0020-0080; symbol-range: U+F020-F070;", {}},
        {"unicode-range: U+0020-0080; symbol-range: U+F020-F080,U+F0A0;", {}},
        {"symbol-range: U+F020-F080;", {}},
        // The whole 8-bit block, and a run that stops at its end.
        {"unicode-range: U+2500-2600; symbol-range: U+F000-F100;", {{0x00, 0x100, 0x2500}}},
        {"unicode-range: U+100-2A0; symbol-range: U+F080-F220;", {{0x80, 0x80, 0x100}}},
    };
    for (const Case& c : cases) {
        WebFontCss css;
        ASSERT_TRUE(css.Parse(Rule(std::string(c.ranges) + " src: url(s.ttf) format('ttf');")));
        // Equal sizes are asserted first, so the loop cannot index past the end of the remap.
        ASSERT_EQ(css.GetRemap().size(), c.remap.size()) << c.ranges;
        for (std::size_t i = 0; i < c.remap.size(); ++i) {
            EXPECT_EQ(css.GetRemap()[i].first, c.remap[i].first) << c.ranges;
            EXPECT_EQ(css.GetRemap()[i].count, c.remap[i].count) << c.ranges;
            EXPECT_EQ(css.GetRemap()[i].target, c.remap[i].target) << c.ranges;
        }
    }
    // Coverage of U+20-80 holds the request that starts at 0x41 and shares nothing with the one at
    // 0x4E00.
    WebFontCss latin;
    ASSERT_TRUE(latin.Parse(Rule("unicode-range: U+20-80; src: url(l.ttf) format('ttf');")));
    CodePointSet ascii;
    ascii.AppendRange({0x41, 10});
    CodePointSet cjk;
    cjk.AppendRange({0x4E00, 10});
    EXPECT_FALSE(latin.ExcludesRequest(ascii));
    EXPECT_TRUE(latin.ExcludesRequest(cjk));
    WebFontCss open;
    ASSERT_TRUE(open.Parse(Rule("src: url(o.ttf) format('ttf');")));
    // Without a unicode-range the face claims no limits, so even the CJK request is not excluded.
    EXPECT_FALSE(open.ExcludesRequest(cjk));
}

// The expected values weigh family with 0.8, style with 2.0 and weight with 2.0, and divide by
// their sum of 4.8. The request sets no weight, and a face of weight 500 matches it in full.
TEST(WebFontFace, Score) {
    FontRequest italic;
    italic.SetFamilyName("Roboto");
    italic.MergeStyle(FontRequest::kItalic);
    WebFontFace face;
    face.family = "Roboto";
    face.style = "italic";
    face.weight = 500;
    EXPECT_DOUBLE_EQ(face.Score(italic), 1.0);
    face.style = "normal";
    // Losing the style match takes 2.0 from 4.8, which leaves 2.8.
    EXPECT_DOUBLE_EQ(face.Score(italic), 2.8 / 4.8);
    // Another family: "Robot" is one edit away from "Roboto", weight 700 is 200 away.
    face.family = "Robot";
    face.weight = 700;
    EXPECT_DOUBLE_EQ(face.Score(italic), (0.8 * 5.0 / 6.0 + 2.0 * 0.8) / 4.8);
    // A franklin family scores other families against a weight 200 heavier.
    FontRequest franklin;
    franklin.SetFamilyName("Franklin Gothic");
    face.family = "Franklin Gothix";
    face.weight = 700;
    // One edit in 15 letters gives 14/15 for the family. The weight of 700 now counts in full, as
    // 500 + 200.
    EXPECT_DOUBLE_EQ(face.Score(franklin), (2.0 + 0.8 * 14.0 / 15.0 + 2.0) / 4.8);
    face.family = "";
    FontRequest nameless;
    // Needs isnan(), because NaN compares unequal even to itself. Code that ranks faces by score
    // must expect such a value.
    EXPECT_TRUE(std::isnan(face.Score(nameless)));
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
