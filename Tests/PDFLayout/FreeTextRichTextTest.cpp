// Rich free text laid out by the layout engine end to end: a free text without appearance whose
// /RC has a bold span and two paragraphs is refreshed, saved into a temporary folder, checked
// by qpdf, flattened, its faces listed by pdffonts, and read back by
// pdftotext word by word; free text turned by a quarter turn in a box away from the page's
// origin keeps every word in its box.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Layout/FlowDocument/RC/RC2Flow.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/AnnotationTextLayout.h"
#include "PDF/Runtime/LibraryServices.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/SDFLinarDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/AnnotationTextLayoutScope.h"
#include "Tests/PDFLayout/FaceEnvironment.h"
#include "Tests/PDFLayout/StreamContent.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TempFolder.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace PDF {
namespace {

// A word of pdftotext's box listing: its text and its box, y down from the page's top.
struct Word {
    std::string m_text;
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;
};

std::vector<Word> ReadWords(const std::string& html) {
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
        "([^<]*)</word>");
    std::vector<Word> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        words.push_back({(*it)[5].str(), std::stod((*it)[1].str()), std::stod((*it)[2].str()),
                         std::stod((*it)[3].str()), std::stod((*it)[4].str())});
    }
    return words;
}

// The rows of a binary grey map (P5, 8 bits).
std::vector<std::string> ReadGrayRows(const std::string& pgm) {
    std::size_t at = 2;  // after "P5"
    std::size_t fields[3] = {0, 0, 0};
    for (std::size_t& field : fields) {
        at = pgm.find_first_of("0123456789", at);
        if (at == std::string::npos) {
            return {};
        }
        std::size_t used = 0;
        field = std::stoul(pgm.substr(at), &used);
        at += used;
    }
    const std::size_t width = fields[0];
    const std::size_t height = fields[1];
    ++at;  // the one white-space byte before the samples
    std::vector<std::string> rows;
    for (std::size_t y = 0; y < height && at + width <= pgm.size(); ++y, at += width) {
        rows.push_back(pgm.substr(at, width));
    }
    return rows;
}

TEST(FreeTextRichText, RichTextIsLaidOutInsideTheBoxWordByWord) {
    const ScopedAnnotationTextLayout layout;
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R] >>");
    pdf.AddObject(
        4,
        "<< /Type /Annot /Subtype /FreeText /Rect [40 60 200 240] /DA (/Helv 12 Tf 0 g) "
        "/DR << /Font << /Helv 5 0 R >> >> "
        "/Contents (Quarterly results rose sharply in March after the new plan\\rSecond "
        "paragraph here) "
        "/RC (<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>Quarterly "
        "<span style=\"font-weight:bold\">results</span> rose sharply in March after the new "
        "plan</p><p>Second paragraph here</p></body>) >>");
    pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());

    SDF::Obj* annot = doc->GetXRef().GetEntry(4);
    RefreshOptions options;
    Annot(annot).RefreshAppearance(options);
    ASSERT_NE(nullptr, annot->FindObjWithPath("AP/N"));
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("freetext-richtext.pdf");
    doc->Save(UString(StringRef(path)), 0, nullptr, "%PDF-1.7");

    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --check " + path, output)) << output;
    const std::string flat = folder.At("freetext-richtext-flat.pdf");
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("qpdf --flatten-annotations=all " + path + " " + flat, output))
        << output;
    // The bold span is set in a bold face of its own beside the regular face of the rest
    // (pdffonts over the flattened page, whose fonts are those of the appearance).
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("pdffonts " + flat, output)) << output;
    std::size_t bold = 0;
    std::size_t regular = 0;
    std::istringstream font_rows(output);
    std::string row;
    for (int line = 0; std::getline(font_rows, row); ++line) {
        if (line >= 2 && !row.empty()) {
            ++(row.substr(0, row.find(' ')).find("Bold") != std::string::npos ? bold : regular);
        }
    }
    EXPECT_EQ(1u, bold) << output;
    EXPECT_EQ(1u, regular) << output;
    const std::string listing = folder.At("freetext-richtext-words.html");
    output.clear();
    ASSERT_EQ(0, Testing::RunCommand("pdftotext -bbox " + flat + " " + listing, output)) << output;
    const std::vector<Word> words = ReadWords(TestSupport::ReadFile(listing));

    const std::vector<std::string> expected = {"Quarterly", "results",   "rose", "sharply", "in",
                                               "March",     "after",     "the",  "new",     "plan",
                                               "Second",    "paragraph", "here"};
    ASSERT_EQ(expected.size(), words.size());
    std::set<double> first_paragraph_lines;
    for (std::size_t i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].m_text);
        EXPECT_EQ(expected[i], words[i].m_text);
        // The /Rect, y down from the top of the 300-point page: 40 to 200 across, 60 to 240 down.
        // A word's box reaches up to the ascent of its face, which for the system's Helvetica
        // is 1.07 em, above its glyphs: the box from the baseline one em up lies inside, and
        // the glyphs' top is checked on the drawn page below.
        EXPECT_GE(words[i].m_x1, 40);
        EXPECT_LE(words[i].m_x2, 200);
        EXPECT_GE(words[i].m_y1, 60 - 0.07 * 12);
        EXPECT_LE(words[i].m_y2, 240);
        if (i < 10) {
            first_paragraph_lines.insert(words[i].m_y1);
        }
    }
    EXPECT_GE(first_paragraph_lines.size(), 2u);
    EXPECT_GT(words[10].m_y1, words[9].m_y1);

    // Drawn at 72 dpi (a pixel a point), nothing lies outside the /Rect, and text inside it.
    const std::string drawing = folder.At("freetext-richtext-drawn");
    output.clear();
    ASSERT_EQ(
        0, Testing::RunCommand("pdftoppm -r 72 -gray -singlefile " + flat + " " + drawing, output))
        << output;
    const std::vector<std::string> pixels = ReadGrayRows(TestSupport::ReadFile(drawing + ".pgm"));
    ASSERT_EQ(300u, pixels.size());
    std::size_t inked_inside = 0;
    for (std::size_t y = 0; y < pixels.size(); ++y) {
        ASSERT_EQ(400u, pixels[y].size());
        for (std::size_t x = 0; x < pixels[y].size(); ++x) {
            const auto value = static_cast<unsigned char>(pixels[y][x]);
            const bool inside = x >= 40 && x < 200 && y >= 60 && y < 240;
            if (!inside) {
                EXPECT_EQ(255, value) << x << ", " << y;
            } else if (x > 41 && x < 198 && y > 61 && y < 238 && value < 128) {
                ++inked_inside;
            }
        }
    }
    EXPECT_GT(inked_inside, 100u);
}

