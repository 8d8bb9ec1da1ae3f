// Composite TrueType fonts made from font faces: glyph-index and character-code CIDs, their
// widths, ToUnicode and program, the registry, collections, and regeneration of a subset font
// (a CFF-flavoured face, simple fonts too, always).
#include "PDF/Font/CIDTrueTypeEmbedding.h"

#include <ft2build.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "Common/StringRef.h"
#include "Filters/Filter.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontRegeneration.h"
#include "PDF/Font/TrueTypeEmbedding.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontDictEntries.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/RunCommand.h"
#include "Tests/PDFFont/SavedFontPage.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/TempFolder.h"

namespace qel {
namespace PDF {
namespace {

using testing::Decoded;
using testing::Descendant;
using testing::DescriptorOf;
using testing::Entry;

// The width /W gives a CID, or -1 when it has none.
double WidthOf(SDF::Obj* w, std::uint32_t cid) {
    // /W is read here as pairs of a first CID and an array of widths for the CIDs that follow it.
    // With [1 [600 684]], CID 2 lies at index 1 of the array and gives 684. The form with a first
    // CID, a last CID and one shared width is not read, so the tests must only ask about arrays in
    // the pair form.
    for (std::uint32_t i = 0; i + 1 < w->Size(); i += 2) {
        const double first = w->GetAt(i)->GetNumber();
        SDF::Obj* const run = w->GetAt(i + 1);
        // The lower bound is tested first, so the subtraction below cannot go negative before its
        // cast to an unsigned index.
        if (cid >= first && cid < first + run->Size()) {
            return run->GetAt(static_cast<std::uint32_t>(cid - first))->GetNumber();
        }
    }
    // A negative number keeps "no entry" apart from a real width of 0.
    return -1;
}

// Four upper-case hex digits, as content strings and the CMap text spell a two-byte code: 0x41
// gives "0041". The value must fit in 16 bits, because the buffer holds four digits and the
// terminator and snprintf cuts off the rest.
std::string Hex4(std::uint32_t value) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", value);
    return digits;
}

// One face of font bytes through the process-wide FreeType library.
class Face {
public:
    // The bytes are copied into the object before the face is opened on that copy, so the caller's
    // string may change or go away afterwards. The index picks a face of a collection and travels
    // as decimal text in the record's selector.
    explicit Face(const std::string& bytes, std::uint32_t index = 0) : m_bytes(bytes) {
        FontSupport::FaceRecord record;
        record.SetSelector(StringRef(std::to_string(index)));
        // The FreeType library is shared by the whole process, so the lock is held while the face
        // is opened and until the constructor returns.
        const FT::LockFreeType lock;
        m_face = std::make_unique<FT::FreeTypeFace>(FT::GetFreeTypeLibrary(), StringRef(m_bytes),
                                                    record, 64000, 72);
    }
    const FT::FreeTypeFace& Get() const { return *m_face; }
    // Looks a character code up in the face's current charmap. FreeType answers 0 when the code
    // has no glyph, so tests that build on a glyph check for 0 first.
    std::uint32_t GlyphOf(std::uint32_t code) const {
        const FT::LockFreeType lock;
        return FT_Get_Char_Index(m_face->GetFTFace(), code);
    }

private:
    // Declared before the face and so destroyed after it: the face never outlives the bytes it was
    // opened on.
    std::string m_bytes;
    std::unique_ptr<FT::FreeTypeFace> m_face;
};

// Gives each test its own open document, so fonts registered by one test cannot be found again by
// another, and the bytes of DejaVu Sans to make faces from.
class CIDTrueTypeEmbeddingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_doc.Open();
        m_dejavu = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    }
    SDF::SDFDoc& Doc() { return m_doc.Doc(); }

    testing::FontTestDoc m_doc;
    std::string m_dejavu;
};

