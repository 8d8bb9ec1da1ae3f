// Editing the galleys that content input makes of pages read from small documents made here,
// with no face provider, so that the font fallback finds no font: mixed sizes, a
// right-to-left run, a font without a space glyph and a ligature that no font shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Morvat/global/mvtError.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipstyle.h"
#include "Morvat/mvd/iptextcolour.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

class RealPageEdits : public testing::EngineFixture {
protected:
    // Binds a one-page document of the content, with a Times-Roman F1, a Type 3 font F3 that
    // has only the letters a to i (no space glyph) and a TrueType subset F4 whose codes 1 to 5
    // are "Lorem" only by its /ToUnicode map (as LibreOffice writes them), and gives the lines
    // of its galleys.
    std::vector<IPTextLine*> Lines(const std::string& content) {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R /F3 6 0 R /F4 9 0 R >> >> >>");
        pdf.AddStream(4, "", content);
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
        pdf.AddObject(6,
                      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
                      "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs 7 0 R /Encoding << "
                      "/Differences [97 /a /b /c /d /e /f /g /h /i] >> /FirstChar 97 /LastChar "
                      "105 /Widths [500 500 500 500 500 500 500 500 500] >>");
        std::string procs = "<<";
        for (char c = 'a'; c <= 'i'; ++c) {
            procs += std::string(" /") + c + " 8 0 R";
        }
        pdf.AddObject(7, procs + " >>");
        pdf.AddStream(8, "", "500 0 d0 0 0 400 400 re f");
        pdf.AddObject(9,
                      "<< /Type /Font /Subtype /TrueType /BaseFont /BAAAAA+DejaVuSans "
                      "/FirstChar 0 /LastChar 5 /Widths [600 557 611 411 615 974] "
                      "/ToUnicode 10 0 R >>");
        pdf.AddStream(10, "",
                      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                      "1 begincodespacerange <00> <FF> endcodespacerange 5 beginbfchar "
                      "<01> <004C> <02> <006F> <03> <0072> <04> <0065> <05> <006D> endbfchar "
                      "endcmap end end");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_bytes = pdf.Bytes();
        EXPECT_EQ(0, ipBindingCreate(m_doc, new PDF::PDFDoc(TestSupport::OpenDoc(m_bytes))));
        return TestSupport::GalleyLines(m_page);
    }
    void TearDown() override {
        ipGlobalSetSwitch(IP_SWITCH_SMART_QUOTES, 0);
        testing::EngineFixture::TearDown();
    }
    static std::vector<std::int32_t> Codes(const IPTextLine* line) {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < line->count; ++i) {
            out.push_back(ipCharGlyphCode(line->chars[i], 0));
        }
        return out;
    }
    std::string m_bytes;
};

TEST_F(RealPageEdits, MixedSizesMeasureTheLeadingExactly) {
    std::vector<IPTextLine*> lines =
        Lines("BT /F1 12 Tf 1 0 0 1 10 100 Tm (ab) Tj 1 0 0 1 10 86 Tm (c) Tj /F1 9 Tf (d) Tj ET");
    ASSERT_EQ(2u, lines.size());
    const char* mode = nullptr;
    EXPECT_NEAR(14, ipTLLeading(lines[0], lines[1], &mode), 1e-4);
    EXPECT_STREQ("Exactly", mode);
    EXPECT_FLOAT_EQ(12, lines[1]->maxSize);
}

TEST_F(RealPageEdits, SmartQuotesStayStraightInAChainWithARightToLeftRun) {
    std::vector<IPTextLine*> lines =
        Lines("BT /F1 12 Tf 1 0 0 1 10 100 Tm (a b) Tj 1 0 0 1 10 86 Tm (cd) Tj ET");
    ASSERT_EQ(2u, lines.size());
    ipGlobalSetSwitch(IP_SWITCH_SMART_QUOTES, 1);
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 2, 34, nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 1, 34, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ('a', ipTLGetUnicode(lines[0], 0));
    EXPECT_EQ(8221, ipTLGetUnicode(lines[0], 1));
    EXPECT_EQ(8220, ipTLGetUnicode(lines[0], 3));
    // A right-to-left character on the next line keeps every quote straight.
    lines[1]->chars[1]->rightToLeft = 1;
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 0, 34, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(34, ipTLGetUnicode(lines[0], 0));
}