// A free text in a box away from the page's origin, turned 0, 90, 180 and 270 degrees: the
// appearance, whose text the first line's shift writes again, keeps every word inside the box
// (pdftotext on the flattened page), and no ink falls outside it (drawn at 72 dpi).
TEST(FreeTextRichText, TurnedTextAwayFromTheOriginStaysInsideItsBox) {
    const ScopedAnnotationTextLayout layout;
    const double x1 = 300;
    const double y1 = 400;
    const double x2 = 560;
    const double y2 = 520;
    const double page_height = 792;
    for (const int rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>");
        pdf.AddObject(4, "<< /Type /Annot /Subtype /FreeText /Rect [300 400 560 520] /Rotate " +
                             std::to_string(rotation) +
                             " /DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> "
                             "/Contents (Turned text stays in its box) >>");
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
        RefreshOptions options;
        Annot(doc->GetXRef().GetEntry(4)).RefreshAppearance(options);
        const TestSupport::TempFolder folder;
        const std::string name = folder.At("freetext-turned-" + std::to_string(rotation));
        const std::string path = name + ".pdf";
        doc->Save(UString(StringRef(path)), 0, nullptr, "%PDF-1.7");

        const std::string flat = name + "-flat.pdf";
        std::string output;
        ASSERT_EQ(
            0, Testing::RunCommand("qpdf --flatten-annotations=all " + path + " " + flat, output))
            << output;
        const std::string listing = name + "-words.html";
        output.clear();
        ASSERT_EQ(0, Testing::RunCommand("pdftotext -bbox " + flat + " " + listing, output))
            << output;
        const std::vector<Word> words = ReadWords(TestSupport::ReadFile(listing));
        std::string text;
        for (const Word& word : words) {
            SCOPED_TRACE(word.m_text);
            text += (text.empty() ? "" : " ") + word.m_text;
            // The box, y down from the page's top. A word's box reaches the ascent of the
            // system's Helvetica, 1.07 em above the baseline, where the glyphs end at the cap
            // height, 0.72 em: the box may pass the edge by the difference, the ink (checked on
            // the drawn page below) not at all.
            const double slack = (1.07 - 0.72) * 12;
            EXPECT_GE(word.m_x1, x1 - slack);
            EXPECT_LE(word.m_x2, x2 + slack);
            EXPECT_GE(word.m_y1, page_height - y2 - slack);
            EXPECT_LE(word.m_y2, page_height - y1 + slack);
        }
        EXPECT_EQ("Turned text stays in its box", text);

        const std::string drawing = name + "-drawn";
        output.clear();
        ASSERT_EQ(0, Testing::RunCommand("pdftoppm -r 72 -gray -singlefile " + flat + " " + drawing,
                                         output))
            << output;
        const std::vector<std::string> pixels =
            ReadGrayRows(TestSupport::ReadFile(drawing + ".pgm"));
        ASSERT_EQ(792u, pixels.size());
        std::size_t inked_outside = 0;
        std::size_t inked_inside = 0;
        for (std::size_t y = 0; y < pixels.size(); ++y) {
            ASSERT_EQ(612u, pixels[y].size());
            for (std::size_t x = 0; x < pixels[y].size(); ++x) {
                if (static_cast<unsigned char>(pixels[y][x]) == 255) {
                    continue;
                }
                const bool inside =
                    x >= x1 && x < x2 && y >= page_height - y2 && y < page_height - y1;
                ++(inside ? inked_inside : inked_outside);
            }
        }
        EXPECT_EQ(0u, inked_outside);
        EXPECT_GT(inked_inside, 100u);
    }
}

