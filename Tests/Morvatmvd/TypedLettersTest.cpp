// Letters typed into a line of a page go out in the page's font, at the code the font shows them
// by (its /ToUnicode map and its encoding), when the font has them: a TrueType subset whose codes
// are its own, a composite Identity-H font and a standard Type 1 font. A letter the font lacks
// does not take the code of another glyph.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FontSupport/FreeTypeLibrary.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ippagegalleys.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

std::string DejaVu() {
    std::ifstream in(DEJAVU_SANS_TTF, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ToUnicode(const std::string& pairs, int count, const char* range) {
    return "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange " +
           std::string(range) + " endcodespacerange " + std::to_string(count) + " beginbfchar " +
           pairs + " endbfchar endcmap end end";
}

class TypedLetters : public testing::EngineFixture {
protected:
    // A page of four lines, one in each font: F1 a TrueType subset that LibreOffice-like writers
    // make (symbolic, no encoding: codes 1 to 5 are "Lorem" and code 70 is "7" only by its
    // /ToUnicode map), F2 the same codes named by an encoding's differences, F3 a composite
    // Identity-H font whose codes are DejaVu Sans glyphs (36 "A", 37 "B"), F4 Helvetica.
    std::vector<IPTextLine*> Lines() {
        const std::string codes =
            ToUnicode("<01> <004C> <02> <006F> <03> <0072> <04> <0065> <05> <006D> <46> <0037>", 6,
                      "<00> <FF>");
        std::string widths;
        for (int code = 1; code <= 70; ++code) {
            widths += " 600";
        }
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 7 0 R /F4 8 0 R >> >> >>");
        pdf.AddStream(4, "",
                      "BT /F1 12 Tf 20 250 Td <010203040546> Tj ET "
                      "BT /F2 12 Tf 20 200 Td <010203040546> Tj ET "
                      "BT /F3 12 Tf 20 150 Td <00240025> Tj ET "
                      "BT /F4 12 Tf 20 100 Td (Lorem) Tj ET");
        pdf.AddObject(5,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /BAAAAA+DejaVuSans /FirstChar 1 "
                      "/LastChar 70 /Widths [" +
                          widths + "] /FontDescriptor 10 0 R /ToUnicode 12 0 R >>");
        pdf.AddObject(6,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /CAAAAA+DejaVuSans /FirstChar 1 "
                      "/LastChar 70 /Widths [" +
                          widths +
                          "] /FontDescriptor 13 0 R /ToUnicode 12 0 R /Encoding << /Differences "
                          "[1 /L /o /r /e /m 70 /seven] >> >>");
        pdf.AddObject(7,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /DAAAAA+DejaVuSans /Encoding "
                      "/Identity-H /DescendantFonts [9 0 R] /ToUnicode 14 0 R >>");
        pdf.AddObject(8, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        pdf.AddObject(9,
                      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DAAAAA+DejaVuSans "
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                      "/FontDescriptor 13 0 R /CIDToGIDMap /Identity /DW 600 >>");
        const std::string descriptor =
            " /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
            "/CapHeight 700 /StemV 80 /FontFile2 11 0 R >>";
        pdf.AddObject(
            10, "<< /Type /FontDescriptor /FontName /BAAAAA+DejaVuSans /Flags 4" + descriptor);
        const std::string program = DejaVu();
        pdf.AddStream(11, "/Length1 " + std::to_string(program.size()), program);
        pdf.AddStream(12, "", codes);
        pdf.AddObject(
            13, "<< /Type /FontDescriptor /FontName /CAAAAA+DejaVuSans /Flags 32" + descriptor);
        pdf.AddStream(14, "", ToUnicode("<0024> <0041> <0025> <0042>", 2, "<0000> <FFFF>"));
        pdf.WriteXRefTable("/Root 1 0 R");
        m_bytes = pdf.Bytes();
        m_library = new PDF::PDFDoc(TestSupport::OpenDoc(m_bytes));
        EXPECT_EQ(0, ipBindingCreate(m_doc, m_library));
        return TestSupport::GalleyLines(m_page);
    }

    std::string m_bytes;
    PDF::PDFDoc* m_library = nullptr;
};

TEST_F(TypedLetters, ALetterOfThePageTypesInThePagesFontWithItsCode) {
    m_doc->reflowOnInsert = 1;
    std::vector<IPTextLine*> lines = Lines();
    ASSERT_EQ(4u, lines.size());
    struct Case {
        const char* font;
        std::size_t line;
        std::int32_t letter;
        std::int32_t code;  // the code of the letter in the line's font
    };
    const Case cases[] = {
        {"TrueType subset, codes by /ToUnicode only", 0, 'e', 4},
        {"TrueType subset, codes by /ToUnicode only", 0, 'L', 1},
        {"TrueType subset, codes named by differences", 1, 'm', 5},
        {"composite Identity-H with /ToUnicode", 2, 'B', 0x25},
        {"Type 1 in the standard encoding", 3, 'e', 'e'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + char(c.letter));
        IPTextLine* line = lines[c.line];
        PDF::MvtFont* font = line->chars[0]->font;
        // A code kept before the font is first asked, as a character typed in a font found
        // on the line keeps it.
        ipMappedUnicodeLutSet(font, 'x', -1);
        ASSERT_EQ(0, ipTLInsertChar(line, 0, c.letter, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(font, line->chars[0]->font);
        EXPECT_EQ(c.code, ipCharGlyphCode(line->chars[0], 0));
        EXPECT_EQ(0, ipCharIsUnicodeText(line->chars[0]));
    }
    // A letter a font lacks does not take the code of another glyph: code 70 of the subsets is
    // "7", and code 70 is "F" only in the standard encoding.
    for (std::size_t i : {0u, 1u}) {
        EXPECT_NE(70, ipFontUnicodeToCode(lines[i]->chars[0]->font, 'F', 0)) << i;
        EXPECT_EQ(70, ipFontUnicodeToCode(lines[i]->chars[0]->font, '7', 0)) << i;
    }

    // Written back, the typed letters read in the page's fonts, and no font is added.
    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    m_library->Save(data, size, 0, nullptr);
    TestSupport::TempFolder folder;
    const std::string path = folder.At("typed.pdf");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand("pdftotext " + path + " -", text)) << text;
    for (const char* expected : {"LeLorem7", "mLorem7", "BAB", "eLorem"}) {
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    }
    std::string fonts;
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + path, fonts)) << fonts;
    std::size_t listed = 0;
    for (std::size_t at = fonts.find('\n'); at != std::string::npos;
         at = fonts.find('\n', at + 1)) {
        ++listed;
    }
    // The heading, the rule and the four fonts.
    EXPECT_EQ(6u, listed) << fonts;
}

}  // namespace
}  // namespace qel
