// Shaped text of fonts: Type 0 fonts over DejaVu Sans shaped by HarfBuzz (Arabic joining forms
// and the lam-alef ligature, checked against the presentation forms that FreeType finds in the
// face's charmap) or over a substitute, the statuses of fonts that cannot be shaped, and the
// index checks.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/ShapedText.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {
namespace {

// A Type 0 font at `number` over a CIDFontType2 at `number` + 1 with the given entries, whose
// descriptor is object 4.
std::string Type0(std::uint32_t number) {
    return "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H /DescendantFonts [" +
           std::to_string(number + 1) + " 0 R] >>";
}

std::string Descendant(const std::string& subtype, std::uint32_t descriptor,
                       const std::string& entries) {
    return "<< /Type /Font /Subtype /" + subtype + " /BaseFont /F /FontDescriptor " +
           std::to_string(descriptor) +
           " 0 R /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> " +
           entries + " >>";
}

std::string Descriptor(const std::string& file_entry) {
    return "<< /Type /FontDescriptor /FontName /F /Flags 32 " + file_entry + " >>";
}

UString Text(const std::vector<Unicode>& units) {
    return UString(units.data(), static_cast<std::int32_t>(units.size()));
}

std::vector<std::uint32_t> Glyphs(const iShapedText& run) {
    std::vector<std::uint32_t> glyphs;
    for (std::uint32_t i = 0; i < run.GetGlyphCount(); ++i) {
        glyphs.push_back(run.GetGlyph(i));
    }
    return glyphs;
}

// The glyph that DejaVu Sans's charmap gives the code point, as FreeType reads it.
std::uint32_t CharmapGlyph(const std::string& program, std::uint32_t code_point) {
    const FT::LockFreeType lock;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(FT::GetFreeTypeLibrary()->get(),
                           reinterpret_cast<const FT_Byte*>(program.data()),
                           static_cast<FT_Long>(program.size()), 0, &face) != 0) {
        return 0;
    }
    const std::uint32_t glyph = FT_Get_Char_Index(face, code_point);
    FT_Done_Face(face);
    return glyph;
}

class ShapedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_program = TestSupport::ReadFile(DEJAVU_SANS_TTF);
        m_doc.Object(2, Type0(2))
            .Object(3, Descendant("CIDFontType2", 4, "/CIDToGIDMap /Identity"))
            .Object(4, Descriptor("/FontFile2 5 0 R"))
            .Stream(5, "", m_program)
            .Object(6, Type0(6))
            .Object(7, Descendant("CIDFontType2", 4, "/CIDToGIDMap 8 0 R"))
            .Stream(8, "", std::string("\x00\x00\x00\x03", 4))
            .Object(9, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
            .Object(10,
                    "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 "
                    "/LastChar 32 /Widths [318] /FontDescriptor 4 0 R >>")
            .Object(11, Type0(11))
            .Object(12, Descendant("CIDFontType0", 13, ""))
            .Object(13, Descriptor("/FontFile 14 0 R"))
            .Stream(14, "",
                    TestSupport::ReadFile(std::string(URW_FONT_DIR) + "/NimbusSans-Regular.t1"))
            .Object(15, Type0(15))
            .Object(16, Descendant("CIDFontType2", 17, "/CIDToGIDMap /Identity"))
            .Object(17, Descriptor("/FontFile2 18 0 R"))
            .Stream(18, "", "")
            .Open();
    }
    Font FontAt(std::uint32_t number) { return Font(m_doc.Get(number)); }

    std::string m_program;
    testing::FontTestDoc m_doc;
};

TEST_F(ShapedTextTest, StatusOfEachKindOfFont) {
    const UString text = Text({'A', 'V'});
    const struct {
        std::uint32_t font;
        std::int32_t status;
        std::int32_t reason;
        std::uint32_t glyphs;
    } cases[] = {
        {2, iShapedText::e_shaped, iShapedText::e_no_reason, 2},
        // A CIDToGIDMap stream: shaped all the same.
        {6, iShapedText::e_shaped_without_glyph_ids, iShapedText::e_cids_not_glyph_ids, 2},
        {9, iShapedText::e_not_shaped, iShapedText::e_not_type0, 0},
        {10, iShapedText::e_not_shaped, iShapedText::e_not_type0, 0},
        // A Type 1 program that loads: no substitute, and no program the shaper takes.
        {11, iShapedText::e_not_shaped, iShapedText::e_no_font_program, 0},
    };
    for (const auto& c : cases) {
        const RefCountedPtr<iShapedText> run = FontAt(c.font).GetShapedText(text);
        ASSERT_TRUE(run) << c.font;
        EXPECT_STREQ("ShapedTextImpl", run->GetTypeName());
        EXPECT_EQ(4000.0, run->GetScale());
        EXPECT_EQ(c.status, run->GetStatus()) << c.font;
        EXPECT_EQ(c.reason, run->GetStatusReason()) << c.font;
        EXPECT_EQ(c.glyphs, run->GetGlyphCount()) << c.font;
        EXPECT_TRUE(run->GetText().IsEqual(text));
    }

    // An empty text: no glyphs, the status of its font.
    const RefCountedPtr<iShapedText> empty = FontAt(6).GetShapedText(UString());
    EXPECT_EQ(0u, empty->GetGlyphCount());
    EXPECT_EQ(iShapedText::e_shaped_without_glyph_ids, empty->GetStatus());
}

