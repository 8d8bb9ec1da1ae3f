// The font kinds made by the factory: standard font names, Type 1 fonts with and without their
// program (a URW program of the resources document), TrueType fonts over fontTools fixtures
// (a symbol font, one with Macintosh and Windows maps), their glyph indices and outlines, the
// conformance codes of construction, new standard fonts and the built-in standard font
// dictionaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/SimpleFont.h"
#include "PDF/Font/StandardFontNames.h"
#include "SDF/DocumentServices.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/RunCommand.h"
#include "Tests/PDFFont/TestFontImpl.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using TestSupport::CaughtMessage;
using TestSupport::ReadFile;

// A TrueType program of make-simple-truetype.py with the character maps given, whose maps ttx
// lists as asked.
std::string MakeTrueType(const std::string& cmaps) {
    // The process id in the name keeps test processes running side by side apart. Two calls with
    // the same maps in one process share a path, which works because the file is removed before
    // the function returns.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("simple-" + cmaps + "-" + std::to_string(::getpid()) + ".ttf");
    int status = 0;
    const std::string made =
        testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " " + SIMPLE_TRUETYPE_SCRIPT + " " +
                                path.string() + " --cmaps " + cmaps,
                            status);
    // The fatal ASSERT macros need a void function, so a failed command is recorded as a test
    // failure and the function goes on to return whatever it can read.
    EXPECT_EQ(0, status) << made;
    const std::string listed =
        testing::RunCommand(std::string(FONTTOOLS_TTX) + " -t cmap -o - " + path.string(), status);
    EXPECT_EQ(0, status) << listed;
    const struct {
        const char* kind;
        const char* map;
    } kMaps[] = {{"symbol", "platformID=\"3\" platEncID=\"0\""},
                 {"unicode", "platformID=\"3\" platEncID=\"1\""},
                 {"mac", "platformID=\"1\" platEncID=\"0\""}};
    // Checked in both directions: for "unicode,mac" the listing must hold the (3, 1) and (1, 0)
    // maps and must not hold (3, 0). A stray extra map would let a glyph test pass through the
    // wrong map.
    for (const auto& map : kMaps) {
        EXPECT_EQ(cmaps.find(map.kind) != std::string::npos,
                  listed.find(map.map) != std::string::npos)
            << cmaps << " " << map.kind;
    }
    // The bytes are taken into memory before the file goes, so callers have nothing to clean up.
    std::string program = ReadFile(path.string());
    std::filesystem::remove(path);
    return program;
}

// Casting to a reference makes a font of another kind throw std::bad_cast rather than yield null.
// The reference points into the font's implementation, so it must not outlive the font.
const Fnt::SimpleFont& Simple(const Font& font) {
    return dynamic_cast<const Fnt::SimpleFont&>(*font.GetImpl());
}

// For codes whose lookup must succeed, including those that succeed with glyph 0. Tests of a
// failing lookup call GetGlyphIndex themselves, since a false return is a test failure here.
std::uint32_t GlyphOf(const Font& font, std::uint32_t code) {
    std::uint32_t glyph = 0;
    EXPECT_TRUE(font.GetGlyphIndex(code, glyph)) << code;
    return glyph;
}

TEST(StandardFontNames, RecogniseTheStandardFonts) {
    // The results of the strict and the loose lookup for one name. 14, one past the last standard
    // font, means no match.
    struct Case {
        const char* name;
        std::int32_t strict;
        std::int32_t loose;
    };
    // The two lookups part at names that merely contain a known one: "ABCDEF+Arial" is 14 when
    // strict, but loosely its subset tag is passed over and it gives 4.
    // "HelveticaNeue-CondensedBold" likewise gives 5, keeping its bold style.
    const Case cases[] = {
        {"Arial,Bold", 5, 5},
        {"Arial-Bold", 5, 5},
        {"ArialMT,Bold", 5, 5},
        {"arialbold", 5, 5},
        {"Helvetica-BoldOblique", 7, 7},
        {"Times-Roman", 0, 0},
        {"Times New Roman", 0, 0},
        {"TimesNewRomanPS-BoldMT", 1, 1},
        {"Courier-Oblique", 10, 10},
        {"Symbol", 12, 12},
        {"ZapfDingbats", 13, 13},
        {"ABCDEF+Arial", 14, 4},
        {"HelveticaNeue-CondensedBold", 14, 5},
        {"Arial-Regular", 14, 4},
        {"Garamond", 14, 14},
        {"", 14, 14},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.strict, Fnt::GetBase14TypeFromName(c.name)) << c.name;
        EXPECT_EQ(c.loose, Fnt::GetBase14TypeFromNameLoose(c.name)) << c.name;
    }
    EXPECT_EQ(14, Fnt::GetBase14TypeFromName(nullptr));
    // Zero means equal: case is ignored, and a hyphen and a space are not told apart.
    EXPECT_EQ(0, Fnt::CompareFontNamesLoosely("Times-Roman", "times roman"));
    // A name that is the beginning of a longer one sorts before it, so the result is negative.
    EXPECT_GT(0, Fnt::CompareFontNamesLoosely("Arial", "ArialMT"));
}