// In this mode the CID is the glyph index itself, so the identity encoding and the identity
// CIDToGIDMap are enough to reach a glyph, and only ToUnicode ties the codes to text.
TEST_F(CIDTrueTypeEmbeddingTest, GlyphIndexModeAddressesTheGlyphs) {
    const Face face(m_dejavu);
    // The flags ask for embedding without subsetting; the last argument picks what a CID means, 1
    // for glyph indexes and 0 for character codes.
    const Font font = Font::CreateCIDTrueTypeFont(Doc(), face.Get(), true, false, 1);
    SDF::Obj* const type0 = font.GetSDFObj();
    EXPECT_STREQ("Type0", Entry(type0, "Subtype")->GetName());
    EXPECT_STREQ("Identity-H", Entry(type0, "Encoding")->GetName());
    EXPECT_STREQ("DejaVuSans", Entry(type0, "BaseFont")->GetName());
    // The list of used codes exists only on a font that waits to be subset, so it must be absent
    // here.
    EXPECT_EQ(nullptr, Entry(type0, "_Subst"));
    SDF::Obj* const cid_font = Descendant(font);
    EXPECT_STREQ("CIDFontType2", Entry(cid_font, "Subtype")->GetName());
    EXPECT_STREQ("Identity", Entry(cid_font, "CIDToGIDMap")->GetName());
    EXPECT_STREQ("Adobe",
                 Entry(Entry(cid_font, "CIDSystemInfo"), "Registry")->GetAsPDFText().c_str());
    EXPECT_EQ(600, Entry(cid_font, "DW")->GetNumber());
    // Glyphs from 1 on form one run; "A" is 1401 of 2048 units.
    SDF::Obj* const w = Entry(cid_font, "W");
    // One pair, a first CID and its array. Glyph 0 stands before the run and therefore falls back
    // to the default width /DW.
    ASSERT_EQ(2u, w->Size());
    EXPECT_EQ(1, w->GetAt(0)->GetNumber());
    const std::uint32_t glyph_a = face.GlyphOf('A');
    // 1401 * 1000 / 2048 is 684.08, which comes out as 684 in the thousandths of an em that PDF
    // widths use.
    EXPECT_EQ(684, WidthOf(w, glyph_a));
    SDF::Obj* const descriptor = DescriptorOf(font);
    // The value 4 is the Symbolic flag alone; a fixed-width face adds 1 to it, as the collection
    // test shows.
    EXPECT_EQ(4, Entry(descriptor, "Flags")->GetNumber());
    EXPECT_GT(Entry(descriptor, "MaxWidth")->GetNumber(), 684);
    EXPECT_EQ(928, Entry(descriptor, "Ascent")->GetNumber());  // 1901 of 2048 units

    // Each glyph stands for the first code reaching it; a ligature for its letters.
    const std::string to_unicode = Decoded(*Entry(type0, "ToUnicode"));
    // Position 0, not merely found: the CMap text has to begin with these lines.
    EXPECT_EQ(0u, to_unicode.find("/CIDInit /ProcSet findresource begin\n12 dict begin\n"));
    EXPECT_NE(std::string::npos, to_unicode.find("/CMapName /DejaVuSans def\n/CMapType 2 def\n"));
    EXPECT_NE(std::string::npos, to_unicode.find("<" + Hex4(glyph_a) + "> <0041>\n"));
    const std::uint32_t glyph_fi = face.GlyphOf(0xFB01);
    // Without this check a face lacking the ligature would make the next search look for an entry
    // of glyph 0.
    ASSERT_NE(0u, glyph_fi);
    EXPECT_NE(std::string::npos, to_unicode.find("<" + Hex4(glyph_fi) + "> <00660069>\n"));
    EXPECT_NE(std::string::npos, to_unicode.find("endbfchar\nendcmap\n"));
    // The codespace of two-byte codes, and the thousands of glyphs in sections of 100 and a last
    // one: the CMap format allows no more in a section.
    EXPECT_NE(std::string::npos,
              to_unicode.find("/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
                              "endcodespacerange\n100 beginbfchar\n"));
    std::size_t entries = 0;
    std::size_t sections = 0;
    // Group 1 is the count a section declares and group 2 its entry lines. Targets may have any
    // number of digits, so that ligature entries such as <00660069> match as well.
    const std::regex section("([0-9]+) beginbfchar\n((<[0-9A-F]+> <[0-9A-F]+>\n)*)endbfchar\n");
    for (std::sregex_iterator it(to_unicode.begin(), to_unicode.end(), section), end; it != end;
         ++it) {
        const std::size_t count = std::stoul((*it)[1].str());
        EXPECT_LE(count, 100u);
        // Each entry ends in one newline, so counting newlines in group 2 counts the entries
        // actually written.
        EXPECT_EQ(count,
                  static_cast<std::size_t>(std::count((*it)[2].first, (*it)[2].second, '\n')));
        entries += count;
        ++sections;
    }
    EXPECT_LT(3000u, entries);
    // The division rounds up: 3001 entries need 31 sections. Together with the limit of 100 this
    // shows that no more sections are written than the entries need.
    EXPECT_EQ((entries + 99) / 100, sections);

    SDF::Obj* const program = Entry(descriptor, "FontFile2");
    EXPECT_STREQ("FlateDecode", Entry(program, "Filter")->GetName());
    // Length1 is the length of the program before compression, so it equals the size of the font
    // file although the stream is Flate-coded.
    EXPECT_EQ(static_cast<double>(m_dejavu.size()), Entry(program, "Length1")->GetNumber());
    EXPECT_EQ(m_dejavu, Decoded(*program));

    // One font per face and mode.
    EXPECT_EQ(type0, Font::CreateCIDTrueTypeFont(Doc(), face.Get(), true, false, 1).GetSDFObj());
    // The same face in the other mode needs a font dictionary of its own, since its CIDs mean
    // something else. The line above compares pointers: asking again with equal arguments returns
    // the very same object.
    EXPECT_NE(type0, Font::CreateCIDTrueTypeFont(Doc(), face.Get(), true, false, 0).GetSDFObj());

    // The string holds glyph indexes, not characters, so the readers can only find "Hi" in the
    // text by going through ToUnicode.
    const std::string content =
        "BT /F1 24 Tf 10 40 Td <" + Hex4(face.GlyphOf('H')) + Hex4(face.GlyphOf('i')) + "> Tj ET";
    const testing::ReaderReport report = testing::SaveFontPage(Doc(), type0, content);
    EXPECT_TRUE(report.qpdf_clean);
    EXPECT_NE(std::string::npos, report.fonts.find("CID TrueType")) << report.fonts;
    // The three words after the encoding say that the font is embedded, is no subset and has a
    // Unicode map.
    EXPECT_NE(std::string::npos, report.fonts.find("Identity-H       yes no  yes")) << report.fonts;
    EXPECT_NE(std::string::npos, report.text.find("Hi")) << report.text;
    // Any mention of a CMap in this output fails the test, so that a reader's complaint about the
    // ToUnicode text does not go unnoticed.
    EXPECT_EQ(std::string::npos, report.mupdf_text.find("CMap")) << report.mupdf_text;
    EXPECT_NE(std::string::npos, report.mupdf_text.find("Hi")) << report.mupdf_text;
}

