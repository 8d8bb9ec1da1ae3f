// Simple TrueType fonts made from font files, and their regeneration before a save.
#include "PDF/Font/TrueTypeEmbedding.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "PDF/Font/FontRegeneration.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontDictEntries.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/RunCommand.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

using testing::Decoded;
using testing::Entry;

// The pointer borrows the string's buffer, so the string must outlive whatever reads through it.
// This matters for FT_New_Memory_Face, which keeps the pointer instead of copying the bytes.
const std::uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const std::uint8_t*>(bytes.data());
}

class TrueTypeEmbeddingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // GoogleTest builds a new fixture for each test, so the document starts without the fonts
        // of other tests. The comparisons of object numbers below rely on that.
        m_doc.Open();
        m_dejavu = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    }
    SDF::SDFDoc& Doc() { return m_doc.Doc(); }

    testing::FontTestDoc m_doc;
    std::string m_dejavu;
};

TEST_F(TrueTypeEmbeddingTest, FaceWithAUnicodeMapIsAWinAnsiFontMadeOnce) {
    // DejaVu Sans has a (1,0) map beside its (3,1) map: the (3,1) map wins.
    const Font font =
        Fnt::ExtractFromCollection(Doc(), Data(m_dejavu), m_dejavu.size(), true, false);
    SDF::Obj* const dict = font.GetSDFObj();
    EXPECT_STREQ("TrueType", Entry(dict, "Subtype")->GetName());
    EXPECT_STREQ("DejaVuSans", Entry(dict, "BaseFont")->GetName());
    EXPECT_STREQ("WinAnsiEncoding", Entry(dict, "Encoding")->GetName());
    EXPECT_EQ(256u, Entry(dict, "Widths")->Size());
    // DejaVu Sans "A" is 1401 of 2048 units: 684.
    EXPECT_EQ(684, Entry(dict, "Widths")->GetAt('A')->GetNumber());
    // The last argument of ExtractFromCollection decides this: with false there is no list of used
    // codes, with true the subset test finds an empty array here.
    EXPECT_EQ(nullptr, Entry(dict, "_Subst"));
    SDF::Obj* const descriptor = Entry(dict, "FontDescriptor");
    // 4 is the symbolic bit on its own. The fixed-width face of the collection test has 5, the
    // same bit plus 1 for fixed pitch.
    EXPECT_EQ(4, Entry(descriptor, "Flags")->GetNumber());
    SDF::Obj* const program = Entry(descriptor, "FontFile2");
    EXPECT_STREQ("FlateDecode", Entry(program, "Filter")->GetName());
    // /Length1 counts the program's bytes before compression, so it is compared with the size of
    // the file and not with that of the stored stream.
    EXPECT_EQ(static_cast<double>(m_dejavu.size()), Entry(program, "Length1")->GetNumber());
    EXPECT_EQ(m_dejavu, Decoded(*program));

    const Font again =
        Fnt::ExtractFromCollection(Doc(), Data(m_dejavu), m_dejavu.size(), true, false);
    // Same bytes and same arguments lead back to the same indirect object, so a document that asks
    // twice for a font holds its program once.
    EXPECT_EQ(dict->GetObjNum(), again.GetSDFObj()->GetObjNum());
    // Other bytes of the same name and style are another font.
    const std::string longer = m_dejavu + std::string(4, '\0');
    // Tables of a TrueType file are found by offset, so four zero bytes at the end change neither
    // the names nor the glyphs. A lookup by name and style alone would wrongly return the first
    // font.
    const Font other = Fnt::ExtractFromCollection(Doc(), Data(longer), longer.size(), true, false);
    EXPECT_STREQ("DejaVuSans", Entry(other.GetSDFObj(), "BaseFont")->GetName());
    EXPECT_NE(dict->GetObjNum(), other.GetSDFObj()->GetObjNum());
}

TEST_F(TrueTypeEmbeddingTest, WidthsAndGlyphBoxWidthsOfTheCodes) {
    const Font font =
        Fnt::ExtractFromCollection(Doc(), Data(m_dejavu), m_dejavu.size(), true, false);
    SDF::Obj* const widths = Entry(font.GetSDFObj(), "Widths");
    SDF::Obj* const boxes = Entry(font.GetSDFObj(), "__qelGlyphWidths");
    // An assertion and not an expectation, because the loop below indexes the array up to code
    // 150.
    ASSERT_EQ(256u, boxes->Size());
    // Advance and box width of DejaVu Sans (2048 units): a code without a glyph has neither, the
    // space no box; WinAnsi code 150 is the en dash (1024 units, box 824). Boxes are measured
    // hinted, at 1000 pixels per em.
    const struct {
        std::uint32_t code;
        double advance;
        double box;
    } kCases[] = {{1, 0, 0}, {32, 318, 0}, {'A', 684, 668}, {150, 500, 402}};
    for (const auto& c : kCases) {
        // Advances are compared exactly, since they are plain rounded ratios: the en dash gives
        // 1024 * 1000 / 2048 = 500. Boxes get a tolerance of 3 because hinting moves the outline:
        // the en dash's 824 units scale to 402.3.
        EXPECT_EQ(c.advance, widths->GetAt(c.code)->GetNumber()) << c.code;
        EXPECT_NEAR(c.box, boxes->GetAt(c.code)->GetNumber(), 3) << c.code;
    }
}