TEST(Type1Font, SymbolAndZapfDingbatsWithoutProgramKeepTheirBuiltInEncodings) {
    FontTestDoc doc;
    doc.Object(2,
               "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol /Encoding << /BaseEncoding "
               "/WinAnsiEncoding /Differences [66 /beta1] >> >>")
        .Object(3, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>")
        .Open();
    const Font symbol(doc.Get(2));
    // Under WinAnsiEncoding 0x61 would be "a". The named base encoding does not displace the
    // built-in one of Symbol, although the encoding kind below still reports it.
    EXPECT_STREQ("alpha", symbol.GetImpl()->GetEncoding()[0x61]);
    // /Differences do apply, on top of the built-in encoding.
    EXPECT_STREQ("beta1", symbol.GetImpl()->GetEncoding()[66]);
    EXPECT_EQ(Fnt::SimpleFont::e_win_ansi, Simple(symbol).GetEncodingKind());
    EXPECT_EQ(Font::e_Type1, symbol.GetType());
    EXPECT_TRUE(symbol.IsSimple());
    // The dictionary has no /Widths, so the width of alpha comes from the standard Symbol metrics.
    EXPECT_EQ(631, symbol.GetWidth(0x61));
    const Font dingbats(doc.Get(3));
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    EXPECT_TRUE(dingbats.MapToUnicode(0x21, &unit, 1, count, 1));
    EXPECT_EQ(0x2701, unit);
    // Starts at a value other than 0 to show that a failed lookup resets the output. Without a
    // program there is no glyph to find, even though the same code maps to Unicode.
    std::uint32_t glyph = 7;
    EXPECT_FALSE(dingbats.GetGlyphIndex(0x21, glyph));
    EXPECT_EQ(0u, glyph);
}

TEST(Type1Font, AnEmbeddedProgramGivesItsEncodingGlyphsAndWidths) {
    const std::string program = ReadFile(std::string(URW_FONT_DIR) + "/NimbusSans-Regular.t1");
    // An empty file would make the embedded font look like a refused one, so the test stops here.
    ASSERT_FALSE(program.empty());
    FontTestDoc doc;
    doc.Object(2,
               "<< /Type /Font /Subtype /Type1 /BaseFont /NimbusSans-Regular "
               "/FontDescriptor 3 0 R >>")
        .Object(3, "<< /Type /FontDescriptor /Flags 32 /FontFile 4 0 R >>")
        .Stream(4, "", program)
        .Object(5, "<< /Type /Font /Subtype /MMType1 /BaseFont /Custom /FontDescriptor 6 0 R >>")
        .Object(6, "<< /Type /FontDescriptor /Flags 32 /FontFile 7 0 R >>")
        .Stream(7, "", "not a Type 1 program")
        .Open();
    const Font font(doc.Get(2));
    EXPECT_TRUE(font.IsEmbedded());
    EXPECT_STREQ("A", font.GetImpl()->GetEncoding()[0x41]);
    // A code the program's encoding does not name has a null entry, which readers of the table
    // must expect.
    EXPECT_EQ(nullptr, font.GetImpl()->GetEncoding()[0x01]);
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    // The mapping reports failure but still writes a character in the private use area: 0xE000 +
    // 0x01 gives 0xE001.
    EXPECT_FALSE(font.MapToUnicode(0x01, &unit, 1, count, 1));
    EXPECT_EQ(0xE001, unit);
    EXPECT_NE(0u, GlyphOf(font, 0x41));
    EXPECT_NE(GlyphOf(font, 0x41), GlyphOf(font, 0x42));
    // An unnamed code within the one-byte range is a successful lookup of glyph 0, unlike code 300
    // below, which throws.
    EXPECT_EQ(0u, GlyphOf(font, 0x01));
    EXPECT_EQ("Invalid charcode", CaughtMessage([&] {
                  std::uint32_t glyph = 0;
                  font.GetGlyphIndex(300, glyph);
              }));
    // Widths from the program's advances.
    EXPECT_NEAR(667, font.GetWidth(0x41), 1);
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    EXPECT_TRUE(font.GetGlyphPath(0x41, operators, points, false));
    // Operator 1 starts a contour and 6 closes it, so a complete outline begins and ends with
    // them.
    EXPECT_EQ(1, operators.front());
    EXPECT_EQ(6, operators.back());

    // A program FreeType refuses: not embedded, StandardEncoding is not read from it.
    const Font refused(doc.Get(5));
    EXPECT_EQ(Font::e_MMType1, refused.GetType());
    EXPECT_FALSE(refused.IsEmbedded());
    std::uint32_t glyph = 0;
    // With no usable program the lookup returns false for code 300, where the embedded Type 1 font
    // above throws.
    EXPECT_FALSE(refused.GetGlyphIndex(300, glyph));
}

// TrueType fonts over the fixture of the maps given (object 4), with the dictionary entries
// given (object 2) and a descriptor with the flags given (object 3).
class TrueTypeFontTest : public ::testing::Test {
protected:
    // Fills and opens the fixture's one document, so a test calls it once. The entries are spliced
    // into the font dictionary as PDF text, and an empty string adds none.
    Font Make(const std::string& cmaps, const std::string& entries, std::uint32_t flags) {
        const std::string program = MakeTrueType(cmaps);
        m_doc
            .Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /SimpleTest " + entries +
                           " /FontDescriptor 3 0 R >>")
            .Object(3, "<< /Type /FontDescriptor /Flags " + std::to_string(flags) +
                           " /FontFile2 4 0 R >>")
            .Stream(4, "/Length1 " + std::to_string(program.size()), program)
            .Open();
        return Font(m_doc.Get(2));
    }

    // Must outlive the fonts made from its objects. A font local to a test body is gone before the
    // fixture is destroyed.
    FontTestDoc m_doc;
};

