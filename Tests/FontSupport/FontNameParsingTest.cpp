// Font names and logical fonts into requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace FontSupport {
namespace {

// Checks how FontRequest splits names into family, weight index, slant, vendor code and serif bit,
// and how it reads the same facts from a logical font. The name tests pass text to the parser and
// read the parts back through the getters. The logical-font tests fill a LogFont and go through
// FromLogFont, which takes weight, italic and language from the fields and not from the face name.
// A weight index of 0 means that no weight was given, and 6 is bold.
enum Serif { kSerifUnset, kSerifSet };

// One name and the parts expected from it. The index grows with the weight: 2 for UltraLight, 3
// for Lt, 5 for SemiBold, 6 for Bold, 7 for ExtraBold and 8 for Black.
struct NameCase {
    const char* name;
    const char* family;
    std::uint16_t index;
    bool italic;
    const char* vendor;
    Serif serif;
};

TEST(FontNameParsing, NamesBecomeRequests) {
    // Near-equal rows mark the limits of a rule. Six capitals and a plus, the subset tag of PDF
    // fonts, are dropped, but "ABCDEF+" stays because nothing follows it. "ArialMT" keeps MT in
    // the family, while in "ArialMT-BoldItalic" it becomes the vendor. Case matters as well: "Lt"
    // is a weight, "LT" part of the family.
    const NameCase cases[] = {
        {"Arial Bold Italic", "Arial", 6, true, "", kSerifUnset},
        {"Arial,Bold", "Arial", 6, false, "", kSerifUnset},
        {"ArialMT", "Arial MT", 0, false, "", kSerifUnset},
        {"ArialMT-BoldItalic", "Arial", 6, true, "MT", kSerifUnset},
        {"ABCDEF+TimesNewRomanPS-BoldItalicMT", "Times New Roman", 6, true, "PS", kSerifSet},
        {"MS-Mincho", "MS Mincho", 0, false, "MS", kSerifUnset},
        {"Times New Roman", "Times New Roman", 0, false, "", kSerifSet},
        {"Foo Roman", "Foo", 0, false, "", kSerifUnset},
        {"Arial Black", "Arial Black", 8, false, "", kSerifUnset},
        {"Helvetica Black", "Helvetica", 8, false, "", kSerifUnset},
        {"Arial Narrow Bold", "Arial Narrow", 6, false, "", kSerifUnset},
        {"Arial Bold Condensed", "Arial", 6, false, "", kSerifUnset},
        {"Rockwell Extra Bold", "Rockwell Extra", 6, false, "", kSerifUnset},
        {"Rockwell-ExtraBold", "Rockwell ExtraBold", 7, false, "", kSerifUnset},
        {"Foo-ExtraBold", "Foo", 7, false, "", kSerifUnset},
        {"RockwellExtraBold", "Rockwell Extra Bold", 0, false, "", kSerifUnset},
        {"Foo-UltraLight", "Foo", 2, false, "", kSerifUnset},
        {"Foo-SemiBold", "Foo", 5, false, "", kSerifUnset},
        {"Foo-Lt", "Foo", 3, false, "", kSerifUnset},
        {"Foo-LT", "Foo LT", 0, false, "", kSerifUnset},
        {"Foo-bolditalic", "Foo", 6, true, "", kSerifUnset},
        {"Segoe UI", "Segoe UI", 0, false, "", kSerifUnset},
        {"SegoeUI", "Segoe UI", 0, false, "", kSerifUnset},
        {"Foo BarUI", "Foo Bar UI", 0, false, "", kSerifUnset},
        {"DejaVuSans", "Deja Vu Sans", 0, false, "", kSerifUnset},
        {"Liberation Serif", "Liberation Serif", 0, false, "", kSerifSet},
        {"Noto Sans Serif", "Noto Sans Serif", 0, false, "", kSerifUnset},
        {"ABCDEF+X", "X", 0, false, "", kSerifUnset},
        {"ABCDEF+", "ABCDEF+", 0, false, "", kSerifUnset},
        {"Foo-BoldOblique", "Foo", 6, true, "", kSerifUnset},
        {"", "", 0, false, "", kSerifUnset},
        {"---", "", 0, false, "", kSerifUnset},
    };
    for (const NameCase& c : cases) {
        const FontRequest request{StringRef(c.name)};
        EXPECT_EQ(request.GetFamilyName().ToString(), c.family) << c.name;
        EXPECT_EQ(request.GetWeightIndex(), c.index) << c.name;
        EXPECT_EQ(request.IsItalic(), c.italic) << c.name;
        EXPECT_EQ(request.GetVendorCode().ToString(), c.vendor) << c.name;
        // "Noto Sans Serif" does not set the bit in spite of its last word, and "Foo Roman" loses
        // "Roman" from the family without setting it.
        EXPECT_EQ(request.HasStyle(FontRequest::kSerif), c.serif == kSerifSet) << c.name;
    }
}

TEST(FontNameParsing, SerifBitIsClearedByGenericSansWords) {
    FontRequest request;
    request.MergeStyle(FontRequest::kSerif);
    request.ParseName("DejaVuSans");
    EXPECT_FALSE(request.HasStyle(FontRequest::kSerif));
    // The parse before has cleared the bit, so it is set again; otherwise the next check could not
    // show that "Foo" leaves it alone.
    request.MergeStyle(FontRequest::kSerif);
    request.ParseName("Foo");
    EXPECT_TRUE(request.HasStyle(FontRequest::kSerif));  // left as it was
}

TEST(FontNameParsing, ObliqueAndStyleNames) {
    const FontRequest oblique{StringRef("Foo-BoldOblique")};
    EXPECT_EQ(oblique.GetExtraStyle(), FontRequest::kOblique);
    // The slant word includes its leading space.
    EXPECT_EQ(oblique.GetSlantWord(), StringRef(" Oblique"));

    FontRequest face;
    face.SetFamilyName("Noto Serif");
    // A style name changes weight and slant only; the family set before it stays.
    face.ApplyStyleName("SemiBold Italic");
    EXPECT_EQ(face.GetWeightIndex(), 5);
    EXPECT_TRUE(face.IsItalic());
    EXPECT_EQ(face.GetFamilyName(), StringRef("Noto Serif"));

    FontRequest ps;
    ps.ParsePostScriptName("Helvetica Neue");
    EXPECT_EQ(ps.GetFamilyName(), StringRef("Helvetica Neue"));
}

TEST(FontNameParsing, NameHelpers) {
    // A run of capitals is split before the one that starts a word, giving "MS Gothic". Double
    // blanks shrink to one, and a blank at the end is dropped.
    EXPECT_EQ(FontRequest::SplitCamelCaseName("MSGothic").AsStringRef(), StringRef("MS Gothic"));
    EXPECT_EQ(FontRequest::SplitCamelCaseName("Foo  Bar").AsStringRef(), StringRef("Foo Bar"));
    EXPECT_EQ(FontRequest::SplitCamelCaseName("Segoe UI ").AsStringRef(), StringRef("Segoe UI"));
    EXPECT_TRUE(FontRequest::LooksLikePostScriptName("Arial-Bold"));
    // The empty name counts as a PostScript name; a second hyphen or a blank rules a name out.
    EXPECT_TRUE(FontRequest::LooksLikePostScriptName(""));
    EXPECT_FALSE(FontRequest::LooksLikePostScriptName("Arial-Bold-X"));
    EXPECT_FALSE(FontRequest::LooksLikePostScriptName("Arial Bold"));
}

TEST(FontNameParsing, LogicalFontWeights) {
    // From 550 up the index is the hundreds less one, held at 9: 550 gives 4, 700 gives 6, and
    // 1200 gives 9 like 1000. Exactly 500 gives 0, as do 25 and less, and 300 shares index 3 with
    // 400.
    const std::pair<std::int32_t, std::uint16_t> cases[] = {
        {-5, 0},  {0, 0},   {25, 0},  {75, 1},  {100, 1}, {125, 1}, {300, 3},  {400, 3}, {410, 3},
        {500, 0}, {550, 4}, {600, 5}, {700, 6}, {800, 7}, {900, 8}, {1000, 9}, {1200, 9}};
    for (const auto& [weight, index] : cases) {
        EXPECT_EQ(FontRequest::WeightIndexFromLogFontWeight(weight), index) << weight;
    }
}

LogFont MakeLogFont(const char* face, std::int32_t weight, std::uint8_t italic,
                    std::uint8_t charset) {
    LogFont logfont{};
    logfont.weight = weight;
    logfont.italic = italic;
    logfont.charset = charset;
    // Copies at most 32 characters and adds no terminator, so a longer name fills the field to its
    // end. The row with 34 digits therefore comes back as its first 32.
    for (std::size_t i = 0; face[i] != 0 && i < 32; ++i) {
        logfont.face_name[i] = static_cast<unsigned char>(face[i]);
    }
    return logfont;
}

TEST(FontNameParsing, LogicalFontsBecomeRequests) {
    struct Case {
        LogFont logfont;
        const char* family;
        std::uint16_t index;
        bool italic;
        std::int32_t language;
    };
    const Case cases[] = {
        {MakeLogFont("Arial Bold", 400, 0, 0), "Arial Bold", 0, false, 0},
        {MakeLogFont("Arial", 410, 1, 0), "Arial", 3, true, 0},
        {MakeLogFont("Arial", 700, 0, e_shiftjis_charset), "Arial", 6, false, 24},
        {MakeLogFont("Arial", 1200, 0, e_hangul_charset), "Arial", 9, false, 26},
        {MakeLogFont("SimSun", 0, 0, e_gb2312_charset), "SimSun", 0, false, 13},
        {MakeLogFont("MingLiU", 400, 0, e_chinesebig5_charset), "MingLiU", 0, false, 14},
        {MakeLogFont("", 400, 0, e_symbol_charset), "Symbol", 0, false, 0},
        {MakeLogFont("Wingdings", 400, 0, e_symbol_charset), "Wingdings", 0, false, 0},
        {MakeLogFont("Tahoma", 400, 0, e_thai_charset), "Tahoma", 0, false, 0},
        {MakeLogFont("0123456789012345678901234567890123", 400, 0, 0),
         "01234567890123456789012345678901", 0, false, 0},
    };
    for (const Case& c : cases) {
        const FontRequest request = FontRequest::FromLogFont(c.logfont);
        // The face name is not parsed: "Arial Bold" stays whole and adds no weight. An empty name
        // with the symbol character set becomes "Symbol".
        EXPECT_EQ(request.GetFamilyName().ToString(), c.family);
        // A weight of 400 gives 0 here although WeightIndexFromLogFontWeight turns it into 3:
        // FromLogFont treats 400 as no weight given, while 410 still gives 3.
        EXPECT_EQ(request.GetWeightIndex(), c.index) << c.family;
        EXPECT_EQ(request.IsItalic(), c.italic) << c.family;
        // The character set decides the language: the Japanese, Korean and two Chinese sets give a
        // number, while the Thai and symbol sets leave 0.
        EXPECT_EQ(request.GetLanguage(), c.language) << c.family;
        EXPECT_TRUE(request.IsFuzzyName());
    }
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