// Here the CID is the character code, and the CIDToGIDMap stream leads from it to the glyph.
TEST_F(CIDTrueTypeEmbeddingTest, CharacterCodeModeMapsCodesToGlyphs) {
    const Face face(m_dejavu);
    const Font font = Font::CreateCIDTrueTypeFont(Doc(), face.Get(), true, false, 0);
    SDF::Obj* const cid_font = Descendant(font);
    SDF::Obj* const map = Entry(cid_font, "CIDToGIDMap");
    ASSERT_TRUE(map->IsStream());
    const std::string glyphs = Decoded(*map);
    // Two bytes for each of the 65536 possible CIDs, high byte first. The entry of "A", CID 65,
    // therefore sits at bytes 130 and 131.
    ASSERT_EQ(131072u, glyphs.size());
    // The casts to unsigned bytes matter: a plain char of 0x80 or more may be negative and would
    // spoil the combined glyph index.
    EXPECT_EQ(face.GlyphOf('A'), (static_cast<std::uint8_t>(glyphs[130]) << 8u) |
                                     static_cast<std::uint8_t>(glyphs[131]));
    EXPECT_EQ(684, WidthOf(Entry(cid_font, "W"), 'A'));
    // A code that the face does not map gets no entry in /W.
    EXPECT_EQ(-1, WidthOf(Entry(cid_font, "W"), 0x0001));
    const std::string to_unicode = Decoded(*Entry(font.GetSDFObj(), "ToUnicode"));
    // The exact length pins the whole text, so an added or lost character anywhere in it shows,
    // not just in the parts searched for below.
    EXPECT_EQ(415u, to_unicode.size());
    EXPECT_NE(std::string::npos, to_unicode.find("/CMapName /Adobe-Identity-UCS def\n"));
    // One range maps every two-byte code to itself, which suffices because the codes are already
    // Unicode values.
    EXPECT_NE(std::string::npos, to_unicode.find("<0000> <FFFF> <0000>\nendbfrange\n"));

    // The codes in the string are the characters themselves, 0048 for "H" and 0069 for "i".
    const testing::ReaderReport report =
        testing::SaveFontPage(Doc(), font.GetSDFObj(), "BT /F1 24 Tf 10 40 Td <00480069> Tj ET");
    EXPECT_TRUE(report.qpdf_clean);
    EXPECT_NE(std::string::npos, report.fonts.find("CID TrueType")) << report.fonts;
    EXPECT_NE(std::string::npos, report.text.find("Hi")) << report.text;
}

