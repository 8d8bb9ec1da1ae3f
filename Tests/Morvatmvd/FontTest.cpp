// Engine fonts over font dictionaries made here (a standard font, TrueType and a composite font
// over DejaVu Sans, Type 3, a Type1C program), with the font queries that the editing layers
// ask of them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Common/UString.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Font/Base14Metrics.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

// The font tests open faces through the process-wide FreeType library and read the width tables
// of the standard fonts, which the library's start makes in the program.
class FreeTypeEnvironment : public ::testing::Environment {
public:
    // GoogleTest calls this once before the first test of the program, so the suites find the
    // library and the width tables ready.
    void SetUp() override {
        FT::CreateFreeTypeLibrary(UString(), nullptr);
        PDF::Fnt::BuildBase14Metrics();
    }
    // Released in the reverse order of SetUp, after the last suite has dropped its documents.
    void TearDown() override {
        PDF::Fnt::ReleaseBase14Metrics();
        FT::ReleaseFreeTypeLibrary();
    }
};

// The initialiser registers the environment during static initialisation, before the tests are
// run. GoogleTest takes ownership of the object, so it must not be deleted here.
const ::testing::Environment* const gl_free_type_environment =
    ::testing::AddGlobalTestEnvironment(new FreeTypeEnvironment);

// Reads the whole font program in binary mode so that no byte is translated. A file that cannot be
// opened gives an empty string and no error, which would show up later as failing glyph tests.
std::string DejaVu() {
    std::ifstream in(DEJAVU_SANS_TTF, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Object numbers of the fixture document's fonts.
enum FontObject : std::uint32_t {
    // The numbers left out belong to objects that the fonts refer to: 4 and 16 are descriptors, 6
    // is the descendant font, 7 and 17 are font programs, 13 is a Type 3 glyph and 18 is the
    // ToUnicode map. A new font must avoid these too.
    kHelvetica = 2,
    kTrueType = 3,
    kType0 = 5,
    kType3 = 8,
    kType3Box = 9,
    kType3High = 10,
    kType3Zero = 11,
    kType1C = 12,
    kType1CTrueType = 14,
    kNbsp = 15,
};

// The library document is built once and shared by the suite, while the engine document is made
// anew for each test. A test therefore starts with an engine document of its own but sees the same
// dictionaries as the tests before it.
class EngineFonts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog >>");
        // No widths and no descriptor are given, so the metrics have to come from the standard
        // font tables that the environment built.
        pdf.AddObject(kHelvetica, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Oblique >>");
        // There is no Widths array here, so a width for this font cannot come from its dictionary.
        // The descriptor, object 4, is shared with the composite font.
        pdf.AddObject(kTrueType,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 "
                      "/LastChar 126 /FontDescriptor 4 0 R /Encoding /WinAnsiEncoding >>");
        pdf.AddObject(4,
                      "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 "
                      "-463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 700 "
                      "/StemV 80 /FontFile2 7 0 R >>");
        // Identity-H reads two-byte codes and uses them directly as CIDs. With the identity
        // CIDToGIDMap of object 6, code 0x0024 is CID 36 and glyph 36, and the ToUnicode range
        // turns it into U+0041.
        pdf.AddObject(kType0,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /ABCDEF+DejaVuSans /Encoding "
                      "/Identity-H /DescendantFonts [6 0 R] /ToUnicode 18 0 R >>");
        // Glyphs 36 and 37 of DejaVu Sans are A and B.
        pdf.AddStream(18, "",
                      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName "
                      "/Test def 1 begincodespacerange <0000> <FFFF> endcodespacerange 1 "
                      "beginbfrange <0024> <0025> <0041> endbfrange endcmap CMapName currentdict "
                      "/CMap defineresource pop end end");
        pdf.AddObject(6,
                      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /ABCDEF+DejaVuSans "
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                      "/FontDescriptor 4 0 R /CIDToGIDMap /Identity /DW 600 >>");
        const std::string program = DejaVu();
        pdf.AddStream(7, "/Length1 " + std::to_string(program.size()), program);
        // The string stops before the closing brackets so that each variant below can add its own
        // entries and then close the dictionary. The font matrix makes 1000 glyph units one text
        // unit.
        const std::string type3 =
            "<< /Type /Font /Subtype /Type3 /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /a "
            "13 0 R >> /Encoding << /Type /Encoding /Differences [97 /a] >> /FirstChar 97 "
            "/LastChar 97 /Widths [500] /Resources << >> ";
        // The four variants differ in their vertical metrics alone: no box, a box of zeros, a box
        // whose lower edge lies above the baseline, and a Descent without a box.
        pdf.AddObject(kType3, type3 + ">>");
        pdf.AddObject(kType3Box, type3 + "/FontBBox [0 0 0 0] >>");
        pdf.AddObject(kType3High, type3 + "/FontBBox [0 60 1000 900] >>");
        pdf.AddObject(kType3Zero, type3 + "/Descent -100 >>");
        pdf.AddObject(kType1C,
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Minion /FontDescriptor 16 0 R >>");
        pdf.AddObject(16,
                      "<< /Type /FontDescriptor /FontName /Minion /Flags 32 /FontFile3 17 0 R >>");
        // The bytes are not a font program, so the kinds expected of the two Minion fonts can only
        // follow from the dictionary entries.
        pdf.AddStream(17, "/Subtype /Type1C", "not a font program");
        pdf.AddStream(13, "", "500 0 d0 0 0 m 100 100 l f");
        // Shares descriptor 16 with the font before it and differs in its Subtype, which shows
        // which of the two entries decides the kind.
        pdf.AddObject(kType1CTrueType,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /Minion /FontDescriptor 16 0 R "
                      ">>");
        // Codes 32 to 160 need 129 widths: 278 for the space, 127 zeros, and a final 0 for the
        // no-break space at code 160.
        pdf.AddObject(kNbsp,
                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar "
                      "160 /Widths [278" +
                          RepeatZero(127) +
                          " 0] /Encoding << /Type /Encoding /Differences [160 /nbspace] >> >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        // The reference is held through a heap pointer, so TearDownTestSuite decides when the
        // document goes. That happens before the environment releases the FreeType library.
        s_pdf = new RefCountedPtr<SDF::SDFDoc>(TestSupport::OpenDoc(pdf.Bytes(), false));
    }
    static void TearDownTestSuite() {
        delete s_pdf;
        s_pdf = nullptr;
    }
    // Each zero brings its own leading space, so the result can follow a number directly.
    static std::string RepeatZero(int n) {
        std::string zeros;
        for (int i = 0; i < n; ++i) {
            zeros += " 0";
        }
        return zeros;
    }

    void SetUp() override {
        ASSERT_EQ(0, mvdInit());
        m_doc = ipDocCreate(nullptr);
    }
    // The document is freed before the engine's globals, the reverse of SetUp.
    void TearDown() override {
        ipDocFree(m_doc);
        mvdGlobalFree();
    }

    // EXPECT_NE does not stop the test. With a wrong object number the null dictionary is passed
    // on and the engine answers with its placeholder font, so look at this failure first.
    PDF::MvtFont* Font(std::uint32_t number) {
        SDF::Obj* dict = (*s_pdf)->GetEntryOrNull(number);
        EXPECT_NE(nullptr, dict);
        return ipMvtFontForDict(m_doc, dict);
    }

    static RefCountedPtr<SDF::SDFDoc>* s_pdf;
    IPDoc* m_doc = nullptr;
};

RefCountedPtr<SDF::SDFDoc>* EngineFonts::s_pdf = nullptr;

TEST_F(EngineFonts, OneFontPerDictionary) {
    PDF::MvtFont* font = Font(kHelvetica);
    ASSERT_NE(nullptr, font);
    // Asking again for the same dictionary gives the same engine font, so its maps and cached
    // names are shared by the callers.
    EXPECT_EQ(font, Font(kHelvetica));
    EXPECT_EQ(font, m_doc->fonts);
    SDF::Obj* dict = ipMvtFontDict(font);
    SDF::Obj* marked = dict->FindObj(SDF::Name("QelFont"));
    ASSERT_NE(nullptr, marked);
    EXPECT_TRUE(marked->GetBool());
    // The fixture wrote no Name entry; the engine adds it from the base font name, next to its own
    // mark.
    EXPECT_STREQ("Helvetica-Oblique", dict->FindObj(SDF::Name("Name"))->GetName());
    EXPECT_EQ(2u, ipMvtFontGetClassOfCode(font, 65));
    EXPECT_EQ(IPMVTFONT_SIMPLE, ipMvtFontKind(font));
}

TEST_F(EngineFonts, KindsOfFontPrograms) {
    struct Case {
        std::uint32_t object;
        std::int32_t kind;
    };
    // These numbers are those of ipFontGetType, a different scale from the kinds of ipMvtFontKind
    // checked below. The last two rows share one Type1C program: the Type 1 dictionary gives 3,
    // the TrueType one 5.
    const Case cases[] = {{kHelvetica, 2}, {kTrueType, 5}, {kType0, 16},
                          {kType3, 4},     {kType1C, 3},   {kType1CTrueType, 5}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, ipFontGetType(Font(c.object), 0)) << c.object;
    }
    EXPECT_EQ(0, ipFontGetType(nullptr, 0));
    // For a null font the second argument picks the answer: 0 for no type, or 2, the type that the
    // standard font reports.
    EXPECT_EQ(2, ipFontGetType(nullptr, 1));
    EXPECT_EQ(IPMVTFONT_TYPE0, ipMvtFontKind(Font(kType0)));
    EXPECT_EQ(IPMVTFONT_TYPE3, ipMvtFontKind(Font(kType3)));
}

TEST_F(EngineFonts, FamilyNames) {
    struct Case {
        const char* name;
        const char* family;
    };
    // The style after the hyphen goes, and so do the endings "MT" and "PSMT" and a "*2" counter.
    // "Arial-BoldItalicMT" becomes "Arial".
    const Case cases[] = {{"Helvetica-Oblique", "Helvetica"},
                          {"ArialMT", "Arial"},
                          {"Arial-BoldItalicMT", "Arial"},
                          {"TimesNewRomanPSMT", "TimesNewRoman"},
                          {"Minion-Regular*2", "Minion"}};
    for (const Case& c : cases) {
        char buffer[512];
        EXPECT_STREQ(c.family, ipFontFamilyName(nullptr, buffer, c.name)) << c.name;
    }
    PDF::MvtFont* font = Font(kHelvetica);
    char buffer[512];
    ipFontFamilyName(font, buffer, "Helvetica-Oblique");
    // The font keeps the first family worked out for it, so the name "Other" is ignored here. The
    // null font above has nowhere to keep one, and each row is worked out afresh.
    EXPECT_STREQ("Helvetica", ipFontFamilyName(font, buffer, "Other"));
    char name[64];
    ASSERT_EQ(1, ipFontGetName(font, name, sizeof(name)));
    EXPECT_STREQ("Helvetica-Oblique", name);

    char full[512];
    char family[512];
    // The last argument selects what the full form holds. With 0, "ABCDEF+Arial-BoldMT" loses its
    // subset tag and hyphen and gives "ArialBoldMT"; with 1 the style "Bold" is left.
    ipFontNameForms(nullptr, full, "ABCDEF+Arial-BoldMT", family, 0);
    EXPECT_STREQ("ArialBoldMT", full);
    EXPECT_STREQ("Arial", family);
    ipFontNameForms(nullptr, full, "ABCDEF+Arial-BoldMT", family, 1);
    EXPECT_STREQ("Bold", full);
}

TEST_F(EngineFonts, MappingOfSimpleFonts) {
    PDF::MvtFont* font = Font(kTrueType);
    EXPECT_EQ('A', ipFontCodeToUnicode(font, 'A'));
    // 0xE501 is the engine's code for a synthetic space, so it reads as an ordinary space, 32.
    EXPECT_EQ(32, ipFontCodeToUnicode(font, 0xE501));
    EXPECT_EQ('A', ipFontUnicodeToCode(font, 'A', 0));
    // ipFontHasChar returns an error code, so 0 means that the character is there.
    // ipFontGlyphStatus on the next line answers 1 for the same character; the two must not be
    // swapped in a condition.
    EXPECT_EQ(0, ipFontHasChar(font, 'A'));
    EXPECT_EQ(1, ipFontGlyphStatus(font, 'A'));
    EXPECT_EQ(1u, ipMvtFontGetClassOfCode(font, 'A'));
    EXPECT_EQ(0, ipFontGlyphCheck(font, 'A', 1));
    EXPECT_EQ(0, ipFontGlyphStatus(font, 0xE501));
    EXPECT_EQ(2, ipFontGlyphStatus(font, 300));  // a simple font cannot tell
    EXPECT_EQ(MVT_ERR_FONT_DATA, ipFontHasChar(font, 0x4E00));
    // The message is read straight after the failing call, since a later error could replace the
    // current record.
    EXPECT_STREQ("No such character in font", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(-1, ipFontUnicodeToCode(font, 0x4E00, 0));
    // The stored -1 means that the character was looked up and not found. The table has to have
    // grown past index 0x4E00 to hold it.
    EXPECT_EQ(-1, font->unicodeToCode[0x4E00]);  // a miss is kept too

    std::int32_t flag = 0;
    // A code beyond one byte has no advance in a simple font: the result is 0 and the flag is
    // raised, which tells it apart from a real zero width.
    EXPECT_EQ(0.0, ipMvtFontAdvance(font, 300, &flag));
    EXPECT_EQ(1, flag);
    const float width = ipFontWidth(font, 'A', 'A', &flag, nullptr);
    EXPECT_GT(width, 600.0f);
    EXPECT_FLOAT_EQ(width, ipMvtFontGetWidthOfCode(font, 'A'));

    ichar* text = ipFontCodeText(font, 'B', 0);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(u'B', text[0]);
    EXPECT_EQ(0, text[1]);
    // The text is a zero-terminated heap block that belongs to the caller.
    std::free(text);
}

TEST_F(EngineFonts, ANoBreakSpaceWithoutWidthIsAsWideAsTheSpace) {
    PDF::MvtFont* font = Font(kNbsp);
    ASSERT_EQ(0xA0, ipFontCodeToUnicode(font, 160));
    std::int32_t flag = 0;
    // Code 160 has width 0 in the array, so the 278 of code 32 is used in its place. Both width
    // queries must agree on this.
    EXPECT_FLOAT_EQ(278.0f, ipFontWidth(font, 160, 0xA0, &flag, nullptr));
    EXPECT_FLOAT_EQ(278.0f, ipFontWidthByChar(font, 160, &flag));
}

TEST_F(EngineFonts, CompositeFontsWalkTheirCodesOnce) {
    PDF::MvtFont* font = Font(kType0);
    std::int32_t code = 0;
    ASSERT_TRUE(ipMvtFontHasChar(font, 'A', &code));
    EXPECT_GT(code, 0);
    // The first lookup builds the map for the whole font and sets this mark. The later lookups
    // must give the same code in both directions.
    EXPECT_EQ(1, font->mapBuilt);
    EXPECT_EQ(code, ipFontUnicodeToCode(font, 'A', 0));
    EXPECT_EQ('A', ipFontCodeToUnicode(font, static_cast<std::uint32_t>(code)));
    // U+FFFF has no code in this font, and this query reports that as 0, unlike
    // ipFontUnicodeToCode, which gives -1.
    EXPECT_EQ(0, ipMvtFontCodeForUnicode(font, 0x10000 - 1));
}

TEST_F(EngineFonts, TheReverseMapGrowsByDoubling) {
    PDF::MvtFont* font = Font(kHelvetica);
    ASSERT_EQ(1, ipMappedUnicodeLutSet(font, 1000, 300));
    // Index 1000 needs at least 1001 entries, and doubling ends at 1024.
    EXPECT_EQ(1024u, font->unicodeToCodeCount);
    ASSERT_EQ(1, ipMappedUnicodeLutSet(font, 1000, 400));
    // When several codes map to one character the lowest is kept: 400 does not replace 300, but
    // 200 does.
    EXPECT_EQ(300, font->unicodeToCode[1000]);
    ASSERT_EQ(1, ipMappedUnicodeLutSet(font, 1000, 200));
    EXPECT_EQ(200, font->unicodeToCode[1000]);
    // 70000 lies beyond the 16-bit range of the map, so the entry is refused and the table keeps
    // its size.
    EXPECT_EQ(0, ipMappedUnicodeLutSet(font, 70000, 5));
    EXPECT_EQ(1024u, font->unicodeToCodeCount);
}

TEST_F(EngineFonts, Type3MetricBoxes) {
    struct Case {
        std::uint32_t object;
        PDF::Fnt::FontRect box;
    };
    // Without a box the height is still 1000 units, from -216 to 784. A box of zeros is returned
    // as it is. The lower edge of 60 is replaced by -250 while the top of 900 stays. Descent -100
    // gives -100 to 900, again 1000 units.
    const Case cases[] = {{kType3, {0, -216, 1000, 784}},
                          {kType3Box, {0, 0, 0, 0}},
                          {kType3High, {0, -250, 1000, 900}},
                          {kType3Zero, {0, -100, 1000, 900}}};
    for (const Case& c : cases) {
        const PDF::Fnt::FontRect box = ipMvtFontMetricBox(Font(c.object));
        EXPECT_EQ(c.box.x1, box.x1) << c.object;
        EXPECT_EQ(c.box.y1, box.y1) << c.object;
        EXPECT_EQ(c.box.x2, box.x2) << c.object;
        EXPECT_EQ(c.box.y2, box.y2) << c.object;
    }
    PDF::MvtFont* type3 = Font(kType3);
    // An outline means an entry in CharProcs: 'a' has one and 'b' has none. Code 300 is outside
    // the one-byte range and must be answered without a lookup past the end.
    EXPECT_TRUE(ipMvtFontHasOutline(type3, 'a'));
    EXPECT_FALSE(ipMvtFontHasOutline(type3, 'b'));
    EXPECT_FALSE(ipMvtFontHasOutline(type3, 300));
}

TEST_F(EngineFonts, ThePlaceholderAnswersWithoutALibraryFont) {
    // A null dictionary yields a usable font and not null, so callers can go on without a check.
    // Codes and characters map to themselves in it.
    PDF::MvtFont* font = ipMvtFontForDict(m_doc, nullptr);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(IPMVTFONT_PLACEHOLDER, ipMvtFontKind(font));
    EXPECT_EQ(0.0, ipMvtFontWidth(font, 'A'));
    EXPECT_EQ(250.0, ipMvtFontMissingWidth(font));
    EXPECT_TRUE(ipMvtFontIsSimple(font));
    EXPECT_TRUE(ipMvtFontIsEmbedded(font));
    std::uint32_t code = 0;
    EXPECT_TRUE(ipMvtFontCodeOf(font, 0x4E00, &code));
    EXPECT_EQ(0x4E00u, code);
    EXPECT_EQ(-250.0, ipMvtFontBox(font).y1);
    EXPECT_EQ(0x4E00, ipFontCodeToUnicode(font, 0x4E00));
    EXPECT_EQ(0, ipFontGlyphStatus(font, 'A'));
    std::int32_t flag = 0;
    EXPECT_EQ(0.0f, ipFontWidthByChar(font, 'A', &flag));
    // The synthetic space takes the missing width of 250, while the ordinary character above has
    // width 0.
    EXPECT_EQ(250.0f, ipFontWidthByChar(font, 0xE501, &flag));
}

TEST_F(EngineFonts, GlyphStringsOfCodesComposeLigatures) {
    EXPECT_EQ(0xFB01, ipComposeLookup("fi"));
    EXPECT_EQ(0x01C4, ipComposeLookup("DZ"));
    EXPECT_EQ(0x2117, ipComposeLookup("(p)"));
    // The key is made of character codes, not of letters alone: three 0x92 bytes give the triple
    // prime U+2034. A sequence without an entry gives -1.
    EXPECT_EQ(0x2034, ipComposeLookup("\x92\x92\x92"));
    EXPECT_EQ(-1, ipComposeLookup("zz"));

    PDF::MvtFont* font = ipMvtFontForDict(m_doc, nullptr);
    IPGlyph glyphs[2] = {};
    glyphs[0].code = 'x';
    glyphs[0].x0 = 5;
    // A private-use code without a composed form still keeps its place, so the result has two
    // glyphs. Positions are carried over from the source.
    glyphs[1].code = 0xE000;
    IPString* codes = ipStringCreate(nullptr, glyphs, 2);
    IPString* text = ipGlyphStringFromCodes(font, codes);
    ASSERT_NE(nullptr, text);
    ASSERT_EQ(2u, text->count);
    EXPECT_EQ('x', ipstringGlyphs(text)[0].code);
    EXPECT_FLOAT_EQ(5, ipstringGlyphs(text)[0].x0);
    // The conversion makes a new string and leaves its source alone, so both have to be freed.
    ipStringFree(codes);
    ipStringFree(text);
}

TEST_F(EngineFonts, MissingGlyphsBecomeSyntheticSpaces) {
    PDF::MvtFont* font = Font(kType3);
    IPGlyph glyphs[3] = {};
    glyphs[0].code = 'a';
    glyphs[1].code = 'b';
    glyphs[2].code = ' ';
    IPString* s = ipStringCreate(nullptr, glyphs, 3);
    ipFontMarkMissing(font, s);
    EXPECT_EQ('a', ipstringGlyphs(s)[0].code);
    // The font has a glyph for 'a' alone. 'b' is replaced in place by the synthetic space 0xE501,
    // but a real space stays even though the font has no glyph for it.
    EXPECT_EQ(0xE501, ipstringGlyphs(s)[1].code);
    EXPECT_EQ(' ', ipstringGlyphs(s)[2].code);
    ipStringFree(s);
}

}  // namespace
}  // namespace qel