TEST_F(ShapedTextTest, LatinGlyphsArePlacedInFourThousandthsOfAnEm) {
    const RefCountedPtr<iShapedText> run = FontAt(2).GetShapedText(Text({'A', 'V', 'A'}));
    EXPECT_EQ(
        (std::vector<std::uint32_t>{CharmapGlyph(m_program, 'A'), CharmapGlyph(m_program, 'V'),
                                    CharmapGlyph(m_program, 'A')}),
        Glyphs(*run));
    EXPECT_EQ(0, run->GetGlyphXPos(0));
    EXPECT_EQ(0, run->GetGlyphYPos(2));
    // A is 1401 of 2048 units wide; kerning pulls V towards it.
    const double a_advance = 1401.0 * 4000 / 2048;
    EXPECT_LT(run->GetGlyphXPos(1), a_advance - 1);
    EXPECT_GT(run->GetGlyphXPos(1), a_advance / 2);
}

TEST_F(ShapedTextTest, ArabicTakesItsJoiningFormsAndLigaturesInVisualOrder) {
    const struct {
        std::uint32_t font;
        std::vector<Unicode> text;
        // Presentation forms whose charmap glyphs the run must give, left to right.
        std::vector<std::uint32_t> forms;
    } cases[] = {
        // Lam, beh: the initial lam right of the final beh.
        {2, {0x0644, 0x0628}, {0xFE90, 0xFEDF}},
        // Beh, lam, alef: the lam-alef ligature, then the initial beh.
        {2, {0x0628, 0x0644, 0x0627}, {0xFEFC, 0xFE91}},
        {2, {0x0644, 0x0627}, {0xFEFB}},
        // Where the CIDs are not the glyph indices the ligatures are off; the forms stay.
        {6, {0x0644, 0x0627}, {0xFE8E, 0xFEDF}},
    };
    for (const auto& c : cases) {
        std::vector<std::uint32_t> expected;
        for (const std::uint32_t form : c.forms) {
            expected.push_back(CharmapGlyph(m_program, form));
        }
        const RefCountedPtr<iShapedText> run = FontAt(c.font).GetShapedText(Text(c.text));
        EXPECT_EQ(expected, Glyphs(*run)) << c.font << " " << c.text.size();
        for (std::uint32_t i = 1; i < run->GetGlyphCount(); ++i) {
            EXPECT_GT(run->GetGlyphXPos(i), run->GetGlyphXPos(i - 1));
        }
    }
}

// A font without program is shaped with the program of its substitute (Liberation Sans of the
// testing faces); its CIDs are not that program's glyph indices.
TEST(ShapedTextOfASubstitute, UsesTheSubstitutesProgram) {
    TestSupport::TestingFaceProvider faces;
    const TestSupport::ScopedTestingFontProvider installed(faces);
    testing::FontTestDoc doc;
    doc.Object(2, Type0(2))
        .Object(3, Descendant("CIDFontType2", 4, ""))
        .Object(4, "<< /Type /FontDescriptor /FontName /Foo /Flags 32 >>")
        .Open();
    const RefCountedPtr<iShapedText> run = Font(doc.Get(2)).GetShapedText(Text({'A', 'V'}));
    EXPECT_EQ(iShapedText::e_shaped_without_glyph_ids, run->GetStatus());
    EXPECT_EQ(iShapedText::e_cids_not_glyph_ids, run->GetStatusReason());
    const std::string liberation =
        TestSupport::ReadFile(std::string(TestSupport::TestingFaceProvider::kLiberationFolder) +
                              "LiberationSans-Regular.ttf");
    EXPECT_EQ(
        (std::vector<std::uint32_t>{CharmapGlyph(liberation, 'A'), CharmapGlyph(liberation, 'V')}),
        Glyphs(*run));
}

TEST_F(ShapedTextTest, ErrorsAndIndexChecks) {
    const RefCountedPtr<iShapedText> run = FontAt(2).GetShapedText(Text({'A'}));
    ASSERT_EQ(1u, run->GetGlyphCount());
    const RefCountedPtr<iShapedText> none = FontAt(9).GetShapedText(Text({'A'}));
    const struct {
        const char* what;
        std::function<void()> call;
        const char* condition;
        const char* function;
        const char* message;
    } cases[] = {
        {"glyph", [&] { run->GetGlyph(1); }, "index < m_glyphs.size()", "GetGlyph",
         "Index out of range"},
        {"x", [&] { run->GetGlyphXPos(1); }, "index < m_glyphs.size()", "GetGlyphXPos",
         "Index out of range"},
        {"y", [&] { run->GetGlyphYPos(7); }, "index < m_glyphs.size()", "GetGlyphYPos",
         "Index out of range"},
        {"no glyphs", [&] { none->GetGlyph(0); }, "index < m_glyphs.size()", "GetGlyph",
         "Index out of range"},
        {"empty program", [&] { FontAt(15).GetShapedText(Text({'A'})); }, "read.size() > 0",
         "GetShapedText", "Unable to read font data"},
        {"empty handle", [&] { Font().GetShapedText(Text({'A'})); }, "mp_impl", "GetType",
         "Bad font"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << " raised nothing";
        } catch (const Common::Exception& e) {
            EXPECT_EQ(c.condition, e.GetCondition()) << c.what;
            EXPECT_EQ(c.function, e.GetFunction()) << c.what;
            EXPECT_STREQ(c.message, e.GetMessage()) << c.what;
        }
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