// Follows a subset font through its two stages: first a TrueType font with the full program and an
// empty list of used codes, then, after finalizing, a CFF font under the same object number.
TEST_F(CIDTrueTypeEmbeddingTest, SubsetFontBecomesACFFFontOfTheUsedGlyphs) {
    const Face face(m_dejavu);
    // "A" and "B" by character code, and by glyph index.
    const struct {
        std::int32_t cid_mode;
        std::uint32_t a;
        std::uint32_t b;
    } kCases[] = {{0, 'A', 'B'}, {1, face.GlyphOf('A'), face.GlyphOf('B')}};
    for (const auto& c : kCases) {
        // A document for each case, because finalizing works on the document's fonts and would
        // otherwise reach those of the other case.
        testing::FontTestDoc pdf;
        SDF::SDFDoc& doc = pdf.Open();
        const Font font = Font::CreateCIDTrueTypeFont(doc, face.Get(), true, true, c.cid_mode);
        SDF::Obj* const type0 = font.GetSDFObj();
        // Taken before finalizing, because the regenerated font is fetched by this number
        // afterwards and not through the old pointer.
        const std::uint32_t number = type0->GetObjNum();
        ASSERT_EQ(0u, Entry(type0, "_Subst")->Size());
        SDF::Obj* const program = Entry(DescriptorOf(font), "FontFile2");
        // The program is stored uncompressed as long as the font still waits for its regeneration.
        EXPECT_EQ(nullptr, Entry(program, "Filter"));
        EXPECT_EQ(m_dejavu, Decoded(*program));
        // Two-byte codes, as the content writer records them.
        for (const std::uint64_t code : {c.a, c.b}) {
            // An entry packs the code's length in bytes above bit 32 and the code itself at the
            // top of the lower 32 bits: "A" becomes 0x200410000. A double holds such a number
            // exactly, and the 64-bit code keeps the shift from losing bits.
            Entry(type0, "_Subst")
                ->PushBackNumber(static_cast<double>((2ull << 32) | (code << 16)));
        }
        // Has to come after the codes are recorded, as they decide which glyphs are kept, and
        // before the font is looked up and saved.
        FinalizeLibraryFonts(doc);

        SDF::Obj* const regenerated = doc.GetEntryOrNull(number);
        SDF::Obj* const cid_font = Entry(regenerated, "DescendantFonts")->GetAt(0);
        EXPECT_STREQ("CIDFontType0", Entry(cid_font, "Subtype")->GetName());
        // The CIDs survive the change of format, so the width is still found under the code used
        // before. Text already written with these codes stays valid.
        EXPECT_EQ(684, WidthOf(Entry(cid_font, "W"), c.a));
        const testing::ReaderReport report = testing::SaveFontPage(
            doc, regenerated, "BT /F1 24 Tf 10 40 Td <" + Hex4(c.a) + Hex4(c.b) + "> Tj ET");
        EXPECT_TRUE(report.qpdf_clean) << c.cid_mode;
        EXPECT_NE(std::string::npos, report.fonts.find("CID Type 0C")) << report.fonts;
        EXPECT_NE(std::string::npos, report.text.find("AB")) << report.text;
    }
}

