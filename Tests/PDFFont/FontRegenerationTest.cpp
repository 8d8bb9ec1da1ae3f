// The pre-save font pass: fonts made from requests become embedded Type 0 fonts with CFF
// programs of the used glyphs, under their own object numbers, without private keys.
#include "PDF/Font/FontRegeneration.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_CID_H
#include FT_OUTLINE_H

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "Filters/Filter.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/TrueTypeEmbedding.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ResourceHandle.h"
#include "SDF/SaveFlags.h"
#include "TType/CFFWriter.h"
#include "Tests/PDFFont/FontDictEntries.h"
#include "Tests/PDFFont/SavedFontPage.h"
#include "Tests/PDFFont/StandardFontResources.h"
#include "Tests/Support/CMapCodeRanges.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"

namespace qel {
namespace PDF {
namespace {

using testing::Decoded;
using testing::Entry;

// Records two-byte codes as the content writer does: length 2 above the code left-aligned.
void RecordCodes(const Font& font, std::initializer_list<std::uint32_t> codes) {
    SDF::Obj* const used = Entry(font.GetSDFObj(), "_Subst");
    for (const std::uint32_t code : codes) {
        used->PushBackNumber(static_cast<double>((std::uint64_t{2} << 32) | (code << 16)));
    }
}

class FontRegenerationTest : public testing::StandardFontResources {
protected:
    void SetUp() override {
        StandardFontResources::SetUp();
        m_doc.Open();
    }
    SDF::SDFDoc& Doc() { return m_doc.Doc(); }
    Font Helvetica(std::int32_t cid_mode = -1) {
        FontSupport::FontRequest request;
        request.SetFamilyName(StringRef("Helvetica"));
        return Font::CreateFromRequest(Doc(), request, UString(), cid_mode);
    }

    testing::FontTestDoc m_doc;
};

TEST_F(FontRegenerationTest, UsedGlyphsBecomeAnEmbeddedCFFProgram) {
    const Font font = Helvetica(0);
    const std::uint32_t number = font.GetSDFObj()->GetObjNum();
    RecordCodes(font, {'A', 'B'});
    const double width_a = font.GetWidth('A');
    ASSERT_GT(width_a, 0);

    FinalizeLibraryFonts(Doc());

    SDF::Obj* const type0 = Doc().GetEntryOrNull(number);
    EXPECT_STREQ("Type0", Entry(type0, "Subtype")->GetName());
    // A subset, tagged.
    const std::string name = Entry(type0, "BaseFont")->GetName();
    EXPECT_TRUE(std::regex_match(name, std::regex("[A-Z]{6}\\+Helvetica"))) << name;
    EXPECT_STREQ("Identity-H", Entry(type0, "Encoding")->GetName());
    EXPECT_EQ(nullptr, Entry(type0, "_Subst"));
    EXPECT_EQ(nullptr, Entry(type0, "__qelSubst"));
    EXPECT_TRUE(Entry(type0, "ToUnicode")->IsStream());
    SDF::Obj* const cid_font = Entry(type0, "DescendantFonts")->GetAt(0);
    EXPECT_STREQ("CIDFontType0", Entry(cid_font, "Subtype")->GetName());
    EXPECT_EQ(nullptr, Entry(cid_font, "_CharSet"));
    // /W [65 [wA wB]].
    SDF::Obj* const widths = Entry(cid_font, "W");
    ASSERT_EQ(2u, widths->Size());
    EXPECT_EQ(65, widths->GetAt(0)->GetNumber());
    EXPECT_EQ(width_a, widths->GetAt(1)->GetAt(0)->GetNumber());
    SDF::Obj* const descriptor = Entry(cid_font, "FontDescriptor");
    EXPECT_EQ(name, Entry(descriptor, "FontName")->GetName());
    SDF::Obj* const program_stream = Entry(descriptor, "FontFile3");
    ASSERT_NE(nullptr, program_stream);
    EXPECT_STREQ("CIDFontType0C", Entry(program_stream, "Subtype")->GetName());
    const std::string to_unicode = Decoded(*Entry(type0, "ToUnicode"));
    EXPECT_NE(std::string::npos, to_unicode.find("<0041> <0041>")) << to_unicode;

    // FreeType reads the program (its glyph indices are CIDs): CIDCount 67, the glyphs at CIDs
    // 65 and 66 with outlines.
    const std::string program = Decoded(*program_stream);
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face = nullptr;
    ASSERT_EQ(0, FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                                    static_cast<FT_Long>(program.size()), 0, &face));
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = 0;
    EXPECT_EQ(0, FT_Get_CID_Registry_Ordering_Supplement(face, &registry, &ordering, &supplement));
    EXPECT_STREQ("Vortiq", registry);
    EXPECT_EQ(67, face->num_glyphs);
    EXPECT_NE(0, FT_Load_Glyph(face, 64, FT_LOAD_NO_SCALE));
    EXPECT_EQ(0, FT_Load_Glyph(face, 66, FT_LOAD_NO_SCALE));
    EXPECT_EQ(0, FT_Load_Glyph(face, 65, FT_LOAD_NO_SCALE));
    EXPECT_GT(face->glyph->outline.n_points, 3);
    EXPECT_EQ(width_a, face->glyph->metrics.horiAdvance);
    // The letter stands on the baseline: y is not turned over.
    FT_BBox box;
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    EXPECT_GE(box.yMin, -20);
    EXPECT_GT(box.yMax, 500);
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The handle held across the pass still answers.
    EXPECT_EQ(width_a, font.GetWidth('A'));

