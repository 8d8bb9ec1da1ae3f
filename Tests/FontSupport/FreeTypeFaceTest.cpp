// FreeType faces over tiny fonts made with fontTools and DejaVu Sans: charmap choice, symbol
// remapping, coverage, names, vendor, synthetic bold, named instances and glyph boxes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FontSupport/FreeTypeError.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Tests/FontSupport/FontFixtures.h"

namespace qel {
namespace FT {
namespace {

using FontSupport::FaceRecord;
using FontSupport::FontDataOf;
using FontSupport::FontRequest;
using FontSupport::MakeTestFont;

// Makes small fonts with a script, loads them as FreeType faces and checks what the faces report
// about charmaps, coverage, names, weight and size. Make writes the font to the temporary folder,
// reads its bytes and builds the face from them with a record that carries the selector. The faces
// share the fixture's library and are local to each test, so they are gone before the library is.
// Tests that need damaged bytes or an installed font build the face directly from the data.
class FreeTypeFaceTest : public ::testing::Test {
protected:
    // A face of a new font made with the script's arguments.
    std::unique_ptr<FreeTypeFace> Make(const std::string& arguments,
                                       const std::string& selector = "") {
        // The counter gives every font its own file, so a test can hold several faces without one
        // overwriting another's file.
        const std::string path = m_folder.At("font" + std::to_string(m_count++) + ".ttf");
        MakeTestFont(path, arguments);
        FaceRecord record(path);
        record.SetSelector(selector);
        // 64000 is in 1/64 points, thus 1000 points, which at 72 dpi makes 1000 pixels per em.
        return std::make_unique<FreeTypeFace>(&m_library, FontDataOf(path), record, 64000, 72);
    }