// A paragraph of rich text whose character data is mostly right-to-left, in chunks of several
// characters, is shown right to left: "shalom olam" ends at the box's right side, shalom right
// of olam.
TEST(FreeTextRichText, AHebrewParagraphStandsAtTheRightOfTheBox) {
    const ScopedAnnotationTextLayout layout;
    // The rich text as a UTF-16 text string, in hexadecimal.
    const std::u16string rich =
        u"<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\">"
        u"<p>\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd</p></body>";
    std::string hex = "FEFF";
    for (const char16_t unit : rich) {
        static const char digits[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) {
            hex += digits[(unit >> shift) & 0xF];
        }
    }
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R] >>");
    pdf.AddObject(4,
                  "<< /Type /Annot /Subtype /FreeText /Rect [40 60 300 240] /DA (/Helv 12 Tf 0 g) "
                  "/DR << /Font << /Helv 5 0 R >> >> /RC <" +
                      hex + "> >>");
    pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    SDF::Obj* annot = doc->GetXRef().GetEntry(4);
    RefreshOptions options;
    Annot(annot).RefreshAppearance(options);
    const TestSupport::TempFolder folder;
    const std::string path = folder.At("freetext-hebrew.pdf");
    const std::string flat = folder.At("freetext-hebrew-flat.pdf");
    const std::string listing = folder.At("freetext-hebrew-words.html");
    doc->Save(UString(StringRef(path)), 0, nullptr, "%PDF-1.7");
    std::string output;
    ASSERT_EQ(0, Testing::RunCommand("qpdf --flatten-annotations=all " + path + " " + flat, output))
        << output;
    ASSERT_EQ(0, Testing::RunCommand("pdftotext -bbox " + flat + " " + listing, output)) << output;
    const std::vector<Word> words = ReadWords(TestSupport::ReadFile(listing));
    ASSERT_EQ(2u, words.size()) << TestSupport::ReadFile(listing);
    const Word& olam = words[0].m_x1 < words[1].m_x1 ? words[0] : words[1];
    const Word& shalom = words[0].m_x1 < words[1].m_x1 ? words[1] : words[0];
    EXPECT_NE(std::string::npos, shalom.m_text.find("\u05e9")) << shalom.m_text;
    EXPECT_GT(olam.m_x1, 170) << olam.m_text;
    EXPECT_GT(shalom.m_x2, 280);
    EXPECT_LE(shalom.m_x2, 300);
}

// The slot's layout gives the height of the first line that has one: one line of 12-point text
// is higher than the size and lower than twice it; a flow without text gives -1 and no text.
TEST(FreeTextRichText, TheLayoutGivesTheFirstLineHeight) {
    LibraryServices services;
    InstallAnnotationTextLayout(services);
    ASSERT_NE(nullptr, services.m_layout_text_appearance);
    const RefCountedPtr<SDF::SDFDoc> doc = SDF::SDFDoc::CreateNew();
    struct Case {
        const char* text;
        bool laid_out;
    };
    for (const Case c : {Case{"One\rTwo", true}, Case{"", false}}) {
        SCOPED_TRACE(c.text);
        Layout::RichTextDefaults defaults;
        defaults.m_default_font_name = "Helvetica";
        const Layout::RC2Flow flow(StringRef(c.text), defaults);
        ElementWriter writer;
        writer.BeginNewStream(*doc, false);
        const double height = services.m_layout_text_appearance(*doc, flow, writer, 100, 50);
        SDF::Obj* stream = writer.End();
        ASSERT_NE(nullptr, stream);
        const std::string content = Decoded(stream);
        EXPECT_EQ(c.laid_out, content.find("BT") != std::string::npos) << content;
        if (c.laid_out) {
            EXPECT_GT(height, 12);
            EXPECT_LT(height, 24);
        } else {
            EXPECT_EQ(-1, height);
        }
    }
}