TEST_F(CIDTrueTypeEmbeddingTest, FontFileAtAPathIsKeyedByThePathAndEmbedded) {
    // A raw face, opened by the test and handed over: the test does not close it, because the
    // helper does so, even when it refuses the call.
    FT_Face face = nullptr;
    {
        const FT::LockFreeType lock;
        ASSERT_EQ(0, FT_New_Face(FT::GetFreeTypeLibrary()->get(), DEJAVU_SANS_TTF, 0, &face));
    }
    const Font font =
        Fnt::CreateCIDTrueTypeFontHelper(Doc(), face, DEJAVU_SANS_TTF, nullptr, 0, true, false, 1);
    SDF::Obj* const program = Entry(DescriptorOf(font), "FontFile2");
    EXPECT_EQ(static_cast<double>(m_dejavu.size()), Entry(program, "Length1")->GetNumber());
    EXPECT_EQ(m_dejavu, Decoded(*program));
    // The registry lives in the document's private dictionary. With a single font made, its first
    // key is the one to examine.
    SDF::Obj* const registry = Doc().GetPrivateDict().FindObj(SDF::Name("Font"));
    ASSERT_EQ(1u, registry->Size());
    // The key joins the font name, the style, the path and a final 1, and ends in a newline. Since
    // the path is part of it, the same face read from another path gets another key.
    EXPECT_EQ(std::string("DejaVuSans_Book_") + DEJAVU_SANS_TTF + "_1\n",
              registry->DictBegin().Key()->GetName());

    // Neither a path nor bytes: refused (the face is closed all the same).
    {
        const FT::LockFreeType lock;
        // The first call consumed its face, so the refused call needs a new one.
        ASSERT_EQ(0, FT_New_Face(FT::GetFreeTypeLibrary()->get(), DEJAVU_SANS_TTF, 0, &face));
    }
    EXPECT_EQ("Need to provide font path or buffer of data", TestSupport::CaughtMessage([&] {
                  Fnt::CreateCIDTrueTypeFontHelper(Doc(), face, nullptr, nullptr, 0, true, false,
                                                   1);
              }));
}