    // A page showing "AB" with the font: the saved file passes qpdf, its font is an embedded
    // CID Type 0C font and the text comes back.
    const testing::ReaderReport report =
        testing::SaveFontPage(Doc(), type0, "BT /F1 24 Tf 10 40 Td <00410042> Tj ET");
    EXPECT_TRUE(report.qpdf_clean);
    EXPECT_NE(std::string::npos, report.fonts.find("CID Type 0C")) << report.fonts;
    // Embedded, a subset, with Unicode.
    EXPECT_NE(std::string::npos, report.fonts.find("Identity-H       yes yes yes")) << report.fonts;
    EXPECT_NE(std::string::npos, report.text.find("AB")) << report.text;
}

TEST_F(FontRegenerationTest, AnUnusedFontGetsOneEmptyGlyphAndFontsAreCounted) {
    const Font first = Helvetica();
    const Font second = Helvetica(0);
    const std::uint32_t numbers[] = {first.GetSDFObj()->GetObjNum(),
                                     second.GetSDFObj()->GetObjNum()};
    FinalizeLibraryFonts(Doc());
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    for (int i = 0; i < 2; ++i) {
        SDF::Obj* const type0 = Doc().GetEntryOrNull(numbers[i]);
        SDF::Obj* const cid_font = Entry(type0, "DescendantFonts")->GetAt(0);
        EXPECT_EQ(0u, Entry(cid_font, "W")->Size());
        const std::string program = Decoded(*Entry(Entry(cid_font, "FontDescriptor"), "FontFile3"));
        const std::string name = "Generic" + std::to_string(i) + "-Regular";
        EXPECT_NE(std::string::npos, program.find(name)) << i;
        // The program holds one glyph 0, empty and 800 units wide.
        FT_Face face = nullptr;
        ASSERT_EQ(0, FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                                        static_cast<FT_Long>(program.size()), 0, &face));
        EXPECT_EQ(1, face->num_glyphs) << i;
        ASSERT_EQ(0, FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE));
        EXPECT_EQ(800, face->glyph->metrics.horiAdvance) << i;
        EXPECT_EQ(0, face->glyph->outline.n_points) << i;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    // The registry is empty: a second pass changes nothing.
    EXPECT_EQ(0u, Doc().GetPrivateDict().FindObj(SDF::Name("Font"))->Size());
}

TEST_F(FontRegenerationTest, AUsedCodeZeroKeepsItsWidth) {
    const Font font = Helvetica(0);
    const std::uint32_t number = font.GetSDFObj()->GetObjNum();
    RecordCodes(font, {0, 'A'});
    const double width_zero = font.GetWidth(0);
    const double width_a = font.GetWidth('A');
    FinalizeLibraryFonts(Doc());
    SDF::Obj* const cid_font = Entry(Doc().GetEntryOrNull(number), "DescendantFonts")->GetAt(0);
    // /W [0 [w0] 65 [wA]]: glyph 0 is drawn with the width its code has.
    SDF::Obj* const widths = Entry(cid_font, "W");
    ASSERT_EQ(4u, widths->Size());
    EXPECT_EQ(0, widths->GetAt(0)->GetNumber());
    EXPECT_EQ(width_zero, widths->GetAt(1)->GetAt(0)->GetNumber());
    EXPECT_EQ(65, widths->GetAt(2)->GetNumber());
    EXPECT_EQ(width_a, widths->GetAt(3)->GetAt(0)->GetNumber());
}

TEST_F(FontRegenerationTest, NoFontOfTheRegistryKeepsAPrivateKey) {
    // A font that is not regenerated: its ToUnicode takes the supplement in.
    const std::string dejavu = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    const Font kept = Fnt::ExtractFromCollection(
        Doc(), reinterpret_cast<const std::uint8_t*>(dejavu.data()), dejavu.size(), true, false);
    SDF::Obj* const kept_dict = kept.GetSDFObj();
    ASSERT_NE(nullptr, Entry(kept_dict, "__qelGlyphWidths"));
    const std::string cmap = "1 beginbfchar\n<0042> <0062>\nendbfchar\n";
    kept_dict->Put(SDF::Name("ToUnicode"),
                   Doc().CreateIndirectStream(reinterpret_cast<const std::uint8_t*>(cmap.data()),
                                              cmap.size()));
    kept_dict->PutDict("__toUnicodeSup")->PutNumber("0041", 0xE9);
    kept_dict->PutDict("__qelScaling")->PutArray("Other");
    kept_dict->PutNumber("_qelGlyphRounding", 2);

    // A regenerated font whose descriptor holds a private key too.
    const Font made = Helvetica(0);
    const std::uint32_t made_number = made.GetSDFObj()->GetObjNum();
    RecordCodes(made, {'A'});
    made.GetSDFObj()->PutNumber("_qelGlyphRounding", 4);
    made.GetSDFObj()->PutDict("__toUnicodeSup")->PutNumber("0041", 0x42);
    made.GetDescriptor()->PutDict("__qelScaling")->PutArray("Other");

    FinalizeLibraryFonts(Doc());

    SDF::Obj* const type0 = Doc().GetEntryOrNull(made_number);
    SDF::Obj* const cid_font = Entry(type0, "DescendantFonts")->GetAt(0);
    for (SDF::Obj* const dict : {kept_dict, type0, cid_font, Entry(cid_font, "FontDescriptor")}) {
        for (const char* key : {"__qelGlyphWidths", "__qelScaling", "_qelGlyphRounding",
                                "__toUnicodeSup", "_Subst", "__qelSubst", "_CharSet"}) {
            EXPECT_EQ(nullptr, Entry(dict, key)) << key << " in " << dict->GetObjNum();
        }
    }
    EXPECT_EQ("2 beginbfchar\n<0041> <00E9>\n<0042> <0062>\nendbfchar\n",
              Decoded(*Entry(kept_dict, "ToUnicode")));
    EXPECT_EQ(0u, Doc().GetPrivateDict().FindObj(SDF::Name("Font"))->Size());
}

TEST_F(FontRegenerationTest, TheCacheLetsGoOfTheOldFontWhileAHandleKeepsIt) {
    const Font font = Helvetica(0);
    SDF::Obj* const entry = font.GetSDFObj();
    SDF::Obj* const old_dict = entry->GetDirectObj(false);
    RecordCodes(font, {'A'});
    const double width = font.GetWidth('A');
    SDF::ResourceHandle cached;
    ASSERT_TRUE(cached.FindCached(old_dict));
    cached.Release();

    FinalizeLibraryFonts(Doc());

    // The cache no longer gives the old implementation, and the font's number gives the new
    // font; the handle held across the pass still answers.
    EXPECT_FALSE(cached.FindCached(old_dict));
    EXPECT_NE(old_dict, entry->GetDirectObj(false));
    EXPECT_STREQ("CIDFontType0",
                 Font(entry).GetDescendant().GetSDFObj()->FindObj(SDF::Name("Subtype"))->GetName());
    EXPECT_EQ(width, font.GetWidth('A'));
    EXPECT_EQ(width, Font(entry).GetWidth('A'));
}

// Every regenerated font is a subset named with a tag that its name and glyphs give: a font that
// had a tag gets the new subset's, the same glyphs give the same tag and others another; the
// /CIDSet comes only when asked.
TEST_F(FontRegenerationTest, TheSubsetTagFollowsTheGlyphsAndTheCIDSetComesWhenAsked) {
    const struct {
        const char* base_font;
        UsedCodeMap codes;
        bool add_cid_set;
    } kCases[] = {
        {"Helvetica", {{'A', 2}, {'B', 2}}, true},
        {"ABCDEF+Helvetica", {{'A', 2}, {'B', 2}}, false},
        {"Helvetica", {{'A', 2}, {'C', 2}}, false},
    };
    std::vector<std::string> names;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.base_font);
        FontSupport::FontRequest request;
        request.SetFamilyName(StringRef("Helvetica"));
        const Font font = Font::CreateFromRequest(Doc(), request, UString(c.base_font), 0);
        const std::uint32_t number = font.GetSDFObj()->GetObjNum();
        TType::CFFWriter writer;
        GenerateAndReplaceFont(Doc(), font.GetSDFObj(), c.codes, "0", writer, c.add_cid_set);
        SDF::Obj* const type0 = Doc().GetEntryOrNull(number);
        const std::string name = Entry(type0, "BaseFont")->GetName();
        EXPECT_TRUE(std::regex_match(name, std::regex("^[A-Z]{6}\\+Helvetica$"))) << name;
        names.push_back(name);
        SDF::Obj* const descriptor =
            Entry(Entry(type0, "DescendantFonts")->GetAt(0), "FontDescriptor");
        EXPECT_EQ(name, Entry(descriptor, "FontName")->GetName());
        EXPECT_EQ(name, Entry(Entry(type0, "DescendantFonts")->GetAt(0), "BaseFont")->GetName());
        SDF::Obj* const cid_set = Entry(descriptor, "CIDSet");
        if (!c.add_cid_set) {
            EXPECT_EQ(nullptr, cid_set);
            continue;
        }
        // The program's glyphs: 0 (blank, kept), 65 and 66.
        ASSERT_NE(nullptr, cid_set);
        EXPECT_EQ(std::string("\x80\0\0\0\0\0\0\0\x60", 9), Decoded(*cid_set));
    }
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ(names[0], names[1]);
    EXPECT_NE(names[0], names[2]);

    // A former simple font (one-byte codes through the generic encoding CMap) gets the same
    // set.
    const std::string dejavu = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    const Font simple = Fnt::ExtractFromCollection(
        Doc(), reinterpret_cast<const std::uint8_t*>(dejavu.data()), dejavu.size(), true, true);
    const std::uint32_t simple_number = simple.GetSDFObj()->GetObjNum();
    TType::CFFWriter simple_writer;
    simple_writer.m_scale = 1000.0 / 2048;
    GenerateAndReplaceFont(Doc(), simple.GetSDFObj(), {{'A', 1}, {'B', 1}}, "1", simple_writer,
                           true);
    SDF::Obj* const simple_set =
        Entry(Entry(Entry(Doc().GetEntryOrNull(simple_number), "DescendantFonts")->GetAt(0),
                    "FontDescriptor"),
              "CIDSet");
    ASSERT_NE(nullptr, simple_set);
    EXPECT_EQ(std::string("\x80\0\0\0\0\0\0\0\x60", 9), Decoded(*simple_set));

    // A reader takes the tagged font as an embedded subset.
    FontSupport::FontRequest request;
    request.SetFamilyName(StringRef("Helvetica"));
    const Font font = Font::CreateFromRequest(Doc(), request, UString("Helvetica-Narrow"), 0);
    const std::uint32_t number = font.GetSDFObj()->GetObjNum();
    TType::CFFWriter writer;
    GenerateAndReplaceFont(Doc(), font.GetSDFObj(), {{'A', 2}, {'B', 2}}, "0", writer, true);
    const testing::ReaderReport report = testing::SaveFontPage(
        Doc(), Doc().GetEntryOrNull(number), "BT /F1 24 Tf 10 40 Td <00410042> Tj ET");
    EXPECT_TRUE(report.qpdf_clean);
    EXPECT_NE(std::string::npos,
              report.fonts.find("CID Type 0C       Identity-H       yes yes yes"))
        << report.fonts;
    EXPECT_NE(std::string::npos, report.text.find("AB")) << report.text;
}