TEST(FreeTextRichText, VerticallyAlignedTextIsLaidOutAtItsPlaceInTheBox) {
    // Text aligned to the centre or the bottom lies in a floating box of its own: it is laid out
    // in the 100 by 50 point box, its baseline lower for the centre and lowest for the bottom.
    LibraryServices services;
    InstallAnnotationTextLayout(services);
    const RefCountedPtr<SDF::SDFDoc> doc = SDF::SDFDoc::CreateNew();
    std::vector<double> baselines;
    for (const char* alignment : {"top", "center", "bottom"}) {
        SCOPED_TRACE(alignment);
        Layout::RichTextDefaults defaults;
        defaults.m_default_font_name = "Helvetica";
        const Layout::RC2Flow flow(StringRef(std::string("<body style='text-valign: ") + alignment +
                                             "'><p>Hello there</p></body>"),
                                   defaults);
        ElementWriter writer;
        writer.BeginNewStream(*doc, false);
        EXPECT_GT(services.m_layout_text_appearance(*doc, flow, writer, 100, 50), 12);
        const std::string content = Decoded(writer.End());
        std::smatch matrix;
        ASSERT_TRUE(
            std::regex_search(content, matrix, std::regex("1 0 0 1 ([-0-9.]+) ([-0-9.]+) Tm")))
            << content;
        EXPECT_NEAR(0, std::stod(matrix[1]), 0.01);
        baselines.push_back(std::stod(matrix[2]));
    }
    ASSERT_EQ(3u, baselines.size());
    EXPECT_GT(baselines[0], baselines[1]);
    EXPECT_GT(baselines[1], baselines[2]);
    // Rich text ends with the empty paragraph its last p element opens, and an empty paragraph
    // takes one line: at the bottom, that line's descent rests on the box's bottom edge and the
    // text's baseline stands one line above it (12 pt Helvetica: about 14 pt a line).
    EXPECT_GT(baselines[2], 14);
    EXPECT_LT(baselines[2], 22);
}

// The faces that a free text of the rich text draws in, as pdffonts lists the flattened page: for
// each, "B" when it is bold, "I" when it is italic (or oblique), "R" when neither.
std::multiset<std::string> RichTextFaces(const std::string& rich_text) {
    TestSupport::TempFolder folder;
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.AddObject(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R] >>");
    pdf.AddObject(4,
                  "<< /Type /Annot /Subtype /FreeText /Rect [40 60 360 240] "
                  "/DA (/Helv 12 Tf 0 g) /DR << /Font << /Helv 5 0 R >> >> "
                  "/RC (<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\"><p>" +
                      rich_text + "</p></body>) >>");
    pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    const RefCountedPtr<SDF::SDFDoc> doc = TestSupport::OpenDoc(pdf.Bytes());
    SDF::Obj* annot = doc->GetXRef().GetEntry(4);
    RefreshOptions options;
    Annot(annot).RefreshAppearance(options);
    const std::string path = folder.Path() + "/rich.pdf";
    const std::string flat = folder.Path() + "/flat.pdf";
    doc->Save(UString(StringRef(path)), 0, nullptr, "%PDF-1.7");
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --flatten-annotations=all " + path + " " + flat, output))
        << output;
    output.clear();
    EXPECT_EQ(0, Testing::RunCommand("pdffonts " + flat, output)) << output;
    std::multiset<std::string> faces;
    std::istringstream rows(output);
    std::string row;
    for (int line = 0; std::getline(rows, row); ++line) {
        if (line < 2 || row.empty()) {
            continue;
        }
        const std::string name = row.substr(0, row.find(' '));
        std::string face;
        face += name.find("Bold") != std::string::npos ? "B" : "";
        face +=
            name.find("Italic") != std::string::npos || name.find("Oblique") != std::string::npos
                ? "I"
                : "";
        faces.insert(face.empty() ? "R" : face);
    }
    return faces;
}

// The b and i elements set bold and italic for what they hold, nested in each other and in spans,
// and the style declarations of a span within them come after them.
TEST(FreeTextRichText, BoldAndItalicElementsSetTheFace) {
    const ScopedAnnotationTextLayout layout;
    struct Case {
        const char* m_rich_text;
        std::multiset<std::string> m_faces;
    };
    const Case cases[] = {
        {"<b>keep</b>", {"B"}},
        {"<i>keep</i>", {"I"}},
        {"<b><i>keep</i></b>", {"BI"}},
        {"<b>one</b> two", {"B", "R"}},
        {"<b>one <i>two</i> three</b>", {"B", "BI"}},
        {"<b>one <span style=\"color:#ff0000\">two</span> three</b>", {"B"}},
        {"<b><span style=\"font-weight:normal\">keep</span></b>", {"R"}},
        {"<span style=\"font-weight:bold\">keep</span>", {"B"}},
        {"<span style=\"font-style:italic\"><b>keep</b></span>", {"BI"}},
        {"keep", {"R"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.m_faces, RichTextFaces(c.m_rich_text)) << c.m_rich_text;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