TEST_F(RealPageEdits, AFontWithoutTheGlyphAndNoFallback) {
    std::vector<IPTextLine*> lines = Lines("BT /F3 12 Tf 1 0 0 1 10 100 Tm (ab) Tj ET");
    ASSERT_EQ(1u, lines.size());
    IPTextLine* line = lines[0];
    PDF::MvtFont* font = line->chars[0]->font;
    ASSERT_NE(nullptr, font);
    ASSERT_EQ(0, ipTLInsertChar(line, 2, 32, nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(0, ipTLInsertChar(line, 3, 0xFB01, nullptr, 0, nullptr, nullptr));  // fi
    // The inserted characters stand before the galley's paragraph end.
    EXPECT_EQ((std::vector<std::int32_t>{'a', 'b', 0xE501, 'f', 'i', kIPMarkParagraphEnd}),
              Codes(line));
    // The synthetic space is drawn as a gap in the placeholder font; the letters are the font's.
    EXPECT_EQ(ipDocPlaceholderFont(m_doc), line->chars[2]->font);
    for (std::int32_t i = 3; i < line->count - 1; ++i) {
        EXPECT_EQ(font, line->chars[i]->font) << i;
        EXPECT_EQ(0, ipCharIsUnicodeText(line->chars[i])) << i;
    }
    // A character neither the font nor a fallback shows goes in as Unicode text.
    ASSERT_EQ(0, ipTLInsertChar(line, 5, 'z', nullptr, 0, nullptr, nullptr));
    EXPECT_EQ('z', ipCharGlyphCode(line->chars[5], 0));
    EXPECT_EQ(1, ipCharIsUnicodeText(line->chars[5]));
}

TEST_F(RealPageEdits, MadeCharactersTakeTheParagraphFontForThePlaceholder) {
    std::vector<IPTextLine*> lines = Lines("BT /F3 12 Tf 1 0 0 1 10 100 Tm (ab) Tj ET");
    ASSERT_EQ(1u, lines.size());
    IPTextLine* line = lines[0];
    PDF::MvtFont* font = line->chars[0]->font;
    ASSERT_EQ(0, ipTLInsertBreak(line, kIPMarkParagraphEnd));
    line->chars[2]->vis.style = ipDocFindOrMakeParaStyle(m_doc, nullptr, font, 12);
    IPVisText* c = ipTLMakeChar(line, nullptr, 'c', ipDocPlaceholderFont(m_doc), nullptr, nullptr);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(font, c->font);
    EXPECT_EQ('c', ipCharGlyphCode(c, 0));
    IPVisText* copy = ipTLMakeChar(line, line->chars[0], 'd', nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(font, copy->font);
    // Text cloned in the placeholder font from a marker takes its style's colour and font.
    SDF::Array* gray = line->chars[2]->vis.style->PutArray("Fill");
    gray->PushBackNumber(0.5);
    IPVisText* clone = ipTLCloneChar(line, line->chars[2], 'c', ipDocPlaceholderFont(m_doc),
                                     nullptr, nullptr, 'c', 0);
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(font, clone->font);
    EXPECT_FLOAT_EQ(0.5f, ipColourRefGet(&clone->fill)->components[0]);
    mvtClearError();
    EXPECT_EQ(nullptr, ipTLMakeChar(line, line->chars[0], 'z', font, nullptr, nullptr));
    EXPECT_EQ(MVT_ERR_RANGE, mvtGetError());
    EXPECT_STREQ("Char not available in font", mvtCurrentErrorRecord()->message);
}

TEST_F(RealPageEdits, ASimpleFontReadsItsTextFromItsToUnicodeMap) {
    std::vector<IPTextLine*> lines = Lines("BT /F4 12 Tf 1 0 0 1 10 100 Tm <0102030405> Tj ET");
    ASSERT_EQ(1u, lines.size());
    std::string text;
    for (std::int32_t i = 0; i + 1 < lines[0]->count; ++i) {
        text += char(ipTLGetUnicode(lines[0], i));
    }
    EXPECT_EQ("Lorem", text);
    // The codes stay the font's.
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4, 5, kIPMarkParagraphEnd}), Codes(lines[0]));
}

TEST_F(RealPageEdits, AWordIsReplacedInItsPlace) {
    std::vector<IPTextLine*> lines = Lines("BT /F1 12 Tf 1 0 0 1 10 100 Tm (an old cat) Tj ET");
    ASSERT_EQ(1u, lines.size());
    IPTextLine* line = lines[0];
    const float old_x = line->chars[3]->matrix.e;
    const float cat_x = line->chars[7]->matrix.e;
    IPVisText* removed = line->chars[3];
    ASSERT_EQ(0, ipTLDeleteRange(line, 3, 3));
    EXPECT_NE(&removed->vis, line->chars[2]->vis.next);
    for (std::int32_t k = 0; k < 3; ++k) {
        ASSERT_EQ(0, ipTLInsertChar(line, 3 + k, "new"[k], nullptr, 0, nullptr, nullptr));
    }
    EXPECT_EQ((std::vector<std::int32_t>{'a', 'n', ' ', 'n', 'e', 'w', ' ', 'c', 'a', 't',
                                         kIPMarkParagraphEnd}),
              Codes(line));
    // The new word starts where the old one did; the rest keeps its place.
    EXPECT_FLOAT_EQ(old_x, line->chars[3]->matrix.e);
    EXPECT_FLOAT_EQ(cat_x, line->chars[7]->matrix.e);
    EXPECT_GT(line->galley->galleyEdits, 0);
}

}  // namespace
}  // namespace qel
