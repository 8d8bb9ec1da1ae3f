// The CMaps written for regenerated fonts: the ToUnicode CMap of used codes with codespace ranges
// that hold them, the Encoding CMap in sections, and the merge of "__toUnicodeSup" entries into a
// ToUnicode CMap; each written CMap reads back through the CMap reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Filters/Filter.h"
#include "PDF/Font/CMap.h"
#include "PDF/Font/CMapWriters.h"
#include "PDF/Font/Font.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/PDFFont/FontDictEntries.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/PDFFont/SavedFontPage.h"
#include "Tests/Support/CMapCodeRanges.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace PDF {
namespace {

using testing::Decoded;
using testing::FontTestDoc;

// Builds small font documents, has the Fnt functions write or merge a CMap, and checks both the
// decoded text and, for the writers, what Fnt::CMap reads from the same stream. The ToUnicode
// writer tests share the font of MakeFont, whose supplement gives some codes a Unicode value; the
// others set up what they need themselves. HasLines looks for an exact run of lines, while
// Sections sets the count a section declares against the entries found in it. Objects are added to
// a FontTestDoc before Open and fetched with Get after it.
bool HasLines(const std::string& text, const std::string& lines) {
    return text.find(lines) != std::string::npos;
}

// Each section from a "<count> `begin`" line to its `end` line as its count and the entry lines
// it holds, "100/100".
std::vector<std::string> Sections(const std::string& text, const std::string& begin,
                                  const std::string& end) {
    std::vector<std::string> sections;
    std::istringstream in(text);
    // The declared count stays text, so the result shows it exactly as written.
    std::string count;
    std::size_t entries = 0;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // The begin line is tested first, so a second one before an end line restarts the count.
        if (line.find(begin) != std::string::npos) {
            count = line.substr(0, line.find(' '));
            entries = 0;
            inside = true;
        } else if (inside && line.find(end) != std::string::npos) {
            // A section is recorded at its end line alone: one that is never closed does not
            // appear in the result.
            sections.push_back(count + "/" + std::to_string(entries));
            inside = false;
        } else if (inside && !line.empty() && line[0] == '<') {
            ++entries;
        }
    }
    return sections;
}

// A Type 0 font (object 2) whose codes map through its supplement.
void MakeFont(FontTestDoc& doc) {
    // The supplement's keys are codes in hex digits. A value is either a number, the code point
    // itself (/0001 65 gives U+0041), or a string (/0204 with the bytes C3 A9 gives U+00E9). Keys
    // of eight digits hold codes above FFFF: /0001F600 128512 maps 1F600 to itself. Codes such as
    // 0005 are left out on purpose for the tests that expect a private-use value.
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
    // Starts as true so that the check for false proves the writer sets it.
    bool long_codes = true;
    // The map goes from a code to its length in bytes, which decides the number of hex digits: 01
    // with length 1 is written <01>, 0203 with length 2 is written <0203>.
    SDF::Obj* const stream = Fnt::WriteToUnicodeCMap(
        doc.Doc(), {{0x01, 1}, {0x0203, 2}, {0x0204, 2}}, font, &long_codes);
    EXPECT_FALSE(long_codes);
    ASSERT_NE(nullptr, stream);
    EXPECT_STREQ("FlateDecode", stream->FindObj(SDF::Name("Filter"))->GetName());
    const std::string text = Decoded(*stream);
    EXPECT_EQ(0u, text.find("/CIDInit /ProcSet findresource begin\n\n12 dict begin\n"));
    // The one-byte code has a range of its own, since a range holds codes of one length. 0203 and
    // 0204 are neighbours and share one. The values come from the supplement: 65 is written 0041
    // and 66 is written 0042.
    EXPECT_TRUE(HasLines(text,
                         "/CMapType 2 def\n2 begincodespacerange\n<01> <01>\n<0203> <0204>\n"
                         "endcodespacerange\n\n3 beginbfchar\n<01> <0041>\n<0203> <0042>\n"
                         "<0204> <00E9>\nendbfchar\n\nendcmap\n"))
        << text;
    EXPECT_TRUE(HasLines(text, "end\nend\n\n%%EndResource\n%%EOF\n"));

    const std::unique_ptr<Fnt::CMap> read = Fnt::CMap::Create(stream);
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    // The buffer has room for one UTF-16 unit, enough for U+00E9.
    ASSERT_TRUE(read->MapToUnicode(0x0204, &unit, 1, count));
    EXPECT_EQ(0xE9, unit);

    // A four-byte code is written as the surrogate pair of its value: 1F600 less 10000 is F600,
    // its upper ten bits 3D give D83D and its lower ten bits 200 give DE00. Only such a map sets
    // the flag.
    SDF::Obj* const four = Fnt::WriteToUnicodeCMap(doc.Doc(), {{0x1F600, 4}}, font, &long_codes);
    EXPECT_TRUE(long_codes);
    EXPECT_TRUE(HasLines(Decoded(*four),
                         "1 begincodespacerange\n<D83DDE00> <D83DDE00>\nendcodespacerange\n"));
    EXPECT_TRUE(HasLines(Decoded(*four), "1 beginbfchar\n<D83DDE00> <D83DDE00>\nendbfchar"));

    // The private-use value of an unmapped code is kept.
    const std::string unmapped =
        Decoded(*Fnt::WriteToUnicodeCMap(doc.Doc(), {{0x0005, 2}}, font, nullptr));
    EXPECT_TRUE(HasLines(unmapped, "1 beginbfchar\n<0005> <E005>\nendbfchar")) << unmapped;

    // With no codes at all the CMap still has one range and one entry, for code 00, so neither
    // section is empty.
    const std::string empty = Decoded(*Fnt::WriteToUnicodeCMap(doc.Doc(), {}, font, nullptr));
    EXPECT_TRUE(HasLines(empty,
                         "/CMapType 2 def\n1 begincodespacerange\n<00> <00>\n"
                         "endcodespacerange\n\n1 beginbfchar\n<00> <0000>\nendbfchar\n"));
}

