// Deleting ranges of a text line's characters on a page read from a small document made here:
// the range clipped to the line, the rest kept in place or closed up, and the page written back
// and read with qpdf and pdftotext.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/iptextedit.h"
#include "Morvat/mvd/iptextline.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/ipvisinjection.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Content/ContentRewrite.h"
#include "PDF/PDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Morvatmvd/EngineFixture.h"
#include "Tests/Support/GalleyLines.h"
#include "Tests/Support/OpenTestPdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {

class TextDeletion : public testing::EngineFixture {
protected:
    // Binds a one-page document with two lines of Times-Roman text and gives its galleys' lines.
    std::vector<IPTextLine*> Lines() {
        TestSupport::TestPdfBuilder pdf;
        pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf.AddObject(3,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
                      "/Resources << /Font << /F1 5 0 R >> >> >>");
        pdf.AddStream(4, "",
                      "BT /F1 12 Tf 1 0 0 1 20 100 Tm (The quick brown fox) Tj 1 0 0 1 20 80 Tm "
                      "(jumps over) Tj ET");
        pdf.AddObject(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >>");
        pdf.WriteXRefTable("/Root 1 0 R");
        m_library = new PDF::PDFDoc(TestSupport::OpenDoc(pdf.Bytes()));
        EXPECT_EQ(0, ipBindingCreate(m_doc, m_library));
        return TestSupport::GalleyLines(m_page);
    }

    static std::string Text(const IPTextLine* line) {
        std::string out;
        for (std::int32_t i = 0; i < line->count; ++i) {
            if (!ipCharIsMarker(line->chars[i])) {
                out += char(ipTLGetUnicode(const_cast<IPTextLine*>(line), i));
            }
        }
        return out;
    }

    PDF::PDFDoc* m_library = nullptr;
};

// Without reflow the characters after the range keep their places; the range is clipped to the
// line, and what lies outside it deletes nothing.
TEST_F(TextDeletion, RangesAreClippedAndTheRestKeepsItsPlace) {
    struct Case {
        std::int32_t index;
        std::int32_t count;
        const char* left;
    };
    const Case cases[] = {
        {10, 6, "The quick fox"},       {16, 99, "The quick brown "},
        {0, 4, "quick brown fox"},      {-1, 3, "The quick brown fox"},
        {19, 1, "The quick brown fox"}, {4, 0, "The quick brown fox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        ipDocFree(m_doc);
        m_doc = ipDocCreate(nullptr);
        m_page = ipPageCreate(m_doc, 0);
        const std::vector<IPTextLine*> lines = Lines();
        ASSERT_EQ(2u, lines.size());
        IPTextLine* line = lines[0];
        const std::vector<IPVisText*> before(line->chars, line->chars + line->count);
        ASSERT_EQ(0, ipTLDeleteRange(line, c.index, c.count));
        EXPECT_EQ(c.left, Text(line));
        EXPECT_EQ("jumps over", Text(lines[1]));
        const std::size_t gone = before.size() - std::size_t(line->count);
        for (std::int32_t i = 0; i < line->count; ++i) {
            // The same character objects, where they were.
            const std::size_t was = std::size_t(i) < std::size_t(c.index) ? i : i + gone;
            EXPECT_EQ(before[was], line->chars[i]);
            EXPECT_FLOAT_EQ(before[was]->vis.quad.p[0].x, line->chars[i]->vis.quad.p[0].x);
        }
        // The characters are out of the tree: the neighbours of the range follow each other.
        if (gone > 0 && c.index > 0 && c.index < line->count) {
            EXPECT_EQ(&line->chars[c.index]->vis, line->chars[c.index - 1]->vis.next);
        }
        EXPECT_EQ(gone > 0 ? 1 : 0, line->galley->galleyEdits > 0 ? 1 : 0);
    }
}

// With reflow the line closes up; written back, the page reads without the word, the rest as it
// was, and the engine's working objects stay out of the file.
TEST_F(TextDeletion, ADeletedWordIsGoneFromTheWrittenPage) {
    const std::vector<IPTextLine*> lines = Lines();
    ASSERT_EQ(2u, lines.size());
    m_doc->reflowOnInsert = 1;
    // Written as text, not as the editing view with its invisible marks: one run for each line.
    ipGlobalSetShowInvisibleText(0);
    IPTextLine* line = lines[0];
    ASSERT_EQ("The quick brown fox", Text(line));
    const float brown_x = line->chars[10]->matrix.e;
    ASSERT_EQ(0, ipTLDeleteRange(line, 10, 6));
    EXPECT_EQ("The quick fox", Text(line));
    EXPECT_FLOAT_EQ(brown_x, line->chars[10]->matrix.e);
    EXPECT_FLOAT_EQ(brown_x, line->chars[10]->vis.quad.p[0].x);
    EXPECT_GT(line->chars[11]->matrix.e, brown_x);

    ASSERT_EQ(0, ipPagePrepareInjection(m_page));
    PDF::RewritePageContent(m_library->GetPage(1), *m_page->injector);
    char path[] = "/tmp/morvatmvd-deletion-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    m_library->Save(UString(StringRef(path)), 0, nullptr);
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand(std::string("qpdf --check ") + path, output)) << output;
    std::string text;
    EXPECT_EQ(0, Testing::RunCommand(std::string("pdftotext ") + path + " -", text)) << text;
    EXPECT_NE(std::string::npos, text.find("The quick fox\njumps over")) << text;
    EXPECT_EQ(std::string::npos, text.find("brown")) << text;
    std::string objects;
    ASSERT_EQ(0, Testing::RunCommand(
                     std::string("qpdf --qdf --object-streams=disable ") + path + " -", objects));
    for (const char* mark : {"__MorvatScratch", "Anon Dicts", "TJ Array", "Annon Names"}) {
        EXPECT_EQ(std::string::npos, objects.find(mark)) << mark;
    }
    unlink(path);
}

}  // namespace
}  // namespace qel