// Glyph indices of the fixture.
constexpr std::uint32_t kGlyphA = 1;
// The Macintosh map gives this glyph for 0x41 where the Unicode map gives kGlyphA, so the index
// found tells which map was used.
constexpr std::uint32_t kGlyphOrnament = 2;
constexpr std::uint32_t kGlyphSquare = 3;

TEST_F(TrueTypeFontTest, ASymbolicFontFindsItsGlyphsInTheSymbolRange) {
    // Flag 4 marks the font as symbolic in its descriptor; the other tests pass 32, nonsymbolic.
    const Font font = Make("symbol", "", 4);
    EXPECT_TRUE(font.IsEmbedded());
    EXPECT_EQ(kGlyphA, GlyphOf(font, 0x41));
    EXPECT_EQ(kGlyphSquare, GlyphOf(font, 0x42));
    // A code missing from the map still succeeds, with glyph 0. Code 300, beyond one byte, fails
    // and sets the output to 0, which the starting value 9 makes visible.
    EXPECT_EQ(0u, GlyphOf(font, 0x10));
    std::uint32_t glyph = 9;
    EXPECT_FALSE(font.GetGlyphIndex(300, glyph));
    EXPECT_EQ(0u, glyph);
    // No /Widths: the program's advances.
    EXPECT_EQ(600, font.GetWidth(0x41));
}

TEST_F(TrueTypeFontTest, TheEncodingChoosesTheCharacterMap) {
    struct Case {
        const char* entries;
        std::uint32_t glyph_of_a;
    };
    // The program and the code 0x41 stay the same throughout, so a different glyph can come from
    // nothing but the /Encoding entry.
    const Case cases[] = {
        {"/Encoding /MacRomanEncoding", kGlyphOrnament},
        {"/Encoding /WinAnsiEncoding", kGlyphA},
        // Names the glyph list lacks are found by their glyph names.
        {"/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /ornament] >>",
         kGlyphOrnament},
        {"/Encoding << /BaseEncoding /WinAnsiEncoding /Differences [65 /square] >>", kGlyphSquare},
    };
    for (const Case& c : cases) {
        // A new document for each case, because the font is again object 2 with another encoding.
        FontTestDoc doc;
        const std::string program = MakeTrueType("unicode,mac");
        doc.Object(2, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /SimpleTest ") +
                          c.entries + " /FontDescriptor 3 0 R >>")
            .Object(3, "<< /Type /FontDescriptor /Flags 32 /FontFile2 4 0 R >>")
            .Stream(4, "", program)
            .Open();
        const Font font(doc.Get(2));
        EXPECT_EQ(c.glyph_of_a, GlyphOf(font, 0x41)) << c.entries;
    }
}

