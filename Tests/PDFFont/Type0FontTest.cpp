// Type 0 fonts: construction and its errors, the writing mode, codes and CIDs, the descendant's
// answers, and Unicode through /ToUnicode, an Adobe collection's "-UCS2" CMap of the resources
// document, "__toUnicodeSup" and the private-use fallback.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/Type0Font.h"
#include "SDF/DocumentServices.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using TestSupport::CaughtMessage;

// A Type 0 font (object 2) with the encoding and entries given over a CIDFontType2 (object 3)
// of the collection given.
SDF::SDFDoc& MakeType0(FontTestDoc& doc, const std::string& encoding, const std::string& entries,
                       const std::string& collection = "(Adobe) /Ordering (Identity)") {
    // The collection text is spliced in right after /Registry, so it has to carry the registry
    // string and the /Ordering entry together. CID 1 is 250 wide, CID 32 is 300 and the others
    // take /DW, 900. The call ends with Open, so a test adds its own streams, such as a /ToUnicode
    // map, before it.
    return doc
        .Object(2, "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding " + encoding +
                       " /DescendantFonts [3 0 R] " + entries + " >>")
        .Object(3,
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /FontDescriptor 4 0 R "
                "/CIDSystemInfo << /Registry " +
                    collection + " /Supplement 0 >> /W [1 [250] 32 [300]] /DW 900 >>")
        .Object(4, "<< /Type /FontDescriptor /FontName /F /Flags 4 /Ascent 800 >>")
        .Open();
}

// What one MapToUnicode call reports: whether a real mapping was found, the UTF-16 units, and the
// value left in the glyph argument. Units are filled even if mapped is false, because the fallback
// also writes one.
struct Answer {
    bool mapped;
    std::vector<std::uint16_t> units;
    std::uint32_t glyph;
};

Answer Unicode(const Font& font, std::uint32_t code) {
    Answer answer;
    std::uint16_t units[8] = {};
    std::int32_t count = 0;
    answer.glyph = 0;
    answer.mapped = font.GetImpl()->MapToUnicode(code, answer.glyph, units, 8, count, 0);
    // The count is cut to the size of the array, so a count above 8 cannot make assign read past
    // its end.
    answer.units.assign(units, units + (count < 8 ? count : 8));
    return answer;
}

TEST(Type0Font, WritingModeCodesAndDescendant) {
    FontTestDoc doc;
    MakeType0(doc, "/Identity-V", "");
    const Font font(doc.Get(2));
    EXPECT_EQ(Font::e_Type0, font.GetType());
    // The "-V" of the encoding sets the vertical mode, and the descendant answers with the mode of
    // its parent.
    EXPECT_FALSE(font.IsHorizontalMode());
    EXPECT_FALSE(font.GetDescendant().IsHorizontalMode());
    EXPECT_FALSE(font.IsSimple());
    std::uint32_t code = 0;
    std::uint32_t cid = 0;
    const std::uint8_t bytes[] = {0x00, 0x20, 0x01};
    // Three bytes are offered and two are used: 0x00 0x20 make code 0x0020, which Identity maps to
    // the same CID. The third byte is left for the next call.
    EXPECT_EQ(2u, font.MapToCID(bytes, 3, code, cid));
    EXPECT_EQ(0x20u, code);
    EXPECT_EQ(0x20u, cid);
    // 0x20 is CID 32 and finds 300 in /W, while 7 is not listed and falls to /DW.
    EXPECT_EQ(300, font.GetWidth(0x20));
    EXPECT_EQ(900, font.GetWidth(7));
    EXPECT_EQ(900, font.GetMissingWidth());
    EXPECT_EQ(800, font.GetAscent());
    EXPECT_EQ("Identity", font.GetImpl()->GetCIDOrdering());
    double vx = 0;
    double vy = 0;
    // The dictionary has no vertical metrics, so the defaults apply: an advance of -1000 and an
    // origin at height 880. The origin's x is half of the glyph's width, 250 / 2 = 125 for CID 1.
    EXPECT_EQ(-1000, font.GetVerticalAdvance(1, vx, vy));
    EXPECT_EQ(125, vx);
    EXPECT_EQ(880, vy);
    EXPECT_EQ("GetEncoding() can't be applied to Type0 font.",
              CaughtMessage([&] { font.GetImpl()->GetEncoding(); }));
    EXPECT_EQ("This method can be used only on Type0 font",
              CaughtMessage([&] { font.GetDescendant().MapToCID(1); }));
}

TEST(Type0Font, UnknownCMapLeavesNoEncoding) {
    FontTestDoc doc;
    MakeType0(doc, "/No-Such-CMap", "");
    const Font font(doc.Get(2));
    // An encoding name that cannot be resolved is no construction error. The font is made without
    // a CMap and answers CID 0.
    EXPECT_EQ(0u, font.MapToCID(0x1234));
    EXPECT_TRUE(font.IsSimple());
    EXPECT_TRUE(font.IsHorizontalMode());
    // The 9s show that the call writes zeros and does not just leave its outputs alone.
    std::uint32_t code = 9;
    std::uint32_t cid = 9;
    const std::uint8_t bytes[] = {0x12, 0x34};
    // One byte is used up even though nothing can be mapped, so a loop that steps through a string
    // by this result still moves on.
    EXPECT_EQ(1u, font.MapToCID(bytes, 2, code, cid));
    EXPECT_EQ(0u, code);
    EXPECT_EQ(0u, cid);
}