TEST_F(TrueTypeEmbeddingTest, SymbolFaceIsMeasuredInItsSymbolRange) {
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("embedding-symbol.ttf");
    int status = 0;
    // The script writes a small font with a symbol character map to the path. Its output is kept
    // so that a failed run shows its message in the assertion.
    const std::string made =
        testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " " + SIMPLE_TRUETYPE_SCRIPT + " " +
                                path + " --cmaps symbol",
                            status);
    ASSERT_EQ(0, status) << made;
    const std::string program = TestSupport::ReadFile(path);
    // The bytes are in memory by now, so nothing below depends on the file.
    std::remove(path.c_str());
    const Font font = Fnt::ExtractFromCollection(Doc(), Data(program), program.size(), true, false);
    SDF::Obj* const dict = font.GetSDFObj();
    // A symbol face gets no /Encoding: its glyphs are reached by adding the code to 0xF000, as
    // 0x41 + 0xF000 = 0xF041 for "A", and not through WinAnsi names.
    EXPECT_EQ(nullptr, Entry(dict, "Encoding"));
    // U+F041 is "A" (600), U+F042 "square" (1000); code 16 has no glyph, not .notdef's 500.
    SDF::Obj* const widths = Entry(dict, "Widths");
    EXPECT_EQ(600, widths->GetAt('A')->GetNumber());
    EXPECT_EQ(1000, widths->GetAt('B')->GetNumber());
    EXPECT_EQ(0, widths->GetAt(16)->GetNumber());
    // No "X" at its code: /CapHeight is the ascent, not the height of .notdef.
    SDF::Obj* const descriptor = Entry(dict, "FontDescriptor");
    EXPECT_EQ(800, Entry(descriptor, "Ascent")->GetNumber());
    EXPECT_EQ(800, Entry(descriptor, "CapHeight")->GetNumber());
    EXPECT_EQ(0, Entry(descriptor, "StemV")->GetNumber());
}

TEST_F(TrueTypeEmbeddingTest, CollectionIsItsFirstFaceWithTheWholeFileEmbedded) {
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("embedding-collection.ttc");
    int status = 0;
    // The order of the arguments matters: Liberation Mono goes in first, and the expectations
    // below are those of the first face.
    const std::string made =
        testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " " + COLLECTION_SCRIPT + " " + path +
                                " " + LIBERATION_MONO_TTF + " " + DEJAVU_SANS_TTF,
                            status);
    ASSERT_EQ(0, status) << made;
    const std::string collection = TestSupport::ReadFile(path);
    std::remove(path.c_str());
    const Font font =
        Fnt::ExtractFromCollection(Doc(), Data(collection), collection.size(), true, false);
    SDF::Obj* const dict = font.GetSDFObj();
    EXPECT_STREQ("LiberationMono", Entry(dict, "BaseFont")->GetName());
    // 600 tells the faces apart, as DejaVu Sans has 684 for the same letter.
    EXPECT_EQ(600, Entry(dict, "Widths")->GetAt('A')->GetNumber());
    SDF::Obj* const descriptor = Entry(dict, "FontDescriptor");
    EXPECT_EQ(5, Entry(descriptor, "Flags")->GetNumber());  // fixed-width
    SDF::Obj* const program = Entry(descriptor, "FontFile2");
    // The embedded program is the collection itself, second face included, and not a font cut out
    // of it.
    EXPECT_EQ(static_cast<double>(collection.size()), Entry(program, "Length1")->GetNumber());
    EXPECT_EQ(collection, Decoded(*program));
}

TEST_F(TrueTypeEmbeddingTest, BadBytesAreRefused) {
    const std::string junk = "not a font at all";
    EXPECT_THROW(Fnt::ExtractFromCollection(Doc(), Data(junk), junk.size(), true, false),
                 Common::Exception);
    EXPECT_THROW(Fnt::ExtractFromCollection(Doc(), nullptr, 0, true, false), Common::Exception);
    // The signature of a collection followed by zeros, so the header's count of faces reads as 0
    // and there is no first face to take.
    const std::string collection = std::string("ttcf") + std::string(12, '\0');
    EXPECT_THROW(
        Fnt::ExtractFromCollection(Doc(), Data(collection), collection.size(), true, false),
        Common::Exception);
}