TEST_F(TrueTypeFontTest, AFontWithoutDescriptorIsAStandardFont) {
    FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /Arial,Bold >>")
        .Object(3, "<< /Type /Font /Subtype /TrueType /BaseFont /Garamond >>")
        .Open();
    const Font font(doc.Get(2));
    EXPECT_EQ(Font::e_TrueType, font.GetType());
    // "Arial,Bold" resolves to 5, and the width and ascent below are taken from that font's
    // standard metrics.
    EXPECT_EQ(5, Simple(font).GetBase14Type());
    EXPECT_EQ(722, font.GetWidth(0x41));  // Helvetica-Bold
    EXPECT_EQ(718, font.GetAscent());
    // The name lookup gives 14 for Garamond, but a TrueType font without descriptor falls back to
    // 4. The temporary font lives until the end of this statement, long enough for the reference
    // Simple returns.
    EXPECT_EQ(4, Simple(Font(doc.Get(3))).GetBase14Type());
}

TEST_F(TrueTypeFontTest, GlyphOutlines) {
    const Font font = Make("unicode", "/Encoding /WinAnsiEncoding", 32);
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    std::uint32_t used = 0;
    // After the vectors come the switch to make curves cubic, an optional matrix, whether the
    // first argument is a glyph index rather than a code, and where to store the glyph used.
    ASSERT_TRUE(font.GetGlyphPath(0x42, operators, points, false, nullptr, false, &used));
    EXPECT_EQ(kGlyphSquare, used);
    // Operators 1 and 2 take one point each and 6 takes none, so these five operators go with four
    // points, or eight numbers.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 2, 2, 6}), operators);
    // The y axis is turned over: the top of the square, 800 units above the baseline, comes out as
    // -800.
    EXPECT_EQ((std::vector<double>{100, 0, 100, -800, 900, -800, 900, 0}), points);
    // Halves the outline and moves it right by 10: x 100 becomes 0.5 * 100 + 10 = 60, x 900
    // becomes 460 and y -800 becomes -400.
    const Matrix2D half(0.5, 0, 0, 0.5, 10, 0);
    ASSERT_TRUE(font.GetGlyphPath(kGlyphSquare, operators, points, false, &half, true));
    EXPECT_EQ((std::vector<double>{60, 0, 60, -400, 460, -400, 460, 0}), points);

    // The quadratic contour, as it is and with its curves made cubic.
    ASSERT_TRUE(font.GetGlyphPath(0x41, operators, points, false));
    // Operator 4 is the quadratic curve. Made cubic, the same contour has operator 3 in its place
    // and is otherwise unchanged.
    EXPECT_EQ((std::vector<std::uint8_t>{1, 4, 2, 6}), operators);
    ASSERT_TRUE(font.GetGlyphPath(0x41, operators, points, true));
    EXPECT_EQ((std::vector<std::uint8_t>{1, 3, 2, 6}), operators);
    ASSERT_TRUE(font.GetGlyphPath(4, operators, points, true, nullptr, true));
    // Operator 4 is missing from the accepted values, so a quadratic curve left unconverted fails
    // here.
    for (const std::uint8_t op : operators) {
        EXPECT_TRUE(op == 1 || op == 2 || op == 3 || op == 6) << int(op);
    }

    // An index past the last glyph returns false and empties the operators, so the outline of the
    // previous call cannot be mistaken for the result.
    EXPECT_FALSE(font.GetGlyphPath(99, operators, points, false, nullptr, true));
    EXPECT_TRUE(operators.empty());
    EXPECT_EQ(1000, font.GetGIDHorzAdvance(kGlyphSquare));
    EXPECT_EQ(200, font.GetGIDDescender(kGlyphA));
    // The square's lowest point lies on the baseline, yet it has the same 200 as the letter, so
    // the value is not measured from the outline. It is given as a positive number.
    EXPECT_EQ(200, font.GetGIDDescender(kGlyphSquare));
    // Unlike GetGlyphPath, which returns false for glyph 99, the advance query throws.
    EXPECT_EQ("Font does not contain the given glyph index.",
              CaughtMessage([&] { font.GetGIDHorzAdvance(99); }));
}