TEST(Type0Font, ConstructionErrors) {
    struct Case {
        const char* dict;
        const char* message;
    } const kCases[] = {
        {"<< /Subtype /Type0 /DescendantFonts [3 0 R] >>",
         "The dictionary does not contain required key: Encoding"},
        {"<< /Subtype /Type0 /Encoding /Identity-H >>",
         "The dictionary does not contain required key: DescendantFonts"},
        {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [] >>",
         "Array::GetAt - Index is out of range"},
        {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [5 0 R] >>",
         "Wrong type of the descendant font"},
        {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [2 0 R] >>",
         "Wrong type of the descendant font"},
        {"<< /Subtype /Type0 /Encoding /Identity-H /DescendantFonts [6 0 R] >>",
         "The font is missing a FontDescriptor"},
    };
    for (const Case& c : kCases) {
        // A document per case, since object 2 is the case's own dictionary. Objects 3, 5 and 6 are
        // the possible descendants: a usable CIDFont, a Type 1 font and a CIDFont without a
        // descriptor.
        FontTestDoc doc;
        doc.Object(2, c.dict)
            .Object(3, "<< /Subtype /CIDFontType0 /FontDescriptor << /FontName /F >> >>")
            .Object(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>")
            .Object(6, "<< /Type /Font /Subtype /CIDFontType2 >>")
            .Open();
        // The case with [2 0 R] names the font as its own descendant. It is refused for its type,
        // like the Type 1 font, so the construction does not run round in circles.
        EXPECT_EQ(c.message, CaughtMessage([&] { Font font(doc.Get(2)); })) << c.dict;
    }
}

TEST(Type0Font, CharacterCollection) {
    struct Case {
        const char* info;
        const char* collection;
    } const kCases[] = {
        {"<< /CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) >> >>", "Adobe-Japan1"},
        {"<< /CIDSystemInfo << /Ordering (Japan1) >> >>", ""},
        {"<< /CIDSystemInfo << /Registry /Adobe /Ordering (Japan1) >> >>", ""},
        {"<< >>", ""},
    };
    for (const Case& c : kCases) {
        FontTestDoc doc;
        doc.Object(2, c.info).Open();
        // The parts are joined with a hyphen, and both must be present as strings: a registry
        // written as the name /Adobe gives an empty result, as a missing one does.
        EXPECT_EQ(c.collection, Fnt::Type0Font::ReadCharacterCollection(doc.Get(2))) << c.info;
    }
}

TEST(Type0Font, UnicodeFallbackAndSupplement) {
    FontTestDoc doc;
    // Keys are codes in hexadecimal. A number is a code point, rounded, so 65.5 becomes 66 (0x42),
    // and 128512 is U+1F600, which takes two units. The escaped bytes are the UTF-8 form of a
    // three-character string. The name /x is no usable value, so code 0x44 counts as unmapped.
    MakeType0(doc, "/Identity-H",
              "/__toUnicodeSup << /0041 65.5 /0043 (\xC3\xA9t\xC3\xA9) /00012345 128512 "
              "/0044 /x >>");
    const Font font(doc.Get(2));
    struct Case {
        std::uint32_t code;
        Answer answer;
    } const kCases[] = {
        {0x41, {true, {0x42}, 0x42}},
        {0x43, {true, {0xE9, 't', 0xE9}, 0xE9}},
        {0x12345, {true, {0xD83D, 0xDE00}, 0x12345}},
        {0x44, {false, {0xE044}, 0xE044}},
        {6398, {false, {0xE000 + 6398}, 0xE000 + 6398}},
        {6399, {false, {0xFFFD}, 0xFFFD}},
    };
    for (const Case& c : kCases) {
        const Answer answer = Unicode(font, c.code);
        // An unmapped code moves into the private-use area by adding 0xE000: 0x44 gives 0xE044 and
        // 6398 gives 0xF8FE. 6399 is already past the limit and gives the replacement character
        // 0xFFFD.
        EXPECT_EQ(c.answer.mapped, answer.mapped) << c.code;
        EXPECT_EQ(c.answer.units, answer.units) << c.code;
        EXPECT_EQ(c.answer.glyph, answer.glyph) << c.code;
    }
}

TEST(Type0Font, ToUnicodeGlyphValuesAndReplacement) {
    FontTestDoc doc;
    doc.Stream(5, "",
               "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
               "3 beginbfchar <0001> <D83DDE00> <0002> <D83DDE000020> <0003> <F730> endbfchar\n")
        .Stream(6, "", "1 beginbfchar <0001> <0061> endbfchar\n");
    MakeType0(doc, "/Identity-H", "/ToUnicode 5 0 R");
    const Font font(doc.Get(2));
    EXPECT_EQ((std::vector<std::uint16_t>{0xD83D, 0xDE00}), Unicode(font, 1).units);
    // A lone surrogate pair does not fit the 16-bit units, so the glyph value stays the code, 1.
    // With a third unit after the pair, as for code 2, it is that last unit, 0x20.
    EXPECT_EQ(1u, Unicode(font, 1).glyph);
    EXPECT_EQ(0x20u, Unicode(font, 2).glyph);
    // The map holds 0xF730, a private-use digit form, and the answer is the plain digit 0x30.
    EXPECT_EQ((std::vector<std::uint16_t>{0x30}), Unicode(font, 3).units);
    // Code 4 lies inside the code space but has no entry, which counts as unmapped.
    EXPECT_FALSE(Unicode(font, 4).mapped);

    // The new stream has to reach two places: the font dictionary, which gets saved, and the map
    // already read by the calls above. Code 1 answering 0x61 instead of the surrogate pair shows
    // that the old map is gone.
    font.GetImpl()->SetToUnicode(doc.Get(6));
    EXPECT_EQ(doc.Get(6), doc.Get(2)->FindObj(SDF::Name("ToUnicode")));
    EXPECT_EQ((std::vector<std::uint16_t>{0x61}), Unicode(font, 1).units);
}

TEST(Type0Font, BrokenToUnicodeWarns) {
    FontTestDoc doc;
    doc.Stream(5, "", "1 beginbfchar <0001> broken endbfchar\n");
    MakeType0(doc, "/Identity-H", "/ToUnicode 5 0 R");
    const Font font(doc.Get(2));
    // The recorder starts after the font is made and still catches the warning, so a broken map
    // shows up at the first Unicode query and not at construction. The query reports the code as
    // unmapped and does not throw.
    const TestSupport::WarningRecorder warnings;
    EXPECT_FALSE(Unicode(font, 1).mapped);
    EXPECT_FALSE(warnings.Messages().empty());
}

// A resources document holding Adobe-Japan1-UCS2 and a CMap of codes to Japan1 CIDs.
class CollectionUnicodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // UseResources is a static function without access to the fixture, so it reaches the
        // document through this static pointer. The pointer is set before the service is
        // installed.
        gl_resources = &m_resources;
        m_resources
            .Stream(2, "",
                    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                    "2 beginbfchar <0011> <3042> <0012> <F761> endbfchar\n")
            .Stream(3, "",
                    "1 begincodespacerange <0000> <FFFF> endcodespacerange\n"
                    "1 begincidrange <8000> <80FF> 16 endcidrange\n")
            .Open("/C << /Adobe-Japan1-UCS2 2 0 R /Test-H 3 0 R >>");
        SDF::DocumentServices services;
        services.m_use_resources_doc = &UseResources;
        SDF::InstallDocumentServices(services);
    }
    void TearDown() override {
        // Installed services are shared by the whole process. They are withdrawn here, before the
        // fixture and its document are destroyed, so that later tests do not call into a dead
        // document.
        SDF::ClearDocumentServices();
        gl_resources = nullptr;
    }

    static void UseResources(const std::function<void(SDF::SDFDoc*)>& use) {
        use(gl_resources != nullptr ? &gl_resources->Doc() : nullptr);
    }

    static FontTestDoc* gl_resources;
    FontTestDoc m_resources;
};

