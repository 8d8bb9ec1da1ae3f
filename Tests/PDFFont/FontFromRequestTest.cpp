// Fonts made from requests and names, their registry, and the font services around them (font
// files, replacement scaling, fonts made like another).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/Exception.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontDictEntries.h"
#include "Tests/PDFFont/StandardFontResources.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace PDF {
namespace {

using testing::Descendant;
using testing::DescriptorOf;
using testing::Entry;

// Apart from the family name and the style index, the request keeps its defaults, so it covers no
// code points. Tests that need coverage add it to the returned value afterwards.
FontSupport::FontRequest Request(const char* family, std::uint16_t style) {
    FontSupport::FontRequest request;
    request.SetFamilyName(StringRef(family));
    request.MergeStyle(style);
    return request;
}

// The test framework builds a new fixture for every test, so each starts with its own document.
// That matters here because equal requests share one font within a document: a font left over from
// another test could otherwise be found again.
class FontFromRequestTest : public testing::StandardFontResources {
protected:
    // The base step has to be called by hand, since this override replaces it. Object 2 is the
    // source font of the test for a font made like another; the remaining tests of the fixture
    // just need an open document to write into.
    void SetUp() override {
        StandardFontResources::SetUp();
        m_doc.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold >>").Open();
    }
    SDF::SDFDoc& Doc() { return m_doc.Doc(); }