// A font of two-byte codes and the four-byte surrogate pair of an emoji: the saved file is clean
// and mutool reads both characters through the ToUnicode map, whose ranges hold every code.
// (pdftotext takes no code above two bytes from the ToUnicode map of a CID font, and so reads
// only the letter.)
TEST_F(FontRegenerationTest, TwoAndFourByteCodesReadBackThroughTheToUnicodeMap) {
    const Font font = Helvetica(0);
    const std::uint32_t number = font.GetSDFObj()->GetObjNum();
    TType::CFFWriter writer;
    GenerateAndReplaceFont(Doc(), font.GetSDFObj(), {{'A', 2}, {0x1F600, 4}}, "0", writer, false);
    SDF::Obj* const type0 = Doc().GetEntryOrNull(number);
    EXPECT_EQ(std::vector<std::string>(),
              TestSupport::CodesOutsideTheRanges(Decoded(*Entry(type0, "ToUnicode"))));
    const testing::ReaderReport report =
        testing::SaveFontPage(Doc(), type0, "BT /F1 24 Tf 10 40 Td <0041D83DDE00> Tj ET");
    EXPECT_TRUE(report.qpdf_clean);
    EXPECT_NE(std::string::npos, report.mupdf_text.find("A\xF0\x9F\x98\x80")) << report.mupdf_text;
    EXPECT_NE(std::string::npos, report.text.find("A")) << report.text;
}