// Every code of the map lies in one of its codespace ranges byte by byte, and no first byte
// begins codes of two lengths: a reader takes a code's length from the range of its first byte.
TEST(ToUnicodeWriter, EveryCodeLiesInADeclaredRange) {
    struct Case {
        const char* name;
        // Code to length in bytes, as the writer takes it.
        std::map<std::uint32_t, std::uint32_t> codes;
        // The count line and all range lines expected. 0003, 0480 and 867D need three ranges: a
        // single <0003> <867D> would leave out 0480, whose low byte 80 is above 7D. 00FF and 0100
        // share a range, but <00FF> <0100> would hold no low byte, so it widens to <0000> <01FF>.
        // In the mixed case 0780 and 0810 likewise become <0710> <0880>, first bytes 07 to 08 and
        // low bytes 10 to 80. The one-byte codes 01 and 41 are not neighbours and keep a range
        // each.
        const char* ranges;
    } const kCases[] = {
        {"low codes", {{0x0003, 2}, {0x0005, 2}}, "1 begincodespacerange\n<0003> <0005>\n"},
        {"a low byte above the last code's",
         {{0x0003, 2}, {0x0480, 2}, {0x867D, 2}},
         "3 begincodespacerange\n<0003> <0003>\n<0480> <0480>\n<867D> <867D>\n"},
        {"a run across a low-byte boundary",
         {{0x00FF, 2}, {0x0100, 2}},
         "1 begincodespacerange\n<0000> <01FF>\n"},
        {"two- and four-byte codes",
         {{0x0041, 2}, {0xE005, 2}, {0x1F600, 4}, {0x10400, 4}},
         "3 begincodespacerange\n<0041> <0041>\n<D801DC00> <D83DDE00>\n<E005> <E005>\n"},
        {"one- and two-byte codes",
         {{0x01, 1},
          {0x05, 1},
          {0x06, 1},
          {0x0203, 2},
          {0x0780, 2},
          {0x0810, 2},
          {0x1140, 2},
          {0x11FC, 2}},
         "5 begincodespacerange\n<01> <01>\n<0203> <0203>\n<05> <06>\n<0710> <0880>\n"
         "<1140> <11FC>\n"},
        {"one-byte codes", {{0x01, 1}, {0x41, 1}}, "2 begincodespacerange\n<01> <01>\n<41> <41>\n"},
        {"three-byte codes", {{0x010203, 3}}, "1 begincodespacerange\n<010203> <010203>\n"},
    };
    FontTestDoc doc;
    MakeFont(doc);
    const Font font(doc.Get(2));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            Decoded(*Fnt::WriteToUnicodeCMap(doc.Doc(), c.codes, font, nullptr));
        EXPECT_TRUE(HasLines(text, c.ranges)) << text;
        // Codes outside the supplement are entered too, with private-use values, so the number of
        // entries equals the size of the map.
        EXPECT_TRUE(HasLines(text, std::to_string(c.codes.size()) + " beginbfchar\n")) << text;
        // Compared with an empty list instead of testing for emptiness, so that a failure prints
        // the codes that fall outside.
        EXPECT_EQ(std::vector<std::string>(), TestSupport::CodesOutsideTheRanges(text)) << text;
    }
}