    testing::FontTestDoc m_doc;
};

// Walks the written objects from the Type 0 dictionary to the descendant and its descriptor, then
// asks again to see when a font is shared. Mode -1 is why neither ToUnicode nor CIDToGIDMap is
// expected.
TEST_F(FontFromRequestTest, WritesAnUnembeddedCompositeFontAndSharesIt) {
    // Weight index 6 is bold.
    const FontSupport::FontRequest bold = Request("Arial", 6);
    const Font font = Font::CreateFromRequest(Doc(), bold, UString(), -1);
    SDF::Obj* const type0 = font.GetSDFObj();
    EXPECT_STREQ("Type0", Entry(type0, "Subtype")->GetName());
    EXPECT_STREQ("Identity-H", Entry(type0, "Encoding")->GetName());
    EXPECT_STREQ("Arial-Bold", Entry(type0, "BaseFont")->GetName());
    // The entry is dereferenced at once, so it has to be present and hold nothing, which differs
    // from being absent.
    EXPECT_EQ(0u, Entry(type0, "_Subst")->Size());
    EXPECT_NE(nullptr, Entry(type0, "__qelSubst"));
    EXPECT_EQ(nullptr, Entry(type0, "ToUnicode"));

    SDF::Obj* const cid_font = Descendant(font);
    EXPECT_STREQ("CIDFontType0", Entry(cid_font, "Subtype")->GetName());
    EXPECT_STREQ("Arial-Bold", Entry(cid_font, "BaseFont")->GetName());
    // The request covers no characters, and the number expected then is 1. The tests below expect
    // 0 for Latin text and 128 for kana.
    EXPECT_EQ(1, Entry(cid_font, "_CharSet")->GetNumber());
    EXPECT_EQ(nullptr, Entry(cid_font, "CIDToGIDMap"));
    SDF::Obj* const info = Entry(cid_font, "CIDSystemInfo");
    EXPECT_EQ("Identity", Entry(info, "Ordering")->GetAsPDFText());

    SDF::Obj* const descriptor = DescriptorOf(font);
    EXPECT_STREQ("Arial-Bold", Entry(descriptor, "FontName")->GetName());
    // In the PDF format the value 4 is the Symbolic flag.
    EXPECT_EQ(4, Entry(descriptor, "Flags")->GetNumber());
    EXPECT_EQ(700, Entry(descriptor, "FontWeight")->GetNumber());
    // Contents holds the characters of a request, as the kana test shows; with none requested the
    // key is left out.
    EXPECT_EQ(nullptr, Entry(descriptor, "Contents"));
    EXPECT_GT(font.GetUnitsPerEm(), 0);

    // The same request again is the same font; without the fuzzy-name flag it is another.
    const Font again = Font::CreateFromRequest(Doc(), bold, UString(), -1);
    // Each call returns its own Font value, so the object numbers are compared to tell whether
    // both refer to one dictionary in the document.
    EXPECT_EQ(type0->GetObjNum(), again.GetSDFObj()->GetObjNum());
    // Working on a copy leaves the flag as the sole difference between the two requests, so a
    // different object number can come from nothing else.
    FontSupport::FontRequest exact = bold;
    exact.ClearFuzzyName();
    const Font other = Font::CreateFromRequest(Doc(), exact, UString(), -1);
    EXPECT_NE(type0->GetObjNum(), other.GetSDFObj()->GetObjNum());
}

// Mode -1 writes neither entry, 0 writes ToUnicode and 1 writes CIDToGIDMap. The three fonts are
// made in one document from equal requests, so the mode must also take part in the sharing: were
// the font of mode -1 handed out again for mode 0, its missing ToUnicode would fail the second
// row.
TEST_F(FontFromRequestTest, CidModeChoosesTheIdentityEntries) {
    struct Case {
        std::int32_t mode;
        bool to_unicode;
        bool cid_to_gid;
    };
    const Case cases[] = {{-1, false, false}, {0, true, false}, {1, false, true}};
    for (const Case& c : cases) {
        const Font font =
            Font::CreateFromRequest(Doc(), Request("Helvetica", 0), UString(), c.mode);
        SDF::Obj* const to_unicode = Entry(font.GetSDFObj(), "ToUnicode");
        SDF::Obj* const map = Entry(Descendant(font), "CIDToGIDMap");
        EXPECT_EQ(c.to_unicode, to_unicode != nullptr) << c.mode;
        EXPECT_EQ(c.cid_to_gid, map != nullptr) << c.mode;
        // The expectations above do not end the test when they fail, and two of the three rows
        // have no such entry, so the pointer is checked before use.
        if (to_unicode != nullptr) {
            EXPECT_STREQ("Identity-H", to_unicode->GetName());
        }
        if (map != nullptr) {
            EXPECT_STREQ("Identity", map->GetName());
        }
    }
}

TEST_F(FontFromRequestTest, EastAsianCoverageGoesIntoTheDescriptorAndIsReplaced) {
    FontSupport::FontRequest request = Request("Mincho", 0);
    const std::uint32_t kana[] = {0x3042, 0x3044};
    request.AddCodePoints(kana, 2);
    const Font font = Font::CreateFromRequest(Doc(), request, UString(), -1);
    EXPECT_EQ(128, Entry(Descendant(font), "_CharSet")->GetNumber());
    EXPECT_EQ(std::string("\u3042\u3044"), Entry(DescriptorOf(font), "Contents")->GetAsPDFText());

    // Same family and style but a different character. The coverage is not part of what identifies
    // the font, so the first font comes back.
    FontSupport::FontRequest more = Request("Mincho", 0);
    const std::uint32_t other[] = {0x3046};
    more.AddCodePoints(other, 1);
    const Font again = Font::CreateFromRequest(Doc(), more, UString(), -1);
    EXPECT_EQ(font.GetSDFObj()->GetObjNum(), again.GetSDFObj()->GetObjNum());
    // Read through the first handle: the shared descriptor itself was changed. U+3046 stands
    // alone, so the new characters replace U+3042 and U+3044 and are not added to them.
    EXPECT_EQ(std::string("\u3046"), Entry(DescriptorOf(font), "Contents")->GetAsPDFText());
}

// A font made for a request that covers characters the first substitute lacks (Hebrew, which
// the standard fonts do not have) hands them to the substitution chain, whose face then covers
// them.
TEST_F(FontFromRequestTest, TheCharactersOfTheRequestGoToTheSubstitute) {
    TestSupport::TestingFaceProvider faces;
    // Declared after the provider it refers to, so it is destroyed before it.
    const TestSupport::ScopedTestingFontProvider provider(faces);
    FontSupport::FontRequest request = Request("Helvetica", 0);
    // The four bytes are the UTF-8 form of U+05D0 and U+05D1, the two code points looked up in the
    // face below.
    request.AddCoverageFromText(StringRef("\xD7\x90\xD7\x91"));
    const Font font = Font::CreateFromRequest(Doc(), request, UString(), 0);
    const std::shared_ptr<FT::FreeTypeFace> face = font.GetActiveFace();
    ASSERT_NE(nullptr, face);
    EXPECT_TRUE(face->GetCoverage().Contains(0x05D0)) << face->GetFamilyNameRef().ToString();
    EXPECT_TRUE(face->GetCoverage().Contains(0x05D1));
}

TEST_F(FontFromRequestTest, NamesTakeTheGivenNameOnlyWhenItLooksLikeAPostScriptName) {
    struct Case {
        const char* family;
        const char* base_font;
        double flags;
    };
    // The first name loses its spaces, the second is kept as given, and in the third the style
    // word is joined with a hyphen. Its flags are 68 = 64 + 4, Italic and Symbolic in the PDF
    // format.
    const Case cases[] = {{"Times New Roman", "TimesNewRoman", 4},
                          {"Times-Roman", "Times-Roman", 4},
                          {"Arial Italic", "Arial-Italic", 68}};
    const UString text(StringRef("Ab"));
    for (const Case& c : cases) {
        const Font font = Font::CreateByName(Doc(), c.family, &text, -1);
        EXPECT_STREQ(c.base_font, Entry(font.GetSDFObj(), "BaseFont")->GetName()) << c.family;
        EXPECT_EQ(c.flags, Entry(DescriptorOf(font), "Flags")->GetNumber()) << c.family;
        // Latin text is character set 0.
        EXPECT_EQ(0, Entry(Descendant(font), "_CharSet")->GetNumber()) << c.family;
    }
}

TEST_F(FontFromRequestTest, FontLikeAnotherIsNamedAfterIt) {
    const UString text(StringRef("x"));
    // The source is a Type 1 font and the result a Type 0 font: the name is carried over, the
    // subtype is not.
    const Font like = CreateFontLike(Doc(), Font(m_doc.Get(2)), &text);
    EXPECT_STREQ("Helvetica-Bold", Entry(like.GetSDFObj(), "BaseFont")->GetName());
    EXPECT_STREQ("Type0", Entry(like.GetSDFObj(), "Subtype")->GetName());
}

TEST(FontServices, FontFileOfTheDescriptorOrOfTheDescendant) {
    // Object 2 is a simple font whose descriptor names two files, and object 6 has no descriptor.
    // The composite font 7 reaches its file through 8 and 9 to stream 10, while the chain 11, 12,
    // 13 ends in a descriptor without a file.
    testing::FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /A /FontDescriptor 3 0 R >>")
        .Object(3,
                "<< /Type /FontDescriptor /FontName /A /Flags 32 /FontFile3 5 0 R "
                "/FontFile2 4 0 R >>")
        .Stream(4, "", "x")
        .Stream(5, "/Subtype /OpenType", "y")
        .Object(6, "<< /Type /Font /Subtype /TrueType /BaseFont /B >>")
        .Object(7,
                "<< /Type /Font /Subtype /Type0 /BaseFont /C /Encoding /Identity-H "
                "/DescendantFonts [8 0 R] >>")
        .Object(8,
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /C /CIDSystemInfo << /Registry "
                "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 9 0 R >>")
        .Object(9, "<< /Type /FontDescriptor /FontName /C /Flags 32 /FontFile2 10 0 R >>")
        .Stream(10, "", "z")
        .Object(11,
                "<< /Type /Font /Subtype /Type0 /BaseFont /D /Encoding /Identity-H "
                "/DescendantFonts [12 0 R] >>")
        .Object(12,
                "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /D /CIDSystemInfo << /Registry "
                "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 13 0 R >>")
        .Object(13, "<< /Type /FontDescriptor /FontName /D /Flags 32 >>")
        .Open();
    // FontFile2 is expected although FontFile3 is written before it in the dictionary.
    const FontFileRecord record = GetFontFile(Font(doc.Get(2)));
    EXPECT_TRUE(record.found);
    EXPECT_STREQ("FontFile2", record.key);
    EXPECT_EQ(4u, record.stream->GetObjNum());
    // A simple font without a descriptor raises. A descriptor that merely lacks a file, as for
    // object 11 below, gives a record with found false and null pointers.
    EXPECT_THROW(GetFontFile(Font(doc.Get(6))), Common::Exception);
    // A Type 0 font, which has no descriptor of its own, gives its descendant's file.
    const FontFileRecord descendant = GetFontFile(Font(doc.Get(7)));
    EXPECT_TRUE(descendant.found);
    EXPECT_STREQ("FontFile2", descendant.key);
    EXPECT_EQ(doc.Get(10), descendant.stream);
    const FontFileRecord none = GetFontFile(Font(doc.Get(11)));
    EXPECT_FALSE(none.found);
    EXPECT_EQ(nullptr, none.key);
    EXPECT_EQ(nullptr, none.stream);
}

TEST(FontServices, ScalingNeedsTwoNumbers) {
    testing::FontTestDoc doc;
    // The scaling entries sit in the descriptor of the font passed second and are looked up by the
    // base font name of the one passed first.
    doc.Object(2, "<< /Type /Font /Subtype /TrueType /BaseFont /A /FontDescriptor 3 0 R >>")
        .Object(3,
                "<< /Type /FontDescriptor /FontName /A /Flags 32 "
                "/__qelScaling << /R2 [0.5 2] /R3 [1 2 3] >> >>")
        .Object(4, "<< /Type /Font /Subtype /TrueType /BaseFont /R2 >>")
        .Object(5, "<< /Type /Font /Subtype /TrueType /BaseFont /R3 >>")
        .Open();
    const Font font(doc.Get(2));
    EXPECT_EQ(std::make_pair(0.5, 2.0), GetFontScaling(Font(doc.Get(4)), font));
    // R3 has an entry, but with three numbers. It is not read in part: the result is the neutral
    // pair 1 and 1.
    EXPECT_EQ(std::make_pair(1.0, 1.0), GetFontScaling(Font(doc.Get(5)), font));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