    FontSupport::TempFolder m_folder;
    FreeTypeLibrary m_library{UString(), nullptr};
    int m_count = 0;
};

TEST_F(FreeTypeFaceTest, ChoosesAUnicodeOrSymbolCharmap) {
    struct Case {
        const char* maps;
        int platform;
        int encoding;
    };
    // Maps are written as platform/encoding. A Macintosh map 1/0 loses to the symbol map 3/0, the
    // full Unicode map 3/10 wins over the others with it, and a Unicode map 0/3 wins over a symbol
    // map, whatever their order in the font.
    const Case cases[] = {
        {"1/0,3/0", 3, 0},
        {"0/3,3/10,3/1", 3, 10},
        {"3/0,0/3", 0, 3},
    };
    for (const Case& c : cases) {
        const auto face = Make(std::string("--cmap ") + c.maps);
        const FT_CharMap map = face->GetFTFace()->charmap;
        EXPECT_EQ(map->platform_id, c.platform) << c.maps;
        EXPECT_EQ(map->encoding_id, c.encoding) << c.maps;
    }
    try {
        // A font with nothing but a Macintosh map has neither kind of charmap, so the constructor
        // throws.
        Make("--cmap 1/0");
        FAIL() << "no exception";
    } catch (const FreeTypeException& e) {
        EXPECT_EQ(e.GetCondition(), "Unable to select UC2 or symbol Charmap");
        // The reported line is compared as a plain number, so it has to keep in step with what the
        // exception carries.
        EXPECT_EQ(e.GetLine(), 695);
        // The condition failed without a failing FreeType call, so the code is 0 and the text says
        // no error.
        EXPECT_STREQ(e.GetMessage(), "FreeType error: no error");
        EXPECT_EQ(e.GetExtraValue(), 0u);
    }
}

TEST_F(FreeTypeFaceTest, BytesThatAreNoFontRaiseWithTheErrorCode) {
    const std::string junk = "not a font at all";
    try {
        FreeTypeFace face(&m_library, StringRef(junk), 64000, 72);
        FAIL() << "no exception";
    } catch (const FreeTypeException& e) {
        // The condition is the text of the failing call itself, so rewording that call changes
        // this string.
        EXPECT_EQ(e.GetCondition(), "FT_Open_Face(mLibrary->get(), &args, id, &mFace)");
        EXPECT_EQ(e.GetLine(), 319);
        EXPECT_EQ(e.GetFileName(), "FreeTypeFace");
        // The exact FreeType code is left open; it must be non-zero and the message must quote the
        // same number.
        EXPECT_NE(e.GetExtraValue(), 0u);
        EXPECT_EQ(std::string(e.GetMessage()),
                  "FreeType error: error code " + std::to_string(e.GetExtraValue()));
    }
}

TEST_F(FreeTypeFaceTest, SymbolFontsMoveIntoTheirRemapBlock) {
    const auto wingdings = Make("--family 'Wingdings 2' --cmap 3/0 --text A");
    // The family name selects the block: Wingdings 2 gets 0xEF00, so the letter A (0x41) sits at
    // 0xEF41.
    EXPECT_EQ(wingdings->GetSymbolRemapBase(), 0xEF00u);
    EXPECT_EQ(wingdings->GetCharIndex(0xEF41), 1u);
    // The usual symbol block at 0xF000 keeps working beside the remapped one and leads to the same
    // glyph.
    EXPECT_EQ(wingdings->GetCharIndex(0xF041), 1u);
    EXPECT_TRUE(wingdings->IsSymbolic());
    EXPECT_TRUE(wingdings->HasMsSymbolCharmap());
    const FontSupport::CodePointSet& coverage = wingdings->GetCoverage();
    EXPECT_TRUE(coverage.Contains(0xF041));
    EXPECT_TRUE(coverage.Contains(0xEF41));
    // The bare letter code is not covered, so ordinary Latin text is not taken to be supported by
    // this font.
    EXPECT_FALSE(coverage.Contains(0x41));

    // Any other symbol font is looked up at U+F000.
    const auto other = Make("--family Pictures --cmap 3/0 --text A");
    EXPECT_EQ(other->GetSymbolRemapBase(), 0xF000u);
    EXPECT_TRUE(other->GetCoverage().Contains(0xF041));
    EXPECT_FALSE(other->GetCoverage().Contains(0xEF41));
}

TEST_F(FreeTypeFaceTest, RemappedRangesMapSymbolCodes) {
    const auto face = Make("--family Pictures --cmap 3/0 --text A");
    // Without ranges a code is simply moved to the default block: 0xF000 + 0x41.
    EXPECT_EQ(face->MapSymbolCode(0x41), 0xF041u);
    // Each range is first code, count and target. {0x40, 4, 0x2190} takes 0x40 to 0x43 to U+2190
    // to U+2193. The ranges are passed out of order here.
    face->SetRemapRanges({{0x60, 2, 0x2600}, {0x40, 4, 0x2190}}, "Arrows");
    EXPECT_EQ(face->GetRemapName(), StringRef("Arrows"));
    // 0x41 is one past 0x40 and gives 0x2191. 0x44 and 0x3F lie just outside the range and fall
    // back to the 0xF000 block. 0xE041 is treated like 0x41, while 0x263A passes unchanged.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0x41, 0x2191},   {0x43, 0x2193},   {0x44, 0xF044}, {0x61, 0x2601},
        {0x263A, 0x263A}, {0xE041, 0x2191}, {0x3F, 0xF03F},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(face->MapSymbolCode(c.first), c.second) << std::hex << c.first;
    }
    // The coverage is rebuilt from the ranges.
    EXPECT_TRUE(face->HasCodePoint(0x43));
    // The font was made for the letter A alone, yet 0x43 counts as covered because the range spans
    // it; 0x44 is the first code past the range.
    EXPECT_FALSE(face->HasCodePoint(0x44));
}

TEST_F(FreeTypeFaceTest, CoverageAlwaysHoldsControlsBlanksAndTheByteOrderMark) {
    const auto face = Make("--text AB");
    // The first four codes are not in the font's text. They count as covered all the same, so a
    // control, blank or byte order mark does not make the face look unfit.
    for (const std::uint32_t code : {0x1u, 0x20u, 0xA0u, 0xFEFFu, 0x41u, 0x42u}) {
        EXPECT_TRUE(face->HasCodePoint(code)) << std::hex << code;
    }
    EXPECT_FALSE(face->HasCodePoint(0x43));
    // Base 0 means that no symbol remapping applies.
    EXPECT_EQ(face->GetSymbolRemapBase(), 0u);
    EXPECT_FALSE(face->IsSymbolic());
}

TEST_F(FreeTypeFaceTest, NamesComeFromTheNameTable) {
    const auto bold = Make("--family Foo --style Bold --no-psname --notice 'Made by Founder'");
    // The font has no PostScript name, so it is put together from family and style with a hyphen.
    EXPECT_EQ(bold->GetPostScriptName(), "Foo-Bold");
    EXPECT_EQ(bold->GetFamilyNameRef(), StringRef("Foo"));
    EXPECT_EQ(bold->GetStyleNameRef(), StringRef("Bold"));
    EXPECT_EQ(bold->GetNoticeText(), "Made by Founder");
    // The vendor is recognised here from the notice text.
    EXPECT_EQ(bold->GetFontVendor(), FreeTypeFace::e_founder);
    EXPECT_EQ(bold->GetFontFormat(), FreeTypeFace::e_truetype);
    // Name 1 is the family, and it is stored twice in the font, so both strings are returned,
    // duplicates included.
    EXPECT_EQ(bold->GetNameStrings(1), (std::vector<std::string>{"Foo", "Foo"}));

    const auto named = Make("--family 'Bar Sans' --style Italic");
    EXPECT_EQ(named->GetPostScriptName(), "BarSans-Italic");
    EXPECT_EQ(named->GetFontVendor(), FreeTypeFace::e_unknown_vendor);
}

TEST_F(FreeTypeFaceTest, ALoneSurrogateInANameBecomesAReplacementCharacter) {
    const std::string path = m_folder.At("surrogate.ttf");
    MakeTestFont(path, "--family QZQ --no-psname");
    std::string bytes = FontSupport::ReadFile(path);
    // The Windows record holds UTF-16 with the high byte first. The length is given because the
    // literal contains zero bytes, which would otherwise end it at once.
    const std::string windows("\0Q\0Z\0Q", 6);
    const std::size_t at = bytes.find(windows);
    // The test must stop here when nothing is found, since replace throws for a position past the
    // end.
    ASSERT_NE(at, std::string::npos);
    // D8 00 is a high surrogate, and the Z after it is no low surrogate. Two bytes replace two, so
    // the offsets in the font's tables still hold.
    bytes.replace(at, 2, "\xD8\x00", 2);
    FreeTypeFace face(&m_library, StringRef(bytes), 64000, 72);
    const std::vector<std::string> families = face.GetNameStrings(1);
    ASSERT_EQ(families.size(), 2u);
    EXPECT_EQ(families[0], "QZQ");
    // EF BF BD is U+FFFD in UTF-8. The other record, checked first, is untouched and reads as
    // before.
    EXPECT_EQ(families[1], "\xEF\xBF\xBDZQ");
}

TEST_F(FreeTypeFaceTest, MonotypeFamiliesLoseTheirWebSuffix) {
    struct Case {
        const char* arguments;
        const char* family;
    };
    // The suffix goes only in the first case. The space before it stays, a W5 followed by another
    // letter is no suffix, and another vendor's family keeps its full name.
    const Case cases[] = {
        {"--family 'Foo W05' --vendor MONO", "Foo "},
        {"--family FooW5x --vendor MONO", "FooW5x"},
        {"--family 'Foo W05' --vendor GOOG", "Foo W05"},
    };
    for (const Case& c : cases) {
        const auto face = Make(c.arguments);
        // The buffer is declared outside the comparison so that a name placed in it is still there
        // when it is compared.
        SmallString<64> buffer;
        EXPECT_EQ(face->GetFamilyNameRef(&buffer), StringRef(c.family)) << c.arguments;
    }
    EXPECT_EQ(Make("--vendor MS")->GetFontVendor(), FreeTypeFace::e_microsoft);
}

TEST_F(FreeTypeFaceTest, SyntheticBoldDependsOnTheFaceWeight) {
    const auto regular = Make("--weight 400 --style Regular");
    const auto bold = Make("--weight 700 --style Bold");
    FontRequest request;
    request.MergeStyle(6);
    EXPECT_TRUE(regular->NeedsSyntheticBold(request));
    EXPECT_FALSE(bold->NeedsSyntheticBold(request));
    // A new weight index replaces the old one, so the request now asks for index 4, which is not
    // heavy enough to embolden a 400 face.
    request.MergeStyle(4);
    EXPECT_FALSE(regular->NeedsSyntheticBold(request));
    request.MergeStyle(8);
    // Index 8 asks for more than bold, so even a face of weight 700 is made heavier.
    EXPECT_TRUE(bold->NeedsSyntheticBold(request));
    // This preference switches synthetic bold off although the weight index is still 8.
    request.SetPreferRegularWeight(true);
    EXPECT_FALSE(bold->NeedsSyntheticBold(request));

    FontRequest italic;
    italic.MergeStyle(FontRequest::kItalic);
    EXPECT_TRUE(regular->NeedsSyntheticItalic(italic));
    // This request never had the italic style merged, so its heavy weight alone must not slant the
    // face.
    EXPECT_FALSE(regular->NeedsSyntheticItalic(request));
}

TEST_F(FreeTypeFaceTest, SelectorsChooseNamedInstances) {
    const std::string instances = "--family Var --instances 'Light,Bold Condensed'";
    // A selector is a face index, a space and the style name of the instance. An empty one leaves
    // the default style.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Regular"},
        {"0 Light", "Light"},
        {"0 Bold Condensed", "Bold Condensed"},
        // An unknown style keeps the last instance.
        {"0 Black", "Bold Condensed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Make(instances, c.first)->GetStyleNameRef().ToString(), c.second) << c.first;
    }
}

TEST_F(FreeTypeFaceTest, SizeChangesReachFreeType) {
    const auto face = Make("");
    EXPECT_TRUE(face->HasSize(64000, 72));
    EXPECT_EQ(face->GetFTFace()->size->metrics.x_ppem, 1000);
    face->SetResolution(144);
    EXPECT_EQ(face->GetResolution(), 144);
    // Doubling the resolution doubles the pixels per em at the same point size: 1000 points at 144
    // dpi are 2000 pixels.
    EXPECT_EQ(face->GetFTFace()->size->metrics.x_ppem, 2000);
    face->SetCharSize(32000, 32000);
    // 32000 is 500 points, and at the 144 dpi still in force that is 1000 pixels again.
    EXPECT_EQ(face->GetFTFace()->size->metrics.y_ppem, 1000);
    EXPECT_FALSE(face->HasSize(64000, 72));
    // 800 and -200 units of 1000 at 1000 pixels per em, in 26.6.
    face->SetResolution(72);
    face->SetCharSize(64000, 64000);
    EXPECT_EQ(face->GetAscender(), 800 * 64);
    EXPECT_EQ(face->GetDescender(), -200 * 64);
}

TEST(FreeTypeFaceSystemFont, DejaVuSansLoadsGlyphsAndMeasuresRuns) {
    FreeTypeLibrary library(UString(), nullptr);
    FreeTypeFace face(&library, FontDataOf(DEJAVU_SANS), 64000, 72);
    EXPECT_EQ(face.GetFamilyNameRef(), StringRef("DejaVu Sans"));
    EXPECT_EQ(face.GetPostScriptName(), "DejaVuSans");
    EXPECT_EQ(face.GetFontFormat(), FreeTypeFace::e_truetype);
    EXPECT_TRUE(face.HasCodePoint(0x5D0));  // Hebrew alef
    EXPECT_FALSE(face.HasCodePoint(0x4E00));
    const std::uint32_t glyph = face.GetCharIndex('H');
    // Glyph 0 is the missing-glyph box, so the measurements below would prove nothing with it.
    ASSERT_NE(glyph, 0u);
    EXPECT_EQ(face.LoadGlyph(glyph), 0);
    // Two H glyphs side by side: one box over both, y growing downwards.
    const std::int32_t advance = static_cast<std::int32_t>(face.GetFTFace()->glyph->advance.x);
    const FontSupport::ShapedGlyph run[] = {{0, 0, glyph, advance, 'H', 1},
                                            {advance, 0, glyph, advance, 'H', 1}};
    const RunBox one = face.GetRunBBox(run, 1, 0, 0);
    const RunBox two = face.GetRunBBox(run, 2, 0, 0);
    EXPECT_GT(one.width, 0);
    // The letter stands on the baseline and y grows downwards, so its top is negative.
    EXPECT_LT(one.top, 0);
    // The second box is the first one shifted right by one advance, so the joint width grows by
    // exactly that much.
    EXPECT_EQ(two.width, one.width + advance);
    EXPECT_EQ(two.top, one.top);
    EXPECT_EQ(two.height, one.height);
    const RunBox none = face.GetRunBBox(run, 0, 0, 0);
    EXPECT_EQ(none.width, 0);
    // The index lies far beyond the font's glyphs, and the failed load surfaces as an exception
    // instead of a return value.
    EXPECT_THROW(face.LoadGlyph(0xFFFFFF), FreeTypeException);
}

}  // namespace
}  // namespace FT
}  // namespace qel