FontTestDoc* CollectionUnicodeTest::gl_resources = nullptr;

TEST_F(CollectionUnicodeTest, JapanCodesMapThroughTheCollection) {
    FontTestDoc doc;
    MakeType0(doc, "/Test-H", "", "(Adobe) /Ordering (Japan1)");
    const Font font(doc.Get(2));
    // The code goes through two CMaps of the resources document. /Test-H maps 0x8000 to CID 16, so
    // 0x8001 is CID 17 (0x11), and the "-UCS2" map turns 0x11 into 0x3042.
    EXPECT_EQ(17u, font.MapToCID(0x8001));
    const Answer hiragana = Unicode(font, 0x8001);
    EXPECT_TRUE(hiragana.mapped);
    EXPECT_EQ((std::vector<std::uint16_t>{0x3042}), hiragana.units);
    // CID 18 maps to 0xF761, which comes back as the plain letter 0x61. CID 19 for the next code
    // has no entry and stays unmapped.
    EXPECT_EQ((std::vector<std::uint16_t>{0x61}), Unicode(font, 0x8002).units);
    EXPECT_FALSE(Unicode(font, 0x8003).mapped);
}

TEST_F(CollectionUnicodeTest, IdentityCollectionsUseNoUCS2) {
    FontTestDoc doc;
    MakeType0(doc, "/Identity-H", "");
    // CID 0x11 has an entry in the installed Japan1 map, but this font's ordering is Identity, so
    // that map must not be used. The answer is the fallback, 0xE000 + 0x11.
    const Answer answer = Unicode(Font(doc.Get(2)), 0x11);
    EXPECT_FALSE(answer.mapped);
    EXPECT_EQ((std::vector<std::uint16_t>{0xE011}), answer.units);
}

}  // namespace
}  // namespace PDF
}  // namespace qel
