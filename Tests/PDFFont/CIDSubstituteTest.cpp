// Composite fonts whose CID font carries no program: the descendant's substitute measures and
// draws the codes by their Unicode values (or by CID), with the PDF widths of the CIDs, in the
// writing mode of the encoding; and the families drawn by CID when their own face stands in.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/Type0Font.h"
#include "PDF/Font/SubstituteRegistries.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/RunCommand.h"
#include "Tests/PDFFont/StandardFontResources.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;

// Codes 1 and 2 show "A", code 3 "B"; code 4 has no Unicode value.
constexpr const char* kToUnicode =
    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
    "3 beginbfchar <0001> <0041> <0002> <0041> <0003> <0042> endbfchar\n";

// A Type 0 font (object 2) with the encoding given over a CID font without program (object 3)
// of the subtype, name and further entries given: /W gives CID 1 the width 500, the others have
// /DW 1000.
Font MakeType0(FontTestDoc& doc, const std::string& encoding,
               const std::string& subtype = "CIDFontType2", const std::string& name = "Foo",
               const std::string& entries = "") {
    doc.Object(2, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding " + encoding +
                      " /DescendantFonts [3 0 R] /ToUnicode 5 0 R >>")
        .Object(3, "<< /Type /Font /Subtype /" + subtype + " /BaseFont /" + name +
                       " /FontDescriptor 4 0 R /CIDSystemInfo << /Registry (Adobe) "
                       "/Ordering (Identity) /Supplement 0 >> /W [1 [500]] " +
                       entries + " >>")
        .Object(4, "<< /Type /FontDescriptor /FontName /" + name + " /Flags 4 >>")
        .Stream(5, "", kToUnicode)
        .Open();
    return Font(doc.Get(2));
}

class CIDSubstituteTest : public testing::StandardFontResources {
protected:
    TestSupport::TestingFaceProvider m_faces;
};

// The points of the code's outline, which must be drawn; its operators go to `operators`.
std::vector<double> Outline(const Font& font, std::uint32_t code,
                            std::vector<std::uint8_t>* operators = nullptr) {
    std::vector<std::uint8_t> ops;
    std::vector<double> points;
    EXPECT_TRUE(font.GetGlyphPath(code, ops, points, false)) << code;
    if (operators != nullptr) {
        *operators = ops;
    }
    return points;
}

TEST_F(CIDSubstituteTest, TheDescendantsSubstituteMeasuresAndDrawsByUnicode) {
    const TestSupport::ScopedTestingFontProvider installed(m_faces);
    FontTestDoc doc;
    const Font font = MakeType0(doc, "/Identity-H");
    FontImpl& descendant = *font.GetDescendant().GetImpl();
    // The PDF widths stay the font's; measuring them makes no substitute.
    EXPECT_EQ(500, font.GetWidth(1));
    EXPECT_EQ(1000, font.GetWidth(2));
    EXPECT_EQ(FontImpl::e_no_subst, descendant.GetSubstKind());

    // The characters of a text make the descendant's substitute.
    const std::uint8_t text[] = {0x00, 0x01, 0x00, 0x03};
    font.GetImpl()->PrepareSubstChars(text, text + sizeof text, 2, nullptr);
    EXPECT_EQ(FontImpl::e_subst_chain, descendant.GetSubstKind());
    EXPECT_EQ("LiberationSans", descendant.GetSubstFontName().AsStringRef().ToString());
    auto& type0 = static_cast<Fnt::Type0Font&>(*font.GetImpl());
    EXPECT_EQ(667, type0.GetDescendantSubstGlyphWidth('A'));

    // Codes 1 and 2 are both "A" of the substitute, narrowed to CID 1's width of 500 for code 1
    // ("A" is 1366/2048 em wide) and left alone at code 2's 1000.
    const std::vector<double> narrowed = Outline(font, 1);
    const std::vector<double> natural = Outline(font, 2);
    ASSERT_FALSE(natural.empty());
    ASSERT_EQ(natural.size(), narrowed.size());
    const double ratio = 0.5 / (1366.0 / 2048);
    for (std::size_t i = 0; i < natural.size(); i += 2) {
        EXPECT_NEAR(natural[i] * ratio, narrowed[i], 1e-9);
        EXPECT_EQ(natural[i + 1], narrowed[i + 1]);
    }
    EXPECT_NE(natural, Outline(font, 3));

    // The descriptor without a box is filled from the substitute face.
    SDF::Obj* const descriptor = font.GetImpl()->InitSubstFontDescriptor();
    EXPECT_EQ(doc.Get(4), descriptor);
    ASSERT_NE(nullptr, descriptor);
    EXPECT_NE(nullptr, descriptor->FindObj(SDF::Name("FontBBox")));
    EXPECT_STREQ("LiberationSans", descriptor->FindObj(SDF::Name("FontName"))->GetName());
}