// The format allows at most 100 entries in a section: entries and ranges are written in
// sections of 100 and a last one, each with its own count.
TEST(ToUnicodeWriter, SectionsOfAtMostHundred) {
    std::map<std::uint32_t, std::uint32_t> two_byte;
    // All 250 codes have the first byte 00 and fit one range, while their entries need sections of
    // 100, 100 and 50.
    for (std::uint32_t code = 1; code <= 250; ++code) {
        two_byte.emplace(code, 2);
    }
    // One-byte codes on the even first bytes and two-byte codes on the odd ones give a range a
    // first byte; two-byte codes from 1900 on have no Unicode value and no entry.
    std::map<std::uint32_t, std::uint32_t> mixed;
    // This gives 128 one-byte codes, 00 to FE, and 128 two-byte codes, 0100 to FF00. Neighbouring
    // first bytes then differ in code length, so no two can share a range and 256 ranges are
    // written.
    for (std::uint32_t byte = 0; byte < 256; byte += 2) {
        mixed.emplace(byte, 1);
        // The value of such a code is E000 plus the code, and the private use area ends at F8FF.
        // 1700 gives F700, but 1900 would give F900. The odd first bytes 01 to 17 leave 12
        // entries, which with the 128 one-byte codes make 140: sections of 100 and 40.
        mixed.emplace((byte + 1) << 8, 2);
    }
    struct Case {
        const char* name;
        // A reference to one of the two maps above, which must outlive the table.
        const std::map<std::uint32_t, std::uint32_t>& codes;
        std::vector<std::string> ranges;
        std::vector<std::string> entries;
        // A code with no entry in the supplement, because the check below expects E000 plus the
        // code.
        std::uint32_t last_code;
    } const kCases[] = {
        {"250 two-byte codes", two_byte, {"1/1"}, {"100/100", "100/100", "50/50"}, 250},
        {"256 first bytes", mixed, {"100/100", "100/100", "56/56"}, {"100/100", "40/40"}, 0xFE},
    };
    FontTestDoc doc;
    MakeFont(doc);
    const Font font(doc.Get(2));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SDF::Obj* const stream = Fnt::WriteToUnicodeCMap(doc.Doc(), c.codes, font, nullptr);
        const std::string text = Decoded(*stream);
        // Each string pairs the declared count with the counted lines, so a wrong count fails even
        // when the split is right.
        EXPECT_EQ(c.ranges, Sections(text, "begincodespacerange", "endcodespacerange"));
        EXPECT_EQ(c.entries, Sections(text, "beginbfchar", "endbfchar"));
        EXPECT_EQ(std::vector<std::string>(), TestSupport::CodesOutsideTheRanges(text));
        EXPECT_TRUE(HasLines(text, "endbfchar\n\nendcmap\n"));
        const std::unique_ptr<Fnt::CMap> read = Fnt::CMap::Create(stream);
        std::uint16_t unit = 0;
        std::int32_t count = 0;
        // The code is looked up in the last section that holds it, so a reader that stops after
        // the first section would fail for the 250 codes.
        ASSERT_TRUE(read->MapToUnicode(c.last_code, &unit, 1, count));
        EXPECT_EQ(0xE000 + c.last_code, unit);
    }
}