TEST_F(TrueTypeEmbeddingTest, SubsetFontIsRegeneratedFromItsUsedCodes) {
    const Font font =
        Fnt::ExtractFromCollection(Doc(), Data(m_dejavu), m_dejavu.size(), true, true);
    SDF::Obj* const dict = font.GetSDFObj();
    // Regeneration puts the new font under the same object number, so that references to it still
    // hold. The test keeps the number and looks the object up again afterwards instead of reading
    // through the old pointer.
    const std::uint32_t number = dict->GetObjNum();
    SDF::Obj* const program = Entry(Entry(dict, "FontDescriptor"), "FontFile2");
    // With the subset argument the program is stored uncompressed, unlike the FlateDecode stream
    // of the first test.
    EXPECT_EQ(nullptr, Entry(program, "Filter"));
    ASSERT_EQ(0u, Entry(dict, "_Subst")->Size());
    // One-byte codes 65 and 66, as the content writer records them.
    for (const std::uint64_t code : {65u, 66u}) {
        // The entry for 65 is 0x141000000: a 1 above the low 32 bits and the code's byte at the
        // top of those 32. A double holds integers up to 2^53 exactly, so nothing is lost in the
        // PDF number.
        Entry(dict, "_Subst")->PushBackNumber(static_cast<double>((1ull << 32) | (code << 24)));
    }
    FinalizeLibraryFonts(Doc());

    SDF::Obj* const type0 = Doc().GetEntryOrNull(number);
    EXPECT_STREQ("Type0", Entry(type0, "Subtype")->GetName());
    const std::string name = Entry(type0, "BaseFont")->GetName();
    // The six letters before the plus sign are the tag of a subset font. The test checks their
    // form and leaves their value open.
    EXPECT_TRUE(std::regex_match(name, std::regex("[A-Z]{6}\\+DejaVuSans"))) << name;
    SDF::Obj* const encoding = Entry(type0, "Encoding");
    ASSERT_TRUE(encoding->IsStream());
    EXPECT_STREQ("Generic", Entry(encoding, "CMapName")->GetName());
    // A single range maps the one-byte codes to CIDs from 0 on, so the CID equals the code. Text
    // already written with codes 65 and 66 therefore stays valid, and /W below starts at 65.
    EXPECT_NE(std::string::npos, Decoded(*encoding).find("1 begincidrange\n<00> <FF> 0\n"));
    SDF::Obj* const cid_font = Entry(type0, "DescendantFonts")->GetAt(0);
    EXPECT_EQ(nullptr, Entry(cid_font, "__qelGlyphWidths"));
    SDF::Obj* const widths = Entry(cid_font, "W");
    // Two elements mean one run: the first CID, 65, then an array with the widths of 65 and 66.
    // Codes that were not recorded add no entry.
    ASSERT_EQ(2u, widths->Size());
    EXPECT_EQ(65, widths->GetAt(0)->GetNumber());
    EXPECT_EQ(684, widths->GetAt(1)->GetAt(0)->GetNumber());
    EXPECT_EQ(686, widths->GetAt(1)->GetAt(1)->GetNumber());

    const std::string cff = Decoded(*Entry(Entry(cid_font, "FontDescriptor"), "FontFile3"));
    FT_Library library = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&library));
    FT_Face face = nullptr;
    ASSERT_EQ(0,
              FT_New_Memory_Face(library, Data(cff), static_cast<FT_Long>(cff.size()), 0, &face));
    // CIDCount 67; the letters keep their widths and the source's outlines, at 1000 units per em.
    EXPECT_EQ(67, face->num_glyphs);
    FT_Face source = nullptr;
    ASSERT_EQ(0, FT_New_Memory_Face(library, Data(m_dejavu), static_cast<FT_Long>(m_dejavu.size()),
                                    0, &source));
    for (const std::uint32_t code : {65u, 66u}) {
        // For a CID-keyed CFF program FreeType takes this argument as the CID, here equal to the
        // code. The source face is asked by character instead, through its Unicode map, as its
        // glyph indices are unrelated to the codes.
        ASSERT_EQ(0, FT_Load_Glyph(face, code, FT_LOAD_NO_SCALE)) << code;
        EXPECT_EQ(code == 65 ? 684 : 686, face->glyph->metrics.horiAdvance) << code;
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        ASSERT_EQ(0, FT_Load_Char(source, code, FT_LOAD_NO_SCALE)) << code;
        // A box alone would not show a lost inner contour, such as the hole of "A", so the
        // contours are counted as well.
        EXPECT_EQ(source->glyph->outline.n_contours, face->glyph->outline.n_contours) << code;
        FT_BBox source_box;
        FT_Outline_Get_CBox(&source->glyph->outline, &source_box);
        // The font's outlines are hinted at 1000 pixels per em (y moves by less than a unit)
        // and FreeType gives the program's points in whole units.
        const double scale = 1000.0 / 2048;
        EXPECT_NEAR(source_box.xMin * scale, box.xMin, 1.5) << code;
        EXPECT_NEAR(source_box.yMin * scale, box.yMin, 1.5) << code;
        EXPECT_NEAR(source_box.xMax * scale, box.xMax, 1.5) << code;
        EXPECT_NEAR(source_box.yMax * scale, box.yMax, 1.5) << code;
    }
    // Faces go before the library: FT_Done_FreeType also destroys the faces still open, and
    // closing them after it would touch freed memory.
    FT_Done_Face(source);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