TEST_F(CIDSubstituteTest, FontsOfTheLibraryTakeMissingWidthsFromTheSubstitute) {
    const TestSupport::ScopedTestingFontProvider installed(m_faces);
    FontTestDoc doc;
    const Font font = MakeType0(doc, "/Identity-H", "CIDFontType2", "Foo", "/_CharSet (x)");
    // Code 2 is measured as "A" of Liberation Sans, code 4 (no Unicode value) as glyph 4 of a
    // face that is not the font's own, which has no width: 1000. /W keeps both.
    EXPECT_EQ(500, font.GetWidth(1));
    EXPECT_EQ(667, font.GetWidth(2));
    EXPECT_EQ(1000, font.GetWidth(4));
    const SDF::Obj* const w = doc.Get(3)->FindObj(SDF::Name("W"));
    ASSERT_EQ(6u, w->Size());
    EXPECT_EQ(2, w->GetAt(2)->GetNumber());
    EXPECT_EQ(667, w->GetAt(3)->GetAt(0)->GetNumber());
    EXPECT_EQ(4, w->GetAt(4)->GetNumber());
    EXPECT_EQ(1000, w->GetAt(5)->GetAt(0)->GetNumber());
}

TEST_F(CIDSubstituteTest, VerticalFontsTurnTheSubstitutesOutlines) {
    const TestSupport::ScopedTestingFontProvider installed(m_faces);
    FontTestDoc horizontal;
    FontTestDoc vertical;
    const std::vector<double> upright = Outline(MakeType0(horizontal, "/Identity-H"), 2);
    const std::vector<double> turned = Outline(MakeType0(vertical, "/Identity-V"), 2);
    ASSERT_FALSE(upright.empty());
    ASSERT_EQ(upright.size(), turned.size());
    // 270 degrees about (500, -400): (x, y) goes to (100 - y, x - 900).
    for (std::size_t i = 0; i < upright.size(); i += 2) {
        EXPECT_NEAR(100 - upright[i + 1], turned[i], 1e-9);
        EXPECT_NEAR(upright[i] - 900, turned[i + 1], 1e-9);
    }
}

// A face of make-simple-truetype.py registered for the name: glyph 2 ("ornament", CID 2) has
// only lines, "A" (U+0041, code 2's Unicode value) a quadratic curve.
class RegisteredFaceTest : public CIDSubstituteTest {
protected:
    void TearDown() override {
        ClearFontNameMap();
        std::filesystem::remove(m_path);
        CIDSubstituteTest::TearDown();
    }

    void RegisterFace(const std::string& name, const std::string& ps_name) {
        if (!m_path.empty()) {
            std::filesystem::remove(m_path);
        }
        m_path = (std::filesystem::temp_directory_path() /
                  ("cid-subst-" + ps_name + "-" + std::to_string(::getpid()) + ".ttf"))
                     .string();
        int status = 0;
        const std::string made =
            testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " " + SIMPLE_TRUETYPE_SCRIPT + " " +
                                    m_path + " --ps-name " + ps_name,
                                status);
        ASSERT_EQ(0, status) << made;
        RegisterFontFileByName(name, "", RegisteredFontFile{m_path, 0});
    }

    std::string m_path;
};

TEST_F(RegisteredFaceTest, FamiliesOfTheListAreDrawnByCIDWhenTheirOwnFaceStandsIn) {
    // The CMap stream maps codes to the same CIDs as Identity-H, under another name.
    const std::string cmap_stream =
        "/CMapName /Custom-H def 1 begincodespacerange <0000> <FFFF> endcodespacerange "
        "1 begincidrange <0000> <FFFF> 0 endcidrange";
    struct Case {
        const char* encoding;
        const char* subtype;
        const char* name;
        const char* face;
        bool by_cid;
    } const kCases[] = {
        {"/Identity-H", "CIDFontType0", "GGothicBBBPro-Medium", "GGothicBBBPro-Medium", true},
        {"/Identity-V", "CIDFontType0", "GGothicBBBPro-Medium", "GGothicBBBPro-Medium", true},
        {"/Identity-H", "CIDFontType0", "GGothicBBBPro-Medium", "SimpleTest", false},
        {"/Identity-H", "CIDFontType2", "GGothicBBBPro-Medium", "GGothicBBBPro-Medium", false},
        {"/Identity-H", "CIDFontType0", "GothicBBBPro", "GothicBBBPro", false},
        {"6 0 R", "CIDFontType0", "GGothicBBBPro-Medium", "GGothicBBBPro-Medium", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.subtype + " " + c.name + " " + c.face);
        FontTestDoc doc;
        doc.Stream(6, "", cmap_stream);
        RegisterFace(c.name, c.face);
        const Font font = MakeType0(doc, c.encoding, c.subtype, c.name);
        std::vector<std::uint8_t> operators;
        const std::vector<double> points = Outline(font, 2, &operators);
        EXPECT_EQ(FontImpl::e_subst_face, font.GetDescendant().GetImpl()->GetSubstKind());
        const bool curved = std::count(operators.begin(), operators.end(), 4) != 0;
        EXPECT_EQ(!c.by_cid, curved);
        if (c.by_cid) {
            EXPECT_EQ((std::vector<double>{0, 0, 300, -600, 600, 0}), points);
        }
        ClearFontNameMap();
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
