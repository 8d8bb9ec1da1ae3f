// Pages edited through the library's road (galleys, deletion, insertion, the page's injector in
// the content rewriter) and read back with pdftotext -bbox and the written content: replaced
// text keeps its place, font, size and colour; a break starts a new line; the rest of a line
// keeps its gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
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
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace {

struct Word {
    std::string text;
    double xMin, yMin, xMax, yMax;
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
    std::vector<IPTextLine*> Lines(const std::string& content, bool reflow = true) {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(
            3,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
            "/Resources << /Font << /F1 5 0 R /F2 6 0 R /F3 8 0 R /F4 11 0 R /F5 7 0 R >> "
            ">> >>");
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
    static std::vector<Word> Words(const std::string& path) {
        std::string output;
        EXPECT_EQ(0, Testing::RunCommand("pdftotext -bbox " + path + " -", output)) << output;
        const std::regex word(
            "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
            "yMax=\"([-0-9.]+)\">([^<]*)</word>");
        std::vector<Word> words;
        for (std::sregex_iterator it(output.begin(), output.end(), word), end; it != end; ++it) {
            words.push_back(Word{(*it)[5].str(), std::stod((*it)[1].str()),
                                 std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                                 std::stod((*it)[4].str())});
        }
        return words;
    }
    static const Word* Find(const std::vector<Word>& words, const std::string& text) {
        for (const Word& w : words) {
            if (w.text == text) {
                return &w;
            }
        }
        ADD_FAILURE() << "no word " << text;
        return nullptr;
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

TEST_F(EditedPage, TextThatReplacesAllOfATextObjectIsWrittenInItsPlace) {
    // Typed over the old word, and put in as a fresh character after every read one was
    // deleted: the galley keeps its place in the content either way.
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh characters" : "typed");
        const std::vector<IPTextLine*> lines = Lines("BT /F1 12 Tf 72 700 Td (Potato) Tj ET");
        ASSERT_EQ(1u, lines.size());
        if (fresh) {
            ASSERT_EQ(0, ipTLDeleteRange(lines[0], 0, 6));
            PDF::MvtFont* font = lines[0]->replaced->font;
            for (std::int32_t k = 0; k < 6; ++k) {
                ASSERT_EQ(0, ipTLInsertObject(
                                 lines[0], k,
                                 ipPageNewChar(m_page, "Carrot"[k], nullptr, font, 12, 72, 700)));
            }
        } else {
            Replace(lines[0], 0, 6, "Carrot");
        }
        WriteBack();
        const std::vector<Word> before = Words(Before());
        const std::vector<Word> after = Words(After());
        ASSERT_EQ(1u, after.size());
        EXPECT_EQ("Carrot", after[0].text);
        EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
        EXPECT_NEAR(before[0].yMin, after[0].yMin, 0.05);
        EXPECT_NEAR(before[0].yMax, after[0].yMax, 0.05);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
}

TEST_F(EditedPage, AWordTypedAtALinesStartTakesThatLinesLook) {
    // A bold, red heading between two body lines of an embedded font: what is typed at its
    // start, over its first word or before it, is bold, red and of its size, not of the line
    // above.
    struct Case {
        std::int32_t deleted;  // characters of the heading deleted first
        const char* typed;
        const char* word;  // the word typed, as read back
    };
    const Case cases[] = {{3, "Small", "Small"}, {0, "New ", "New"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::vector<IPTextLine*> lines = Lines(
            "BT /F3 12 Tf 72 720 Td (Intro line) Tj /F2 18 Tf 1 0 0 rg 0 -30 Td "
            "(Big Heading) Tj /F3 12 Tf 0 g 0 -30 Td (Body text) Tj ET");
        ASSERT_EQ(3u, lines.size());
        if (c.deleted > 0) {
            Replace(lines[1], 0, c.deleted, c.typed);
        } else {
            Type(lines[1], 0, c.typed);
        }
        WriteBack();
        const std::vector<Word> after = Words(After());
        const Word* typed = Find(after, c.word);
        const Word* heading = Find(after, "Heading");
        ASSERT_TRUE(typed && heading);
        EXPECT_NEAR(heading->yMin, typed->yMin, 0.05);
        EXPECT_NEAR(heading->yMax - heading->yMin, typed->yMax - typed->yMin, 0.05);
        EXPECT_NEAR(72, typed->xMin, 0.05);
        // In the written content the word is shown in the bold font, in red.
        const std::string content = Content();
        const std::size_t shown = content.find(std::string("(") + c.typed);
        ASSERT_NE(std::string::npos, shown) << content;
        const std::string before = content.substr(0, shown);
        EXPECT_EQ("/F2", LastFont(before)) << content;
        EXPECT_NE(std::string::npos, before.rfind("1 0 0 rg")) << content;
        EXPECT_LT(before.rfind("0 g"), before.rfind("1 0 0 rg")) << content;
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
    }
}

class EditedPageBreak : public EditedPage, public ::testing::WithParamInterface<std::uint16_t> {};

TEST_P(EditedPageBreak, ABreakInALineStartsTheNextLineOneLeadingBelow) {
    // "new words" typed after a line break (or a paragraph end) in the middle of the first line:
    // they and the rest of that line go one leading down to the line's left edge, and the line
    // below moves down too.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F1 12 Tf 72 700 Td (Hello brave world) Tj 0 -14 Td (Second line) Tj ET");
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 6, GetParam(), nullptr, 0, nullptr, nullptr));
    Type(lines[0], 7, "new words ");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    std::string text;
    for (const Word& w : after) {
        text += w.text + " ";
    }
    EXPECT_EQ("Hello new words brave world Second line ", text);
    const Word* hello = Find(after, "Hello");
    const Word* added = Find(after, "new");
    const Word* brave = Find(after, "brave");
    const Word* second = Find(after, "Second");
    ASSERT_TRUE(hello && added && brave && second);
    EXPECT_NEAR(before[0].yMin, hello->yMin, 0.05);
    EXPECT_NEAR(hello->yMin + 14, added->yMin, 0.05);
    EXPECT_NEAR(72, added->xMin, 0.05);
    EXPECT_NEAR(added->yMin, brave->yMin, 0.05);
    EXPECT_NEAR(added->yMin + 14, second->yMin, 0.05);
    // Nothing overlaps: each word's box lies clear of every other.
    for (std::size_t i = 0; i < after.size(); ++i) {
        for (std::size_t k = i + 1; k < after.size(); ++k) {
            const Word& a = after[i];
            const Word& b = after[k];
            const bool apart = a.xMax <= b.xMin + 0.01 || b.xMax <= a.xMin + 0.01 ||
                               a.yMax <= b.yMin + 0.01 || b.yMax <= a.yMin + 0.01;
            EXPECT_TRUE(apart) << a.text << " and " << b.text;
        }
    }
    // A line added after the last one lies a leading below it too.
    IPTextLine* last = lines[0]->next->next;
    ASSERT_NE(nullptr, last);
    IPTextLine* added_line = ipTLAddLineAfter(last);
    ASSERT_NE(nullptr, added_line);
    EXPECT_EQ(added_line, last->next);
    EXPECT_NEAR(last->origin.y - 14, added_line->origin.y, 1e-3);
    EXPECT_NEAR(72, added_line->origin.x, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Markers, EditedPageBreak,
                         ::testing::Values(kIPMarkLineBreak, kIPMarkParagraphEnd),
                         [](const ::testing::TestParamInfo<std::uint16_t>& info) {
                             return info.param == kIPMarkLineBreak ? std::string("LineBreak")
                                                                   : std::string("ParagraphEnd");
                         });

TEST_F(EditedPage, ALetterTypedAfterOnlyMarkersTakesTheLookOfTheTextBefore) {
    // A line break and a paragraph end typed at the end of a bold, red heading that closes its
    // galley, then a letter right after that paragraph end: the line it goes on holds only the
    // engine's markers before it, and the letter is bold, red and of the heading's size, as one
    // typed before those markers is, not in the font of the galley's first line.
    const std::vector<IPTextLine*> lines = Lines(
        "BT /F1 12 Tf 72 720 Td (Intro line) Tj /F2 18 Tf 1 0 0 rg 0 -30 Td (Big Heading) Tj "
        "ET");
    ASSERT_EQ(2u, lines.size());
    ASSERT_EQ(0, ipTLInsertChar(lines[1], 11, kIPMarkLineBreak, nullptr, 0, nullptr, nullptr));
    ASSERT_EQ(0, ipTLInsertChar(lines[1], 12, kIPMarkParagraphEnd, nullptr, 0, nullptr, nullptr));
    IPTextLine* below = lines[1]->next;
    ASSERT_NE(nullptr, below);
    ASSERT_EQ(1, ipCharIsMarkerCode(below->chars[0], kIPMarkParagraphEnd));
    Type(below, 1, "X");
    WriteBack();
    const std::vector<Word> after = Words(After());
    const Word* heading = Find(after, "Heading");
    const Word* typed = Find(after, "X");
    ASSERT_TRUE(heading && typed);
    EXPECT_NEAR(heading->yMax - heading->yMin, typed->yMax - typed->yMin, 0.05);
    EXPECT_GT(typed->yMin, heading->yMax);
    EXPECT_NEAR(72, typed->xMin, 0.05);
    // In the written content the letter is shown in the bold font, in red.
    const std::string content = Content();
    const std::size_t shown = content.find("(X)");
    ASSERT_NE(std::string::npos, shown) << content;
    const std::string before = content.substr(0, shown);
    EXPECT_EQ("/F2", LastFont(before)) << content;
    const std::regex fill("\\n([^\\n]* (rg|g))\\n");
    std::string colour;
    for (std::sregex_iterator it(before.begin(), before.end(), fill), end; it != end; ++it) {
        colour = (*it)[1].str();
    }
    EXPECT_EQ("1 0 0 rg", colour) << content;
}

TEST_F(EditedPage, TheRestOfAnEditedRunMovesByTheChangeOfAdvanceOnly) {
    // A TJ array whose gaps are its own numbers, and a run of its own on the same baseline.
    const std::string content =
        "BT /F5 12 Tf 72 700 Td [(Dear) -300 (old) -300 (friend)] TJ 250 0 Td (Later) Tj ET";
    struct Case {
        const char* typed;  // in the place of "old"
        double shift;       // of "friend"
    };
    const Case cases[] = {{"new", 0}, {"older", 2 * kCourier12}, {"ol", -kCourier12}};
    for (const bool reflow : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.typed) + (reflow ? " reflowed" : ""));
            const std::vector<IPTextLine*> lines = Lines(content, reflow);
            ASSERT_EQ(1u, lines.size());
            Replace(lines[0], 4, 3, c.typed);
            WriteBack();
            const std::vector<Word> before = Words(Before());
            const std::vector<Word> after = Words(After());
            ASSERT_EQ(4u, after.size());
            EXPECT_EQ(c.typed, after[1].text);
            EXPECT_EQ("friend", after[2].text);
            for (std::size_t i = 0; i < 4; ++i) {
                EXPECT_NEAR(before[i].yMin, after[i].yMin, 0.05) << i;
            }
            // "Dear" and the typed word keep their places and the gap between them.
            EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
            EXPECT_NEAR(before[1].xMin, after[1].xMin, 0.05);
            // The rest of the TJ array moves by the change of width, with reflow; the later run
            // keeps its place.
            EXPECT_NEAR(before[2].xMin + (reflow ? c.shift : 0), after[2].xMin, 0.05);
            EXPECT_NEAR(before[3].xMin, after[3].xMin, 0.05);
            ipDocFree(m_doc);
            m_doc = ipDocCreate(nullptr);
            m_page = ipPageCreate(m_doc, 0);
        }
    }
}

TEST_F(EditedPage, AGlyphTheFontGivesNoWidthTakesNoneInTheEditedRun) {
    // "ABC DE" in a composite font whose widths give "B" none (a mark drawn over its neighbour),
    // and a letter the font lacks typed at its end, which goes out in a font of its own at the
    // place the engine gives it: right after "E", not one default width (1000) further on.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F4 12 Tf 72 700 Td <002400250026000300270028> Tj ET", false);
    ASSERT_EQ(1u, lines.size());
    Type(lines[0], 6, "Z");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    // A reader joins the letter to the word it follows; 12 points away it was a word of its own.
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("ABC", after[0].text);
    EXPECT_EQ("DEZ", after[1].text);
    EXPECT_NEAR(before[0].xMax, after[0].xMax, 0.05);
    EXPECT_NEAR(before[1].xMin, after[1].xMin, 0.05);
    std::string content = Content();
    EXPECT_NE(std::string::npos, content.find("12 0 0 12 109.224 700 Tm")) << content;
}

TEST_F(EditedPage, AReplacementOfTextOfTwoOperatorsKeepsTheGapAfterIt) {
    // "trou" shown by one operator and "blemak" by the TJ array that goes on with a gap to
    // "ers.": typed again in their place, they push "ers." back out by their width, gap kept.
    const std::vector<IPTextLine*> lines =
        Lines("BT /F5 12 Tf 72 700 Td (trou) Tj [(blemak) -500 (ers.)] TJ ET");
    ASSERT_EQ(1u, lines.size());
    Replace(lines[0], 0, 10, "troublemak");
    WriteBack();
    const std::vector<Word> before = Words(Before());
    const std::vector<Word> after = Words(After());
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ("troublemak", after[0].text);
    EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
    EXPECT_NEAR(before[1].xMin, after[1].xMin, 0.05);
}

}  // namespace
}  // namespace qel