// The replaced fonts go with the pass: a save that removes nothing (flags 0) and an incremental
// save write the small regenerated programs, not the whole font files embedded before.
TEST_F(FontRegenerationTest, SavesDoNotKeepTheReplacedFontPrograms) {
    const std::string dejavu = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    ASSERT_GT(dejavu.size(), 500000u);
    const auto embed_two = [&](SDF::SDFDoc& doc) {
        std::vector<SDF::Obj*> fonts;
        for (int i = 0; i < 2; ++i) {
            const Font font = Fnt::ExtractFromCollection(
                doc, reinterpret_cast<const std::uint8_t*>(dejavu.data()), dejavu.size(), true,
                true);
            SDF::Obj* const used = Entry(font.GetSDFObj(), "_Subst");
            for (const std::uint32_t code : {'A', 'B'}) {
                used->PushBackNumber(static_cast<double>((std::uint64_t{1} << 32) | (code << 24)));
            }
            fonts.push_back(font.GetSDFObj());
        }
        doc.GetEntryOrNull(1)->PutArray("Fonts")->PushBack(fonts[0]);
        doc.GetEntryOrNull(1)->FindObj(SDF::Name("Fonts"))->PushBack(fonts[1]);
        FinalizeLibraryFonts(doc);
    };

    embed_two(Doc());
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    Doc().SaveToMemory(bytes, size, 0, nullptr, "%PDF-1.7");
    EXPECT_LT(size, 100000u);
    const std::string saved(reinterpret_cast<const char*>(bytes), size);
    // Every object left in the file is reachable: removing the unused ones changes nothing
    // in size worth a font program.
    Doc().SaveToMemory(bytes, size, SDF::SaveFlags::e_prune_unused, nullptr, "%PDF-1.7");
    EXPECT_LT(saved.size(), size + 2000);

    // An incremental save appends the new fonts only.
    const RefCountedPtr<SDF::SDFDoc> reopened = TestSupport::OpenDoc(saved, false);
    embed_two(*reopened);
    reopened->SaveToMemory(bytes, size, SDF::SaveFlags::e_incremental, nullptr, "%PDF-1.7");
    EXPECT_GT(size, saved.size());
    EXPECT_LT(size - saved.size(), 100000u);
}

TEST(CIDSetBits, OneBitPerGlyphHighFirst) {
    const struct {
        std::set<std::uint16_t> glyphs;
        std::vector<std::uint8_t> bits;
    } kCases[] = {
        {{}, {}},
        {{0}, {0x80}},
        {{7, 8}, {0x01, 0x80}},
        {{0, 9}, {0x80, 0x40}},
        {{15}, {0x00, 0x01}},
        {{16}, {0x00, 0x00, 0x80}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.bits, WriteCIDSet(c.glyphs));
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