TEST(EncodingWriter, SectionsOfAtMostHundred) {
    struct Case {
        // The index from which code points are written as four-byte codes; 250, the size of the
        // list, means none.
        std::uint32_t first_long;
        // Texts that must occur in this order. CID 0 gets no entry, so 250 code points leave 249:
        // 100, 100 and 49. With the first long code at 150, CIDs 1 to 149 fill sections of 100 and
        // 49, and CIDs 150 to 249 take one of their own, so two- and four-byte codes do not share
        // a section.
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
            // The index is the CID. Index 101 gives 0465, written <0465> 101. Index 150 in the
            // second case gives 10496, whose surrogate pair is D801 DC96.
            code_points[i] = i < c.first_long ? 0x400 + i : 0x10400 + i;
        }
        FontTestDoc doc;
        doc.Open();
        SDF::Obj* const stream = Fnt::WriteEncodingCMap(doc.Doc(), code_points, c.first_long);
        const std::string text = Decoded(*stream);
        // The ranges are the same for both cases. The two-byte ranges leave out D800 to DFFF, so a
        // first byte of D8 to DB can only begin a four-byte code.
        EXPECT_TRUE(HasLines(text,
                             "/CMapType 2 def\n\n3 begincodespacerange\n<0000> <D7FF>\n"
                             "<D800DC00> <DBFFDFFF>\n<E000> <FFFF>\nendcodespacerange\n\n"));
        std::size_t at = 0;
        for (const std::string& section : c.sections) {
            // Each search starts where the last text was found, which checks the order of the
            // sections and not only their presence.
            at = text.find(section, at);
            ASSERT_NE(std::string::npos, at) << c.first_long << " " << section;
        }
        // Counts the section openings in the whole text, since the search above would not notice a
        // section too many.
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
        // 0465 lies below the first long code in both cases and opens the second section, so the
        // lookup has to go beyond the first one. The result 2 is the number of bytes the code
        // takes.
        const std::uint8_t bytes[] = {0x04, 0x65};
        std::uint32_t code = 0;
        std::uint32_t cid = 0;
        EXPECT_EQ(2u, read->MapToCID(bytes, 2, code, cid));
        EXPECT_EQ(101u, cid);
    }
}

TEST(SupplementMerge, EntriesJoinTheBfcharSections) {
    // The merge puts entries in order of their hex digits as text, so 0001F600 comes before 0041,
    // and raises the section's count to match. The name value /x adds no entry, and line ends with
    // carriage returns and trailing blanks come out as plain newlines. With two sections, 0055
    // goes at the end of the first because it sorts before 0060. With no section, one is made
    // before endcmap. A count that is no number leaves the text as it was.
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
        // The merge rewrites the stream in place, so the result is read from the same object.
        Fnt::MergeToUnicodeSupplement(doc.Get(2), doc.Get(3));
        EXPECT_EQ(c.merged, Decoded(*doc.Get(2))) << c.text;
    }
}