// The conformance codes a font's construction records at an active level.
TEST(FontFactory, KindsAndConformanceCodes) {
    struct Case {
        const char* dict;
        Font::Type type;
        std::vector<std::int32_t> codes;
    };
    // An unknown subtype records 323 and still gives a usable kind: /OpenType becomes TrueType and
    // /Type2 becomes Type 1. A missing /BaseFont records 324 and a missing /Type 322.
    const Case cases[] = {
        {"<< /Type /Font /Subtype /OpenType /BaseFont /Arial >>", Font::e_TrueType, {323}},
        {"<< /Type /Font /Subtype /Type2 /BaseFont /Arial >>", Font::e_Type1, {323}},
        {"<< /Type /Font /Subtype /Type1 >>", Font::e_Type1, {324}},
        {"<< /Subtype /MMType1 /BaseFont /Arial >>", Font::e_MMType1, {322}},
        {"<< /Type /Font /Subtype /TrueType /BaseFont /Arial >>", Font::e_TrueType, {}},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        // The level is set before the font is made, because the issues are recorded during
        // construction.
        doc.Object(2, c.dict).Open().SetConformanceLevel(1);
        const Font font(doc.Get(2));
        EXPECT_EQ(c.type, font.GetType()) << c.dict;
        std::vector<std::int32_t> codes;
        for (const auto& [code, issue] : doc.Doc().GetConformanceIssues()) {
            // Entries without the mark are left out of the comparison.
            if (issue.m_marked) {
                codes.push_back(code);
            }
        }
        EXPECT_EQ(c.codes, codes) << c.dict;
    }
    // A Type 3 font needs no /BaseFont.
    FontTestDoc type3;
    type3.Object(2, "<< /Type /Font /Subtype /Type3 >>").Open().SetConformanceLevel(1);
    const Font font(new testing::TestFontImpl(type3.Get(2), Font::e_Type3));
    // The Type 1 case above records 324 for the same missing entry.
    EXPECT_TRUE(type3.Doc().GetConformanceIssues().empty());
}

TEST(FontFactory, NewStandardFontsWithoutProgram) {
    FontTestDoc doc;
    doc.Open();
    for (const auto type : {Font::e_helvetica, Font::e_zapf_dingbats, Font::e_symbol}) {
        // Create returns a unique_ptr, and release() passes its object on to the Font handle.
        const Font font(FontImpl::Create(doc.Doc(), type, false).release());
        SDF::Obj* const dict = font.GetSDFObj();
        ASSERT_TRUE(dict->IsIndirect());
        EXPECT_STREQ(Fnt::GetStandardFontName(type),
                     dict->FindObj(SDF::Name("BaseFont"))->GetName());
        EXPECT_STREQ("Font", dict->FindObj(SDF::Name("Type"))->GetName());
        const SDF::Obj* const encoding = dict->FindObj(SDF::Name("Encoding"));
        // Symbol and ZapfDingbats have encodings of their own, so an /Encoding entry is written
        // for Helvetica and not for them.
        if (type == Font::e_helvetica) {
            ASSERT_NE(nullptr, encoding);
            EXPECT_STREQ("WinAnsiEncoding", encoding->GetName());
        } else {
            EXPECT_EQ(nullptr, encoding);
        }
    }
    EXPECT_EQ("Not a base14 font",
              CaughtMessage([&] { FontImpl::Create(doc.Doc(), Font::e_null, false); }));
    // 14 is also what the name lookup returns for no match, so passing that result on unchecked
    // ends in this exception.
    EXPECT_EQ("The font is not Standard Font",
              CaughtMessage([&] { Fnt::GetStandardFontMetrics(14); }));
}