TEST_F(CIDTrueTypeEmbeddingTest, FacesOfACollection) {
    const TestSupport::TempFolder scratch_folder;
    const std::string path = scratch_folder.At("cid-truetype-collection.ttc");
    int status = 0;
    // The script receives the output path and then the two fonts. Their order fixes the face
    // indexes used below: 0 is DejaVu Sans, 1 is Liberation Mono.
    const std::string output =
        testing::RunCommand(std::string(FONTTOOLS_PYTHON) + " " + COLLECTION_SCRIPT + " " + path +
                                " " + DEJAVU_SANS_TTF + " " + LIBERATION_MONO_TTF,
                            status);
    ASSERT_EQ(0, status) << output;
    // Everything after this works on the bytes in memory, so the file can be removed at once.
    const std::string collection = TestSupport::ReadFile(path);
    std::remove(path.c_str());

    // The first face embeds the whole collection.
    const Face first(collection, 0);
    const Font sans = Font::CreateCIDTrueTypeFont(Doc(), first.Get(), true, false, 0);
    EXPECT_STREQ("DejaVuSans", Entry(sans.GetSDFObj(), "BaseFont")->GetName());
    SDF::Obj* const whole = Entry(DescriptorOf(sans), "FontFile2");
    EXPECT_EQ(static_cast<double>(collection.size()), Entry(whole, "Length1")->GetNumber());

    // A later face is taken out of the collection, so that readers draw the face measured.
    const Face second(collection, 1);
    const Font mono = Font::CreateCIDTrueTypeFont(Doc(), second.Get(), true, false, 0);
    EXPECT_STREQ("LiberationMono", Entry(mono.GetSDFObj(), "BaseFont")->GetName());
    EXPECT_EQ(5, Entry(DescriptorOf(mono), "Flags")->GetNumber());  // fixed-width
    const std::string program = Decoded(*Entry(DescriptorOf(mono), "FontFile2"));
    // "ttcf" is the tag that opens a collection, so a program that starts otherwise is no longer
    // one.
    EXPECT_NE("ttcf", program.substr(0, 4));
    // Opened at index 0, as a reader would open it: the extracted program has to stand on its own.
    const Face extracted(program);
    EXPECT_STREQ("Liberation Mono", extracted.Get().GetFTFace()->family_name);
    // The font was made in character-code mode, so the width is looked up by the code of "A" and
    // not by its glyph.
    EXPECT_EQ(600, WidthOf(Entry(Descendant(mono), "W"), 'A'));
}