// A supplement of 150 entries and two above U+FFFF merged into a font's map: the sections keep
// to 100 entries with their own counts, and independent readers read every character of a page
// in that font without a warning.
TEST(SupplementMerge, MergedMapReadsBackThroughIndependentReaders) {
    const std::string program = TestSupport::ReadFile(DEJAVU_SANS_TTF);
    std::string supplement = "<<";
    // Each item is the hex string of one shown line, matched by the item of the same index in
    // expected. The first line uses the two codes that the font's own map holds, to show that they
    // survive the merge.
    std::vector<std::string> lines(1, "002B004C");
    std::vector<std::string> expected(1, "Hi");
    for (std::uint32_t i = 0; i < 150; ++i) {
        // Room for four hex digits and the terminating null. The codes run from 1000 to 1095.
        char key[8];
        std::snprintf(key, sizeof key, "%04X", 0x1000 + i);
        // Keys are hex but values decimal: code 1000 maps to 256, which is U+0100.
        supplement += " /" + std::string(key) + " " + std::to_string(0x100 + i);
        // A new line every 15 codes gives ten lines; i = 0 also starts one, which keeps these
        // codes off the first line.
        if (i % 15 == 0) {
            lines.emplace_back();
            expected.emplace_back();
        }
        lines.back() += key;
        UString letter;
        letter.AppendCodePoint(0x100 + i);
        expected.back() += letter.ConvertToUtf8();
    }
    // A musical note as UTF-8 text and a face as a code point.
    supplement += " /1096 (\xF0\x9F\x8E\xB5) /1097 128512 >>";
    // Both codes stand on one line, whose text needs surrogate pairs in the map: U+1F3B5 and
    // U+1F600.
    lines.push_back("10961097");
    expected.push_back("\xF0\x9F\x8E\xB5\xF0\x9F\x98\x80");

    FontTestDoc doc;
    doc.Object(2,
               "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
               "/DescendantFonts [3 0 R] /ToUnicode 5 0 R >>")
        .Object(3,
                "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo "
                "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 4 0 R "
                "/CIDToGIDMap /Identity /DW 600 >>")
        .Object(4,
                "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 "
                "/FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                "/CapHeight 729 /StemV 80 /FontFile2 6 0 R >>")
        .Stream(5, "",
                "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                "/CMapName /DejaVuSans def\n/CMapType 2 def\n1 begincodespacerange\n<0000> <FFFF>\n"
                "endcodespacerange\n2 beginbfchar\n<002B> <0048>\n"
                "<004C> <0069>\nendbfchar\nendcmap\nCMapName currentdict /CMap defineresource "
                "pop\nend\nend\n%%EndResource\n%%EOF\n")
        .Stream(6, "/Length1 " + std::to_string(program.size()), program)
        .Object(7, supplement)
        .Open();
    Fnt::MergeToUnicodeSupplement(doc.Get(5), doc.Get(7));
    const std::string merged = Decoded(*doc.Get(5));
    // The 2 entries of the font's map, the 150 of the loop and the last 2 make 154, which split
    // into 100 and 54.
    EXPECT_EQ(std::vector<std::string>({"100/100", "54/54"}),
              Sections(merged, "beginbfchar", "endbfchar"))
        << merged;

    // Twelve lines start at y = 92 and step down by 8, so the last one stands at 92 - 88 = 4,
    // still above the origin.
    std::string content = "BT /F1 6 Tf 5 92 Td";
    for (const std::string& line : lines) {
        content += " <" + line + "> Tj 0 -8 Td";
    }
    content += " ET";
    const testing::ReaderReport report = testing::SaveFontPage(doc.Doc(), doc.Get(2), content);
    EXPECT_TRUE(report.qpdf_clean);
    EXPECT_EQ(std::string::npos, report.text.find("Warning")) << report.text;
    EXPECT_EQ(std::string::npos, report.text.find("Error")) << report.text;
    // mutool breaks the lines where the glyphs' own advances leave gaps: its text is compared
    // without white space.
    std::string all;
    for (const std::string& line : expected) {
        // The newline after each text checks that the line ends where it should, with nothing
        // added.
        EXPECT_NE(std::string::npos, report.text.find(line + "\n")) << line << "\n" << report.text;
        all += line;
    }
    std::string mupdf_text = report.mupdf_text;
    // The joined expected text has no white space itself, so removing blanks and newlines here
    // cannot hide a wrong character.
    mupdf_text.erase(std::remove_if(mupdf_text.begin(), mupdf_text.end(),
                                    [](char c) { return c == ' ' || c == '\n'; }),
                     mupdf_text.end());
    EXPECT_NE(std::string::npos, mupdf_text.find(all)) << report.mupdf_text;
}

TEST(SupplementMerge, NothingForOtherObjects) {
    FontTestDoc doc;
    doc.Stream(2, "", "1 beginbfchar\n<0042> <0062>\nendbfchar\n").Object(3, "[1]").Open();
    // An array is no supplement, an array is no stream to merge into, and null is accepted for
    // both. Each call must return quietly, and the stream must keep its text.
    Fnt::MergeToUnicodeSupplement(doc.Get(2), doc.Get(3));
    Fnt::MergeToUnicodeSupplement(doc.Get(3), doc.Get(3));
    Fnt::MergeToUnicodeSupplement(nullptr, nullptr);
    EXPECT_EQ("1 beginbfchar\n<0042> <0062>\nendbfchar\n", Decoded(*doc.Get(2)));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