// A resources document with two standard fonts under "F", reached through the document
// services: Helvetica with an uncompressed program, Courier with a Flate one.
class Base14FontDictTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The service is a plain function pointer and cannot carry the fixture, so the document is
        // reached through this static pointer.
        gl_resources = &m_resources;
        m_program = ReadFile(std::string(URW_FONT_DIR) + "/NimbusSans-Regular.t1");
        // The /Length1 of 100 is not the program's real length, which makes it easy to see whether
        // compression carries the entry over.
        m_resources
            .Object(2,
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                    "/FontDescriptor 3 0 R >>")
            .Object(3, "<< /Type /FontDescriptor /FontName /Helvetica /Flags 32 /FontFile 4 0 R >>")
            .Stream(4, "/Length1 100", m_program)
            .Object(5,
                    "<< /Type /Font /Subtype /Type1 /BaseFont /Courier "
                    "/FontDescriptor 6 0 R >>")
            .Object(6, "<< /Type /FontDescriptor /FontName /Courier /Flags 33 /FontFile 7 0 R >>")
            .Stream(7, "/Filter /FlateDecode", "not really compressed")
            .Open("/F << /Helvetica 2 0 R /Courier 5 0 R >>");
        SDF::DocumentServices services;
        services.m_use_resources_doc = &UseResources;
        SDF::InstallDocumentServices(services);
    }
    // Runs before the members are destroyed, so the installed service never refers to a document
    // that is gone.
    void TearDown() override {
        SDF::ClearDocumentServices();
        gl_resources = nullptr;
    }

    // Without a document the callback is still called, with null.
    static void UseResources(const std::function<void(SDF::SDFDoc*)>& use) {
        use(gl_resources != nullptr ? &gl_resources->Doc() : nullptr);
    }

    static FontTestDoc* gl_resources;
    FontTestDoc m_resources;
    std::string m_program;
};

FontTestDoc* Base14FontDictTest::gl_resources = nullptr;

TEST_F(Base14FontDictTest, AnUncompressedProgramIsCompressedInPlaceOnce) {
    SDF::Obj* found = nullptr;
    // The dictionary may be kept after the callback returns because m_resources owns it for the
    // whole test.
    Fnt::UseBase14FontDict("Helvetica", [&](SDF::Obj* dict) { found = dict; });
    ASSERT_EQ(m_resources.Get(2), found->GetIndirectObj());
    SDF::Obj* const program = m_resources.Get(4)->GetDirectObj(true);
    EXPECT_STREQ("FlateDecode", program->FindObj(SDF::Name("Filter"))->GetName());
    EXPECT_EQ(100, program->FindObj(SDF::Name("Length1"))->GetNumber());
    EXPECT_LT(program->GetRawStreamLength(), m_program.size());
    // The descriptor still leads to the same stream object, so existing references to object 4 see
    // the compressed program.
    EXPECT_EQ(program, m_resources.Get(3)->FindObj(SDF::Name("FontFile"))->GetDirectObj(true));

    // A Flate program is left as it is.
    Fnt::UseBase14FontDict("Courier", [&](SDF::Obj* dict) { found = dict; });
    // These bytes are not valid Flate data; their unchanged length shows that they were not
    // decoded and packed again.
    EXPECT_EQ(std::string("not really compressed").size(),
              m_resources.Get(7)->GetRawStreamLength());
    // Times-Roman is not under /F. The variable still holds the Courier dictionary from the call
    // before, so null proves that the callback ran with null.
    Fnt::UseBase14FontDict("Times-Roman", [&](SDF::Obj* dict) { found = dict; });
    EXPECT_EQ(nullptr, found);

    const std::unique_ptr<FontImpl> font = Fnt::GetBase14Font("Helvetica");
    ASSERT_NE(nullptr, font);
    // Loading from the program just compressed shows that it still decodes to a usable font.
    EXPECT_TRUE(font->LoadFont());
    std::uint32_t glyph = 0;
    EXPECT_TRUE(font->GetGlyphIndex('A', glyph));
    EXPECT_NE(0u, glyph);
}

TEST_F(Base14FontDictTest, AnEmbeddedStandardFontIsACopyOfTheBuiltInOne) {
    FontTestDoc doc;
    doc.Open();
    const Font font(FontImpl::Create(doc.Doc(), Font::e_helvetica, true).release());
    SDF::Obj* const dict = font.GetSDFObj();
    // The copy belongs to the target document, not to the resources one, and brings its descriptor
    // and program along.
    EXPECT_EQ(&doc.Doc(), dict->GetDoc());
    EXPECT_STREQ("Helvetica", font.GetName());
    EXPECT_TRUE(font.IsEmbedded());
    EXPECT_NE(nullptr, dict->FindObjWithPath("FontDescriptor/FontFile"));

    // Embedding and GetBase14Font both need the resources document and throw without it, whereas
    // creating a standard font without its program works with no services installed. TearDown
    // clears the services again.
    SDF::ClearDocumentServices();
    EXPECT_EQ("Cannot find or load Korvane resources",
              CaughtMessage([&] { FontImpl::Create(doc.Doc(), Font::e_courier, true); }));
    EXPECT_EQ("Cannot find or load Korvane resources",
              CaughtMessage([&] { Fnt::GetBase14Font("Courier"); }));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
