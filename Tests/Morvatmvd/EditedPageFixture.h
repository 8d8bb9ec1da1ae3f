// The fixture of the tests that edit a page through the library's road (galleys, deletion,
// insertion, the page's injector in the content rewriter) and read the written page back with
// pdftotext -bbox and its content.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Morvatmvd/PageWords.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace testing {

using Testing::Word;

// A font a test adds to the page: its dictionary, whose "%TU%" stands for a reference to a stream
// of the `toUnicode` text.
struct ExtraFont {
    std::string dict;
    std::string toUnicode;
};

class EditedPage : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Faces for the fonts, as the library's start gives the engine: glyphs count as present.
        ipAddFaceProvider(std::make_shared<TestSupport::TestingFaceProvider>());
        // Written as text, not as the editing view with its marks.
        ipGlobalSetShowInvisibleText(0);
    }
    void TearDown() override {
        ipGlobalSetShowInvisibleText(1);
        EngineFixture::TearDown();
    }

    // Binds a one-page document of the content, with Times-Roman F1, Times-Bold F2, Courier F5,
    // DejaVu Sans embedded as F3 (whose glyphs the engine finds) and as F4, a composite
    // Identity-H font whose codes are DejaVu's glyphs ("A" 36 to "E" 40, space 3) and whose widths
    // give "B" none, and gives the lines of its galleys; the original is kept as "before.pdf".
    // The fonts of `extra` are the resources /G1, /G2 and on; `pageKeys` go into the page's
    // dictionary.
    std::vector<IPTextLine*> Lines(const std::string& content, bool reflow = true,
                                   const std::vector<ExtraFont>& extra = {},
                                   const std::string& pageKeys = "") {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        std::string extraNames;
        for (std::size_t k = 0; k < extra.size(); ++k) {
            const int number = 40 + 2 * int(k);
            extraNames += " /G" + std::to_string(k + 1) + " " + std::to_string(number) + " 0 R";
            std::string dict = extra[k].dict;
            const std::size_t at = dict.find("%TU%");
            if (at != std::string::npos) {
                dict.replace(at, 4, std::to_string(number + 1) + " 0 R");
                pdf.AddStream(number + 1, "", extra[k].toUnicode);
            }
            pdf.AddObject(number, dict);
        }
        pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + pageKeys +
                             " /Contents 4 0 R /Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 8 0 "
                             "R /F4 11 0 R /F5 7 0 R" +
                             extraNames + " >> >> >>");
        pdf.AddStream(4, "", content);
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
        pdf.AddObject(6, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>");
        pdf.AddObject(7, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
        pdf.AddObject(8,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 "
                      "/LastChar 126 /FontDescriptor 9 0 R /Encoding /WinAnsiEncoding >>");
        pdf.AddObject(9,
                      "<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 /FontBBox [-1021 "
                      "-463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 700 "
                      "/StemV 80 /FontFile2 10 0 R >>");
        static const std::string program = [] {
            std::ifstream in(DEJAVU_SANS_TTF, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }();
        pdf.AddStream(10, "/Length1 " + std::to_string(program.size()), program);
        pdf.AddObject(11,
                      "<< /Type /Font /Subtype /Type0 /BaseFont /DejaVuSans /Encoding /Identity-H "
                      "/DescendantFonts [12 0 R] /ToUnicode 13 0 R >>");
        pdf.AddObject(12,
                      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans /CIDSystemInfo "
                      "<< /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                      "9 0 R /CIDToGIDMap /Identity /DW 1000 /W [3 [318] 36 [684 0 698 770 632]] "
                      ">>");
        pdf.AddStream(13, "",
                      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 "
                      "begincodespacerange <0000> <FFFF> endcodespacerange 6 beginbfchar <0003> "
                      "<0020> <0024> <0041> <0025> <0042> <0026> <0043> <0027> <0044> <0028> "
                      "<0045> endbfchar endcmap end end");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_bytes = pdf.Bytes();
        m_library = new PDF::PDFDoc(TestSupport::OpenDoc(m_bytes));
        EXPECT_EQ(0, ipBindingCreate(m_doc, m_library));
        m_doc->reflowOnInsert = reflow ? 1 : 0;
        std::ofstream(Before(), std::ios::binary) << m_bytes;
        return TestSupport::GalleyLines(m_page);
    }

    static void Type(IPTextLine* line, std::int32_t at, const std::string& text) {
        for (std::size_t k = 0; k < text.size(); ++k) {
            ASSERT_EQ(0, ipTLInsertChar(line, at + std::int32_t(k), text[k], nullptr, 0, nullptr,
                                        nullptr));
        }
    }
    static void Replace(IPTextLine* line, std::int32_t at, std::int32_t count,
                        const std::string& text) {
        ASSERT_EQ(0, ipTLDeleteRange(line, at, count));
        Type(line, at, text);
    }

    // Writes the edited page back into "after.pdf", which qpdf checks.
    void WriteBack() {
        ASSERT_EQ(0, ipPagePrepareInjection(m_page));
        PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);
        m_library->Save(UString(StringRef(After().c_str())), 0, nullptr);
        std::string check;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + After(), check)) << check;
    }
    std::string After() const { return m_folder.At("after.pdf"); }
    std::string Before() const { return m_folder.At("before.pdf"); }

    // The words of the file as pdftotext -bbox reads them, in its reading order.
    static std::vector<Word> Words(const std::string& path) { return Testing::PageWords(path); }
    static const Word* Find(const std::vector<Word>& words, const std::string& text) {
        for (const Word& w : words) {
            if (w.text == text) {
                return &w;
            }
        }
        ADD_FAILURE() << "no word " << text;
        return nullptr;
    }
    // Whether no two words' boxes overlap.
    static void ExpectApart(const std::vector<Word>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            for (std::size_t k = i + 1; k < words.size(); ++k) {
                const Word& a = words[i];
                const Word& b = words[k];
                const bool apart = a.xMax <= b.xMin + 0.01 || b.xMax <= a.xMin + 0.01 ||
                                   a.yMax <= b.yMin + 0.01 || b.yMax <= a.yMin + 0.01;
                EXPECT_TRUE(apart) << a.text << " and " << b.text;
            }
        }
    }
    // The words joined by spaces, in reading order.
    static std::string Text(const std::vector<Word>& words) {
        std::string text;
        for (const Word& w : words) {
            text += (text.empty() ? "" : " ") + w.text;
        }
        return text;
    }
    // Makes the engine document and its page again, for the next case of a table.
    void Reset() {
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
    // The name of the font the last Tf of the content sets (empty when there is none).
    static std::string LastFont(const std::string& content) {
        const std::size_t font = content.rfind(" Tf");
        const std::size_t name = font == std::string::npos ? font : content.rfind('/', font);
        if (name == std::string::npos) {
            return "";
        }
        return content.substr(name, content.find(' ', name) - name);
    }
    // The page's content as written, uncompressed.
    std::string Content() const {
        std::string content;
        Testing::RunCommand("qpdf --qdf --object-streams=disable " + After() + " -", content);
        return content;
    }

    TestSupport::TempFolder m_folder;
    std::string m_bytes;
    PDF::PDFDoc* m_library = nullptr;
};

// The advance of a Courier character at 12 points.
constexpr double kCourier12 = 7.2;

}  // namespace testing
}  // namespace qel