TEST_F(CIDTrueTypeEmbeddingTest, CFFFaceIsAlwaysSubsetIntoACFFProgram) {
    // The process number in the name keeps test runs going on at the same time from overwriting
    // each other's font.
    const std::string path =
        ::testing::TempDir() + "cff-curves-" + std::to_string(::getpid()) + ".otf";
    int status = 0;
    const std::string made = testing::RunCommand(
        std::string(FONTTOOLS_PYTHON) + " " + CFF_FONT_SCRIPT + " --curves " + path, status);
    ASSERT_EQ(0, status) << made;
    const std::string otf = TestSupport::ReadFile(path);
    std::filesystem::remove(path);
    // "OTTO" marks an OpenType font with CFF outlines; with any other face the test would not
    // exercise the CFF path.
    ASSERT_EQ("OTTO", otf.substr(0, 4));
    const Face face(otf);
    const std::uint32_t glyph_a = face.GlyphOf('A');
    const std::uint32_t glyph_o = face.GlyphOf('O');
    ASSERT_NE(0u, glyph_o);

    // "A" (lines) and "O" (cubic curves), embedded without subsetting asked: the simple font by
    // one-byte codes, the composite one by character code and by glyph index.
    const struct {
        // The simple font has no CID mode; its -1 serves only to label the case. The length is
        // that of one code in bytes.
        bool simple;
        std::int32_t cid_mode;
        std::uint32_t length;
        std::uint32_t a;
        std::uint32_t o;
    } kCases[] = {
        {true, -1, 1, 'A', 'O'}, {false, 0, 2, 'A', 'O'}, {false, 1, 2, glyph_a, glyph_o}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.cid_mode);
        testing::FontTestDoc pdf;
        SDF::SDFDoc& doc = pdf.Open();
        const Font font =
            c.simple
                ? Fnt::ExtractFromCollection(doc, reinterpret_cast<const std::uint8_t*>(otf.data()),
                                             otf.size(), true, false)
                : Font::CreateCIDTrueTypeFont(doc, face.Get(), true, false, c.cid_mode);
        SDF::Obj* const font_dict = font.GetSDFObj();
        const std::uint32_t number = font_dict->GetObjNum();
        // The list of used codes is there although no subsetting was asked for, which shows that
        // the font will be regenerated anyway.
        ASSERT_NE(nullptr, Entry(font_dict, "_Subst"));
        ASSERT_EQ(0u, Entry(font_dict, "_Subst")->Size());
        // A simple font holds its descriptor itself, while a composite font keeps it in its
        // descendant.
        SDF::Obj* const descriptor =
            c.simple ? Entry(font_dict, "FontDescriptor") : DescriptorOf(font);
        EXPECT_EQ(nullptr, Entry(Entry(descriptor, "FontFile2"), "Filter"));
        std::string content = "BT /F1 24 Tf 10 40 Td <";
        for (const std::uint64_t code : {c.a, c.o}) {
            // Moves the code to the top of the lower 32 bits whatever its length: one byte shifts
            // by 24, two bytes by 16. "A" is recorded as 0x141000000 or as 0x200410000.
            const std::uint64_t shift = 8 * (4 - c.length);
            Entry(font_dict, "_Subst")
                ->PushBackNumber(
                    static_cast<double>((std::uint64_t{c.length} << 32) | (code << shift)));
            // For one-byte codes the leading "00" is dropped, so the string reads 414F for the
            // simple font and 0041004F in character-code mode.
            content += c.length == 1 ? Hex4(static_cast<std::uint32_t>(code)).substr(2)
                                     : Hex4(static_cast<std::uint32_t>(code));
        }
        content += "> Tj ET";
        FinalizeLibraryFonts(doc);

        SDF::Obj* const regenerated = doc.GetEntryOrNull(number);
        // This holds for the simple font too: under its old object number there is now a composite
        // font, yet the content keeps its one-byte codes.
        SDF::Obj* const cid_font = Entry(regenerated, "DescendantFonts")->GetAt(0);
        EXPECT_STREQ("CIDFontType0", Entry(cid_font, "Subtype")->GetName());
        SDF::Obj* const new_descriptor = Entry(cid_font, "FontDescriptor");
        EXPECT_EQ(nullptr, Entry(new_descriptor, "FontFile2"));
        // FreeType reads the program with the ring's curves: two closed contours.
        const std::string program = Decoded(*Entry(new_descriptor, "FontFile3"));
        // A library private to this test, so the process-wide lock is not needed. The face must be
        // closed before it, and the program bytes must outlive the face, because FreeType does not
        // copy them.
        FT_Library library = nullptr;
        ASSERT_EQ(0, FT_Init_FreeType(&library));
        FT_Face cff = nullptr;
        ASSERT_EQ(0, FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(program.data()),
                                        static_cast<FT_Long>(program.size()), 0, &cff));
        // The glyph is loaded by its CID, which is the character code for the simple font and in
        // mode 0, and the glyph index in mode 1.
        const std::uint32_t cid_o = c.simple || c.cid_mode == 0 ? 'O' : glyph_o;
        EXPECT_EQ(0, FT_Load_Glyph(cff, cid_o, FT_LOAD_NO_SCALE));
        EXPECT_EQ(2, cff->glyph->outline.n_contours);
        // Two outlines of four straight sides would have exactly eight points; more of them show
        // that the curves kept their control points.
        EXPECT_GT(cff->glyph->outline.n_points, 8);
        FT_Done_Face(cff);
        FT_Done_FreeType(library);

        const testing::ReaderReport report = testing::SaveFontPage(doc, regenerated, content);
        EXPECT_TRUE(report.qpdf_clean);
        // An embedded subset, a CID Type 0C font with Unicode.
        const std::size_t type = report.fonts.find("CID Type 0C");
        ASSERT_NE(std::string::npos, type) << report.fonts;
        // Cut down to the line of this font, so that the three words searched for next cannot come
        // from another line.
        const std::string line = report.fonts.substr(type, report.fonts.find('\n', type) - type);
        EXPECT_NE(std::string::npos, line.find(" yes yes yes ")) << report.fonts;
        EXPECT_NE(std::string::npos, report.text.find("AO")) << report.text;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
