// The CMaps written for regenerated fonts: the ToUnicode CMap of used codes with codespace ranges
// that hold them, the Encoding CMap in sections, and the merge of "__toUnicodeSup" entries into a
// ToUnicode CMap; each written CMap reads back through the CMap reader.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Filters/Filter.h"
#include "PDF/Font/CMap.h"
#include "PDF/Font/CMapWriters.h"
#include "PDF/Font/Font.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontDictEntries.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/CMapCodeRanges.h"

namespace qel {
namespace PDF {
namespace {

using testing::Decoded;
using testing::FontTestDoc;

bool HasLines(const std::string& text, const std::string& lines) {
    return text.find(lines) != std::string::npos;
}

// A Type 0 font (object 2) whose codes map through its supplement.
void MakeFont(FontTestDoc& doc) {
    doc.Object(2,
               "<< /Type /Font /Subtype /Type0 /BaseFont /F /Encoding /Identity-H "
               "/DescendantFonts [3 0 R] /__toUnicodeSup << /0001 65 /0203 66 /0204 (\xC3\xA9) "
               "/0001F600 128512 /0003 67 /0041 68 /0480 69 /867D 70 /E005 71 /00010400 66560 "
               "/00010203 72 >> >>")
        .Object(3,
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /F /FontDescriptor 4 0 R "
                "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> >>")
        .Object(4, "<< /Type /FontDescriptor /FontName /F >>")
        .Open();
}

TEST(ToUnicodeWriter, RangesEntriesAndLongCodes) {
    FontTestDoc doc;
    MakeFont(doc);
    const Font font(doc.Get(2));
    bool long_codes = true;
    SDF::Obj* const stream = Fnt::WriteToUnicodeCMap(
        doc.Doc(), {{0x01, 1}, {0x0203, 2}, {0x0204, 2}}, font, &long_codes);
    EXPECT_FALSE(long_codes);
    ASSERT_NE(nullptr, stream);
    EXPECT_STREQ("FlateDecode", stream->FindObj(SDF::Name("Filter"))->GetName());
    const std::string text = Decoded(*stream);
    EXPECT_EQ(0u, text.find("/CIDInit /ProcSet findresource begin\n\n12 dict begin\n"));
    EXPECT_TRUE(HasLines(text,
                         "/CMapType 2 def\n2 begincodespacerange\n<00> <FF>\n<0000> <FFFF>\n"
                         "endcodespacerange\n\n3 beginbfchar\n<01> <0041>\n<0203> <0042>\n"
                         "<0204> <00E9>\nendbfchar\n\nendcmap\n"))
        << text;
    EXPECT_TRUE(HasLines(text, "end\nend\n\n%%EndResource\n%%EOF\n"));

    const std::unique_ptr<Fnt::CMap> read = Fnt::CMap::Create(stream);
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    ASSERT_TRUE(read->MapToUnicode(0x0204, &unit, 1, count));
    EXPECT_EQ(0xE9, unit);

    SDF::Obj* const four = Fnt::WriteToUnicodeCMap(doc.Doc(), {{0x1F600, 4}}, font, &long_codes);
    EXPECT_TRUE(long_codes);
    EXPECT_TRUE(HasLines(Decoded(*four),
                         "1 begincodespacerange\n<D800DC00> <DBFFDFFF>\nendcodespacerange\n"));
    EXPECT_TRUE(HasLines(Decoded(*four), "1 beginbfchar\n<D83DDE00> <D83DDE00>\nendbfchar"));

    // The private-use value of an unmapped code is kept.
    const std::string unmapped =
        Decoded(*Fnt::WriteToUnicodeCMap(doc.Doc(), {{0x0005, 2}}, font, nullptr));
    EXPECT_TRUE(HasLines(unmapped, "1 beginbfchar\n<0005> <E005>\nendbfchar")) << unmapped;

    const std::string empty = Decoded(*Fnt::WriteToUnicodeCMap(doc.Doc(), {}, font, nullptr));
    EXPECT_TRUE(HasLines(empty,
                         "/CMapType 2 def\n1 begincodespacerange\n<00> <00>\n"
                         "endcodespacerange\n\n1 beginbfchar\n<00> <0000>\nendbfchar\n"));
}

// Every code of the map lies in one of its codespace ranges byte by byte, and the ranges of
// one length take all its codes (four-byte codes: the surrogate pairs, beside which the two-byte
// ranges leave the surrogates out).
TEST(ToUnicodeWriter, EveryCodeLiesInADeclaredRange) {
    struct Case {
        const char* name;
        std::map<std::uint32_t, std::uint32_t> codes;
        const char* ranges;
    } const kCases[] = {
        {"low codes", {{0x0003, 2}, {0x0005, 2}}, "1 begincodespacerange\n<0000> <FFFF>\n"},
        {"a low byte above the last code's",
         {{0x0003, 2}, {0x0480, 2}, {0x867D, 2}},
         "1 begincodespacerange\n<0000> <FFFF>\n"},
        {"two- and four-byte codes",
         {{0x0041, 2}, {0xE005, 2}, {0x1F600, 4}, {0x10400, 4}},
         "3 begincodespacerange\n<0000> <D7FF>\n<D800DC00> <DBFFDFFF>\n<E000> <FFFF>\n"},
        {"one-byte codes", {{0x01, 1}, {0x41, 1}}, "1 begincodespacerange\n<00> <FF>\n"},
        {"three-byte codes", {{0x010203, 3}}, "1 begincodespacerange\n<000000> <FFFFFF>\n"},
    };
    FontTestDoc doc;
    MakeFont(doc);
    const Font font(doc.Get(2));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            Decoded(*Fnt::WriteToUnicodeCMap(doc.Doc(), c.codes, font, nullptr));
        EXPECT_TRUE(HasLines(text, c.ranges)) << text;
        EXPECT_TRUE(HasLines(text, std::to_string(c.codes.size()) + " beginbfchar\n")) << text;
        EXPECT_EQ(std::vector<std::string>(), TestSupport::CodesOutsideTheRanges(text)) << text;
    }
}

TEST(EncodingWriter, SectionsOfAtMostHundred) {
    struct Case {
        std::uint32_t first_long;
        std::vector<std::string> sections;
    } const kCases[] = {
        {250,
         {"100 begincidchar\n<0401> 1\n", "100 begincidchar\n<0465> 101\n",
          "49 begincidchar\n<04C9> 201\n"}},
        {150,
         {"100 begincidchar\n", "49 begincidchar\n<0465> 101\n",
          "100 begincidchar\n<D801DC96> 150\n"}},
    };
    for (const Case& c : kCases) {
        std::vector<std::uint32_t> code_points(250);
        for (std::uint32_t i = 0; i < 250; ++i) {
            code_points[i] = i < c.first_long ? 0x400 + i : 0x10400 + i;
        }
        FontTestDoc doc;
        doc.Open();
        SDF::Obj* const stream = Fnt::WriteEncodingCMap(doc.Doc(), code_points, c.first_long);
        const std::string text = Decoded(*stream);
        EXPECT_TRUE(HasLines(text,
                             "/CMapType 2 def\n\n3 begincodespacerange\n<0000> <D7FF>\n"
                             "<D800DC00> <DBFFDFFF>\n<E000> <FFFF>\nendcodespacerange\n\n"));
        std::size_t at = 0;
        for (const std::string& section : c.sections) {
            at = text.find(section, at);
            ASSERT_NE(std::string::npos, at) << c.first_long << " " << section;
        }
        EXPECT_EQ(3u, [&] {
            std::size_t n = 0;
            for (std::size_t p = text.find("begincidchar"); p != std::string::npos;
                 p = text.find("begincidchar", p + 1)) {
                ++n;
            }
            return n;
        }());
        EXPECT_TRUE(HasLines(text, "endcidchar\n\nendcmap\n"));
        const std::unique_ptr<Fnt::CMap> read = Fnt::CMap::Create(stream);
        const std::uint8_t bytes[] = {0x04, 0x65};
        std::uint32_t code = 0;
        std::uint32_t cid = 0;
        EXPECT_EQ(2u, read->MapToCID(bytes, 2, code, cid));
        EXPECT_EQ(101u, cid);
    }
}

TEST(SupplementMerge, EntriesJoinTheBfcharSections) {
    struct Case {
        const char* text;
        const char* supplement;
        const char* merged;
    } const kCases[] = {
        {"1 beginbfchar\n<0042> <0062>\nendbfchar\n", "<< /0041 66 >>",
         "2 beginbfchar\n<0041> <0042>\n<0042> <0062>\nendbfchar\n"},
        {"1 begincodespacerange\r\n<00> <FF>  \r\nendcodespacerange\r\n1 beginbfchar\r\n"
         "<0042> <0062>\r\nendbfchar\r\n",
         "<< /0041 66 /0043 (\xC3\xA9) /0044 /x /0001F600 128512 >>",
         "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n4 beginbfchar\n"
         "<0001F600> <D83DDE00>\n<0041> <0042>\n<0042> <0062>\n<0043> <00E9>\nendbfchar\n"},
        {"2 beginbfchar\n<0001> <0061>\n<0050> <0070>\nendbfchar\n"
         "1 beginbfchar\n<0060> <0080>\nendbfchar\n",
         "<< /0041 66 /0055 67 >>",
         "4 beginbfchar\n<0001> <0061>\n<0041> <0042>\n<0050> <0070>\n<0055> <0043>\nendbfchar\n"
         "1 beginbfchar\n<0060> <0080>\nendbfchar\n"},
        {"begincmap\nendcmap\n", "<< /0041 66 >>",
         "begincmap\n1 beginbfchar\n<0041> <0042>\nendbfchar\nendcmap\n"},
        {"x beginbfchar\n<0042> <0062>\nendbfchar\n", "<< /0041 66 >>",
         "x beginbfchar\n<0042> <0062>\nendbfchar\n"},
    };
    for (const Case& c : kCases) {
        FontTestDoc doc;
        doc.Stream(2, "", c.text).Object(3, c.supplement).Open();
        Fnt::MergeToUnicodeSupplement(doc.Get(2), doc.Get(3));
        EXPECT_EQ(c.merged, Decoded(*doc.Get(2))) << c.text;
    }
}

TEST(SupplementMerge, NothingForOtherObjects) {
    FontTestDoc doc;
    doc.Stream(2, "", "1 beginbfchar\n<0042> <0062>\nendbfchar\n").Object(3, "[1]").Open();
    Fnt::MergeToUnicodeSupplement(doc.Get(2), doc.Get(3));
    Fnt::MergeToUnicodeSupplement(doc.Get(3), doc.Get(3));
    Fnt::MergeToUnicodeSupplement(nullptr, nullptr);
    EXPECT_EQ("1 beginbfchar\n<0042> <0062>\nendbfchar\n", Decoded(*doc.Get(2)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
