// A flow document laid out by the paginator onto the PDF output and saved: the whole road from
// paragraphs to a checked PDF file, read back with qpdf and pdftotext.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Common/StringRef.h"
#include "Common/UString.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFixedContentElement.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/Layout/LayoutTextAppearance.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Create.h"
#include "PDF/Rect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/PDFLayout/FaceEnvironment.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"
#include "Tests/PDFLayout/StreamContent.h"
#include "Tests/PDFLayout/TextBoxes.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

TEST_F(FlowDocumentToPDFTest, ParagraphsWrapIntoLinesOfAValidPDFWithTheirWordsInOrder) {
    const std::string first =
        "The quick brown fox jumps over the lazy dog while the patient reader follows every "
        "word across the narrow page.";
    const std::string second = "Short second paragraph.";
    const std::string third =
        "A third paragraph closes the page with enough words to wrap onto a further line of "
        "its own.";
    Paragraph(first);
    Paragraph(second);
    Paragraph(third);
    EXPECT_EQ(1, Paginate());
    EXPECT_EQ(1, m_doc.CountPages());

    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<std::string> expected = Words(first);
    for (const std::string& more : {second, third}) {
        const std::vector<std::string> words = Words(more);
        expected.insert(expected.end(), words.begin(), words.end());
    }
    EXPECT_EQ(expected, Words(extracted.m_text)) << extracted.m_text;
    // 228 points of line hold about 35 characters at 12 points: the long paragraphs wrap.
    const std::vector<std::string> lines = Lines(extracted.m_text);
    EXPECT_GE(lines.size(), 7u) << extracted.m_text;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 50u) << line;
    }
    // Every line starts at the left margin, and the lines follow one another at the line
    // height of DejaVu Sans at 12 points ((1901 + 483) / 2048 em).
    ASSERT_EQ(lines.size(), extracted.m_lines.size());
    for (std::size_t i = 0; i < extracted.m_lines.size(); ++i) {
        EXPECT_NEAR(36, extracted.m_lines[i].first, 0.01) << "line " << i;
        if (i > 0) {
            EXPECT_NEAR(13.97, extracted.m_lines[i].second - extracted.m_lines[i - 1].second, 0.02)
                << "line " << i;
        }
    }
}

// A paginator that the stream makes asks the default font providers; one made by the document
// alone finds only the document's own and the built-in fonts, which is reported once per process.
TEST_F(FlowDocumentToPDFTest, APaginatorWithoutTheDefaultFontProvidersIsReportedOnce) {
    Paragraph("Fonts");
    TestSupport::WarningRecorder warnings;
    {
        PDFDoc doc;
        FlowToPDFStream stream(&doc, nullptr, 0, false);
        stream.AttachDocumentWriter();
        Layout::LayoutRunContext run;
        const Layout::PaginationHandle pagination =
            stream.CreatePagination(m_document, m_document.GetPaginationDescription(), run);
        ASSERT_TRUE(pagination);
        while (pagination->PaginateNextPage()) {
        }
        pagination->Finish();
        EXPECT_EQ(1, doc.CountPages());
        EXPECT_TRUE(warnings.Get().empty());
    }
    EXPECT_EQ(1, Paginate());
    ASSERT_EQ(1u, warnings.Get().size());
    EXPECT_TRUE(warnings.Has("A flow document is laid out without the default font providers",
                             "FlowToPDFStream::CreatePagination"));
    PDFDoc again;
    FlowToPDFStream stream(&again, nullptr, 0, false);
    stream.AttachDocumentWriter();
    Layout::LayoutRunContext run;
    const Layout::PaginationHandle pagination =
        static_cast<Layout::iFlowDocument&>(m_document)
            .CreatePagination(m_document.GetPaginationDescription(), stream, run);
    pagination->PaginateNextPage();
    pagination->Finish();
    EXPECT_EQ(1u, warnings.Get().size());
}

TEST_F(FlowDocumentToPDFTest, TextLongerThanAPageGoesOnOnTheNextPage) {
    // 40 sentences of a line each, more than the 23 lines of a page.
    std::vector<std::string> expected;
    for (int i = 1; i <= 40; ++i) {
        const std::string sentence = "Sentence " + std::to_string(i) + " has a few words in it.";
        Paragraph(sentence);
        const std::vector<std::string> words = Words(sentence);
        expected.insert(expected.end(), words.begin(), words.end());
    }
    EXPECT_EQ(2, Paginate());
    EXPECT_EQ(2, m_doc.CountPages());
    const ExtractedText extracted = SaveCheckAndExtract();
    EXPECT_EQ(expected, Words(extracted.m_text)) << extracted.m_text;
    // pdftotext ends each page with a form feed: the second page holds text.
    const std::size_t feed = extracted.m_text.find('\f');
    ASSERT_NE(std::string::npos, feed);
    EXPECT_FALSE(Words(extracted.m_text.substr(feed + 1)).empty()) << extracted.m_text;
    // Both pages start their text at the top margin.
    ASSERT_FALSE(extracted.m_lines.empty());
    EXPECT_NEAR(36, extracted.m_lines.front().second, 0.5);
}

// Markup of a hostile shape, small enough to stay quick here and beyond the sizes where the
// layout takes a shortcut or a bound (bench/LayoutInputShapes runs them at full size), with the
// words pdftotext must read; none for one long word broken over lines.
struct HostileShape {
    const char* m_name;
    std::string m_markup;
    std::vector<std::string> m_words;
    // The target of the link that holds all the text, when one does.
    std::string m_link;
};

// The links of each page of the saved PDF to `target`, counted by mutool's scripting.
std::vector<int> LinksPerPage(PDFDoc& doc, const std::string& target) {
    const std::string base =
        (std::filesystem::temp_directory_path() / ("hostile-links-" + std::to_string(getpid())))
            .string();
    const std::string pdf = base + ".pdf";
    const std::string script = base + ".js";
    doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0, nullptr);
    TestSupport::WriteFile(script,
                           "var doc = new Document(scriptArgs[0]);\n"
                           "for (var i = 0; i < doc.countPages(); ++i) {\n"
                           "  var links = doc.loadPage(i).getLinks(), n = 0;\n"
                           "  for (var k = 0; k < links.length; ++k)\n"
                           "    if (links[k].uri == scriptArgs[1]) ++n;\n"
                           "  print(n);\n"
                           "}\n");
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("mutool run " + script + " " + pdf + " " + target, output))
        << output;
    std::filesystem::remove(pdf);
    std::filesystem::remove(script);
    std::vector<int> counts;
    std::istringstream in(output);
    for (int count = 0; in >> count;) {
        counts.push_back(count);
    }
    return counts;
}

std::string LongWord() {
    std::string word;
    for (int i = 0; i < 400; ++i) {
        word += "abcdefghij";
    }
    return word;
}

std::vector<HostileShape> HostileShapes() {
    HostileShape breaks{"ManyLineBreaks", "<p>", {}, ""};
    HostileShape linked{
        "ManyLineBreaksInALink", "<p><a href='https://example.com/'>", {}, "https://example.com/"};
    HostileShape empty_lines{"LineBreaksWithoutText", "<p>first", {"first", "last"}, ""};
    // Each line ends in a character the text's face lacks, so that the text is split by the
    // faces that cover it too.
    HostileShape uncovered{"LineBreaksAfterCharactersTheFaceLacks", "<p>", {}, ""};
    HostileShape lists{"DeeplyNestedLists", "", {}, ""};
    HostileShape past{"ListsNestedPastTheBound", "", {"deep"}, ""};
    std::string open_bold;
    std::string close_bold;
    for (int i = 0; i < 300; ++i) {
        breaks.m_markup += "w" + std::to_string(i) + "<br>";
        breaks.m_words.push_back("w" + std::to_string(i));
        linked.m_markup += "k" + std::to_string(i) + "<br>";
        linked.m_words.push_back("k" + std::to_string(i));
        empty_lines.m_markup += "<br>";
        uncovered.m_markup += "u" + std::to_string(i) + " \u4e2d<br>";
        uncovered.m_words.push_back("u" + std::to_string(i));
        lists.m_markup += "<ul><li>item" + std::to_string(i);
        lists.m_words.push_back("item" + std::to_string(i));
    }
    breaks.m_markup += "</p>";
    linked.m_markup += "</a></p>";
    empty_lines.m_markup += "last</p>";
    uncovered.m_markup += "</p>";
    for (int i = 0; i < 300; ++i) {
        lists.m_markup += "</li></ul>";
    }
    std::string open_lists;
    std::string close_lists;
    for (int i = 0; i < 1005; ++i) {
        open_lists += "<ul>";
        close_lists += "</ul>";
    }
    past.m_markup = open_lists + "<li>deep</li>" + close_lists;
    for (int i = 0; i < 5000; ++i) {
        open_bold += "<b>";
        close_bold += "</b>";
    }
    return {
        {"OneLongWord", "<p>" + LongWord() + "</p>", {}, ""},
        breaks,
        linked,
        empty_lines,
        uncovered,
        lists,
        past,
        {"BoldNestedPastTheBound", "<p>" + open_bold + "deep" + close_bold + "</p>", {"deep"}, ""}};
}

class HostileMarkupToPDFTest : public FlowDocumentToPDFTest,
                               public ::testing::WithParamInterface<HostileShape> {};

TEST_P(HostileMarkupToPDFTest, EndsWithEveryWordOnceInOrderOnThePage) {
    const HostileShape& shape = GetParam();
    m_document.GetPaginationDescription().DefaultSectionDescription().SetPageSize(612, 792);
    Markup(shape.m_markup, 1);
    const int pages = Paginate();
    EXPECT_LE(1, pages);
    const ExtractedText extracted = SaveCheckAndExtract();
    if (!shape.m_link.empty()) {
        // The lines of every page keep the link, those made late in the paragraph too.
        const std::vector<int> links = LinksPerPage(m_doc, shape.m_link);
        ASSERT_EQ(static_cast<std::size_t>(pages), links.size());
        for (std::size_t page = 0; page < links.size(); ++page) {
            EXPECT_LT(0, links[page]) << "page " << page + 1;
        }
    }
    const std::vector<std::string> words = Words(extracted.m_text);
    if (shape.m_words.empty()) {
        // The word is broken over lines, each piece a word of pdftotext's.
        std::string joined;
        for (const std::string& piece : words) {
            joined += piece;
        }
        EXPECT_EQ(LongWord(), joined);
    } else {
        // The labels of list items are words of one character each; the items' own words
        // follow them in order.
        std::vector<std::string> text_words;
        std::copy_if(
            words.begin(), words.end(), std::back_inserter(text_words),
            [](const std::string& read) { return UString(StringRef(read)).GetLength() > 1; });
        EXPECT_EQ(shape.m_words, text_words);
    }
    for (const Word& placed : extracted.m_words) {
        EXPECT_GE(placed.m_left, 0) << placed.m_text;
        EXPECT_LE(placed.m_right, 612) << placed.m_text;
        EXPECT_GE(placed.m_top, 0) << placed.m_text;
        EXPECT_LE(placed.m_bottom, 792) << placed.m_text;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileMarkupToPDFTest, ::testing::ValuesIn(HostileShapes()),
                         [](const ::testing::TestParamInfo<HostileShape>& info) {
                             return std::string(info.param.m_name);
                         });

TEST_F(FlowDocumentToPDFTest, EveryPageShowsItsHeaderAboveTheBodyAtTheMargins) {
    AddRunningHead();
    std::vector<std::string> expected;
    for (int i = 1; i <= 40; ++i) {
        const std::string line = "Line " + std::to_string(i) + " of the body.";
        Paragraph(line);
        expected.push_back(line);
    }
    ASSERT_EQ(2, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<std::string> body_lines;
    std::size_t heads = 0;
    for (const std::string& line : Lines(extracted.m_text)) {
        if (line.find("Running head") != std::string::npos) {
            ++heads;
        } else {
            body_lines.push_back(line);
        }
    }
    EXPECT_EQ(2u, heads) << extracted.m_text;
    EXPECT_EQ(expected, body_lines) << extracted.m_text;
    // The header at its margin, the body from the top margin; every line at the left margin.
    std::vector<double> tops;
    for (const auto& [left, top] : extracted.m_lines) {
        EXPECT_NEAR(36, left, 0.01) << top;
        tops.push_back(top);
    }
    ASSERT_GE(tops.size(), 2u);
    EXPECT_NEAR(12, tops[0], 0.5);
    EXPECT_NEAR(36, tops[1], 0.5);
}

TEST_F(FlowDocumentToPDFTest, EachPagesHeaderAndFooterSitUnderTheirOwnElements) {
    AddRunningHead();
    m_document.GetPaginationDescription().DefaultSectionDescription().SetFooterMargin(12);
    for (const std::int32_t page : {1, 2, 3}) {
        Paragraph(*m_document.GetCurrentSection().GetOrAddHeaderFooter(2, page), "Running foot");
    }
    for (int i = 1; i <= 40; ++i) {
        Paragraph("Line " + std::to_string(i) + " of the body.");
    }
    ASSERT_EQ(2, Paginate());
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("flow-headers-" + std::to_string(getpid()) + ".pdf"))
                                .string();
    m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
               nullptr);
    // qpdf reads the structure tree: for each "Header" and "Footer" element below "Document",
    // its type, the number of its page and the types of its kids.
    const std::string script =
        "import json,sys\n"
        "d=json.load(sys.stdin); o=d['qpdf'][1]; pages=[p['object'] for p in d['pages']]\n"
        "v=lambda r: o['obj:'+r]['value']\n"
        "doc=[x['value'] for x in o.values() if isinstance(x.get('value'),dict)"
        " and x['value'].get('/S')=='/Document'][0]\n"
        "print(' '.join(v(k)['/S'][1:]+str(pages.index(v(k)['/Pg'])+1)+':'+','.join(v(c)['/S']"
        " for c in v(k)['/K']) for k in doc['/K'] if v(k).get('/S') in ('/Header','/Footer')))\n";
    const std::string py = pdf + ".py";
    std::ofstream(py) << script;
    std::string areas;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --json --json-key=pages --json-key=qpdf " + pdf +
                                         " | " FONTTOOLS_PYTHON " " + py,
                                     areas))
        << areas;
    std::filesystem::remove(pdf);
    std::filesystem::remove(py);
    // One element of each a page, holding that page's paragraph, in the page's order.
    EXPECT_EQ("Header1:/P Footer1:/P Header2:/P Footer2:/P\n", areas);
    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<int> area_pages;
    for (const Word& word : extracted.m_words) {
        if (word.m_text == "Running") {
            area_pages.push_back(word.m_page);
        }
    }
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2}), area_pages) << extracted.m_text;
}

TEST_F(FlowDocumentToPDFTest, APageBreakBeforeAParagraphStartsOneNewPage) {
    // Twice a page break before a paragraph, once with a header on every page: each break
    // turns one page, and the paragraph stands at the top of the new page's body.
    AddRunningHead();
    std::vector<std::string> expected;
    for (int i = 1; i <= 9; ++i) {
        const std::string line = "Line " + std::to_string(i) + " of the body.";
        Paragraph(line)->GetStyle().SetPageBreakBefore(i == 4 || i == 7);
        expected.push_back(line);
    }
    ASSERT_EQ(3, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<std::string> body_lines;
    for (const std::string& line : Lines(extracted.m_text)) {
        if (line.find("Running head") == std::string::npos) {
            body_lines.push_back(line);
        }
    }
    EXPECT_EQ(expected, body_lines) << extracted.m_text;
    // Each page's first body word is the first word of lines 1, 4 and 7, at the top margin.
    const std::string firsts[] = {"1", "4", "7"};
    for (const int page : {1, 2, 3}) {
        std::vector<Word> words;
        for (const Word& word : extracted.m_words) {
            if (word.m_page == page && word.m_text != "Running" && word.m_text != "head") {
                words.push_back(word);
            }
        }
        ASSERT_GE(words.size(), 2u) << "page " << page << "\n" << extracted.m_text;
        EXPECT_EQ(firsts[page - 1], words[1].m_text) << "page " << page;
        EXPECT_NEAR(36, words[0].m_top, 0.5) << "page " << page;
    }
}

TEST_F(FlowDocumentToPDFTest, ATableRunsOverPagesRowUnderRowWithItsHeaderRowOnEveryPage) {
    // 30 rows of three 70-point columns under a repeated header row; the cell of row 12 in
    // the middle column holds text longer than a page's body, which splits onto the next one.
    const std::string long_text =
        "Every word of this long cell goes on below the last one across the page break while "
        "the other cells of its row stay short and the rows after it follow the cell's end.";
    std::string long_cell;
    for (int i = 0; i < 4; ++i) {
        long_cell += (i == 0 ? "" : " ") + long_text;
    }
    Layout::SimpleTable& table =
        *m_document.GetCurrentSection().Create<Layout::SimpleTable>(Layout::ChildPosition::AtEnd());
    for (int r = 0; r <= 30; ++r) {
        Layout::SimpleTableRow* row = table.AddRow(Layout::ChildPosition::AtEnd());
        for (int c = 0; c < 3; ++c) {
            const std::string name = r == 0 ? "Head" + std::to_string(c)
                                            : "R" + std::to_string(r) + "C" + std::to_string(c);
            Paragraph(*row->AddCell(Layout::WidthValue{2, 70}),
                      r == 12 && c == 1 ? name + " " + long_cell : name);
        }
        if (r == 0) {
            row->SetRowFlag(Layout::eRowIsRepeatedHeader);
        }
    }
    for (std::uint32_t c = 0; c < 3; ++c) {
        table.SetColumnWidth(c, Layout::WidthValue{2, 70});
    }
    const int pages = Paginate();
    ASSERT_GE(pages, 3);
    const ExtractedText extracted = SaveCheckAndExtract();

    // Nothing is lost or repeated but the header row, and nothing runs past the body's bottom.
    std::size_t long_words = 0;
    std::vector<int> header_pages;
    for (const Word& word : extracted.m_words) {
        EXPECT_LE(word.m_bottom, 400 - 36 + 0.5) << word.m_text << " on page " << word.m_page;
        if (word.m_text == "Head1") {
            header_pages.push_back(word.m_page);
        } else if (word.m_text.rfind("R", 0) != 0 && word.m_text.rfind("Head", 0) != 0) {
            ++long_words;
        }
    }
    EXPECT_EQ(4 * Words(long_text).size(), long_words) << extracted.m_text;
    std::vector<int> every_page;
    for (int page = 1; page <= pages; ++page) {
        every_page.push_back(page);
    }
    EXPECT_EQ(every_page, header_pages);

    // Row under row: a row's three cells share one line, below the row before it on the same
    // page, and the header row opens every page at the top margin.
    const auto find = [&extracted](const std::string& text) -> const Word* {
        for (const Word& word : extracted.m_words) {
            if (word.m_text == text) {
                return &word;
            }
        }
        return nullptr;
    };
    const Word* above = find("Head0");
    ASSERT_NE(nullptr, above);
    EXPECT_NEAR(36, above->m_top, 0.5);
    for (int r = 1; r <= 30; ++r) {
        const std::string name = "R" + std::to_string(r) + "C";
        const Word* first = find(name + "0");
        ASSERT_NE(nullptr, first) << name;
        for (const char* c : {"1", "2"}) {
            const Word* other = find(name + c);
            ASSERT_NE(nullptr, other) << name << c;
            EXPECT_EQ(first->m_page, other->m_page) << name << c;
            EXPECT_NEAR(first->m_top, other->m_top, 0.01) << name << c;
        }
        if (first->m_page == above->m_page) {
            EXPECT_GT(first->m_top, above->m_top + 5) << name;
        }
        above = first;
    }
    for (const Word& word : extracted.m_words) {
        if (word.m_text == "Head0") {
            EXPECT_NEAR(36, word.m_top, 0.5) << "page " << word.m_page;
        }
    }
}

TEST_F(FlowDocumentToPDFTest, ATableOfFixedColumnsWiderThanTheBodyIsScaledIntoIt) {
    // Five columns of 150 points on a body of 468: the table is scaled to the body, every cell's
    // word stands inside it, in its column, and the run reports the scaling.
    Layout::iSectionDescription& section =
        m_document.GetPaginationDescription().DefaultSectionDescription();
    section.SetPageSize(612, 792);
    section.SetMargins(72, 72, 72, 72);
    Layout::SimpleTable& table =
        *m_document.GetCurrentSection().Create<Layout::SimpleTable>(Layout::ChildPosition::AtEnd());
    for (int r = 0; r < 3; ++r) {
        Layout::SimpleTableRow* row = table.AddRow(Layout::ChildPosition::AtEnd());
        for (int c = 0; c < 5; ++c) {
            Paragraph(*row->AddCell(Layout::WidthValue{2, 150}),
                      "R" + std::to_string(r) + "C" + std::to_string(c));
        }
    }
    for (std::uint32_t c = 0; c < 5; ++c) {
        table.SetColumnWidth(c, Layout::WidthValue{2, 150});
    }
    EXPECT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 5; ++c) {
            const Word word =
                OnlyWord(extracted, "R" + std::to_string(r) + "C" + std::to_string(c));
            EXPECT_GE(word.m_left, 72 + 93.6 * c - 0.5) << word.m_text;
            EXPECT_LE(word.m_right, 72 + 93.6 * (c + 1) + 0.5) << word.m_text;
        }
    }
    for (const Word& word : extracted.m_words) {
        EXPECT_LE(word.m_right, 540 + 0.5) << word.m_text;
    }
    EXPECT_NE(std::string::npos,
              m_run.GetRunInfoSink().GetRunInfo().find("its columns are scaled to fit"));
}

TEST_F(FlowDocumentToPDFTest, AJustifiedParagraphFillsItsLinesToTheMarginButTheLast) {
    // The same text left-aligned and justified: the lines break alike, every justified line but
    // the last ends at the right margin with its spaces widened alike, and the last line keeps
    // the spacing of the left-aligned one.
    const std::string text =
        "The quick brown fox jumps over the lazy dog and keeps on running through the fields of "
        "golden wheat until the sun goes down behind the hills. Last line here.";
    Paragraph(text);
    Paragraph(text)->GetStyle().SetJustification(4);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::size_t count = Words(text).size();
    ASSERT_EQ(2 * count, extracted.m_words.size()) << extracted.m_text;
    const std::vector<Word> left(extracted.m_words.begin(), extracted.m_words.begin() + count);
    const std::vector<Word> justified(extracted.m_words.begin() + count, extracted.m_words.end());
    const std::vector<std::vector<Word>> plain = ByLine(left);
    const std::vector<std::vector<Word>> stretched = ByLine(justified);
    ASSERT_EQ(plain.size(), stretched.size()) << extracted.m_text;
    ASSERT_GE(stretched.size(), 4u) << extracted.m_text;
    for (std::size_t i = 0; i < stretched.size(); ++i) {
        const std::vector<Word>& line = stretched[i];
        ASSERT_EQ(plain[i].size(), line.size()) << "line " << i << "\n" << extracted.m_text;
        for (std::size_t w = 0; w < line.size(); ++w) {
            EXPECT_EQ(plain[i][w].m_text, line[w].m_text) << "line " << i;
        }
        EXPECT_NEAR(36, line.front().m_left, 0.01) << "line " << i;
        const bool last = i + 1 == stretched.size();
        if (last) {
            EXPECT_NEAR(plain[i].back().m_right, line.back().m_right, 0.01);
            continue;
        }
        EXPECT_NEAR(300 - 36, line.back().m_right, 0.05) << "line " << i;
        for (std::size_t w = 1; w + 1 < line.size(); ++w) {
            EXPECT_NEAR(line[1].m_left - line[0].m_right, line[w + 1].m_left - line[w].m_right, 0.1)
                << "line " << i << " word " << w;
        }
        EXPECT_GT(line[1].m_left - line[0].m_right, plain[i][1].m_left - plain[i][0].m_right)
            << "line " << i;
    }
}

TEST_F(FlowDocumentToPDFTest, TextWrapsBesideAFloatThatIsDrawnOnce) {
    // An 80 by 60 point box floats at the top left of the body, holding a word of its own; the
    // paragraph after it starts its lines right of the box until they pass its bottom.
    Layout::SimpleFloatingBox* aside = Layout::SimpleFloatingBox::Create(
        m_document.GetCurrentSection(), Layout::ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(2);
    aside->SetVerticalRange(2);
    aside->SetHorizontalAlignment(1);
    aside->SetVerticalAlignment(1);
    Layout::SimpleBox* box = aside->AddBox(Layout::ChildPosition::AtEnd());
    box->SetWidth(80);
    box->SetHeight(60);
    box->SetBackgroundColor(0xFFFFCC00);
    Paragraph(*box, "Aside");
    const std::string text =
        "The lines of this paragraph wrap beside the floating box while they stand next to it "
        "and then go on at the full width of the page below it with every word kept in order.";
    Paragraph(text);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract(72);

    const Word word = OnlyWord(extracted, "Aside");
    EXPECT_NEAR(36, word.m_left, 0.5);
    EXPECT_NEAR(36, word.m_top, 0.5);
    std::vector<std::string> body;
    bool beside = false;
    bool below = false;
    for (const Word& w : extracted.m_words) {
        if (w.m_text == "Aside") {
            continue;
        }
        body.push_back(w.m_text);
        EXPECT_LE(w.m_right, 300 - 36 + 0.5) << w.m_text;
        if (w.m_top < 36 + 60) {
            EXPECT_GE(w.m_left, 36 + 80 - 0.5) << w.m_text << " stands over the float";
            beside = true;
        } else if (w.m_left < 36 + 80) {
            below = true;
        }
    }
    EXPECT_EQ(Words(text), body) << extracted.m_text;
    EXPECT_TRUE(beside) << extracted.m_text;
    EXPECT_TRUE(below) << extracted.m_text;
    // The box's background fills its corner of the page, below the word it holds.
    const unsigned char* rgb = extracted.m_render.At(40, 36 + 50);
    EXPECT_GT(rgb[0], 224);
    EXPECT_GT(rgb[1], 176);
    EXPECT_LT(rgb[2], 48);
}

TEST_F(FlowDocumentToPDFTest, APageSpanningFloatTallerThanItsAreaGoesOnOnTheNextPages) {
    // A floating box spanning pages at the top left of the body holds 50 lines, more than twice
    // what the body area's height holds, beside 30 lines of body: the float's lines that do not
    // fit go on at the top of the next pages, and every line of the float and of the body
    // stands once, in order.
    Layout::SimpleFloatingBox* aside = Layout::SimpleFloatingBox::Create(
        m_document.GetCurrentSection(), Layout::ChildPosition::AtEnd());
    aside->SetSpaceFillingMode(2);
    aside->SetHorizontalRange(2);
    aside->SetVerticalRange(2);
    aside->SetHorizontalAlignment(1);
    aside->SetVerticalAlignment(1);
    aside->SetIsPageSpanning(true);
    Layout::SimpleGroup* lines = aside->AddGroup(Layout::ChildPosition::AtEnd());
    for (int i = 1; i <= 50; ++i) {
        Paragraph(*lines, "Float" + std::to_string(i));
    }
    for (int i = 1; i <= 30; ++i) {
        Paragraph("Body" + std::to_string(i));
    }
    const int pages = Paginate();
    EXPECT_EQ(3, pages);
    const ExtractedText extracted = SaveCheckAndExtract();
    for (const char* prefix : {"Float", "Body"}) {
        std::vector<Word> found;
        for (const Word& word : extracted.m_words) {
            if (word.m_text.rfind(prefix, 0) == 0) {
                found.push_back(word);
            }
        }
        ASSERT_EQ(std::string(prefix) == "Float" ? 50u : 30u, found.size()) << extracted.m_text;
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(prefix + std::to_string(k + 1), found[k].m_text);
            EXPECT_LE(found[k].m_bottom, 400 - 36 + 0.5) << found[k].m_text;
            if (k > 0 && found[k].m_page == found[k - 1].m_page) {
                EXPECT_GT(found[k].m_top, found[k - 1].m_top) << found[k].m_text;
            } else if (k > 0) {
                EXPECT_EQ(found[k - 1].m_page + 1, found[k].m_page) << found[k].m_text;
                EXPECT_NEAR(36, found[k].m_top, 0.5) << found[k].m_text;
            }
        }
        EXPECT_EQ(std::string(prefix) == "Float" ? 3 : 2, found.back().m_page) << prefix;
    }
}

TEST_F(FlowDocumentToPDFTest, HebrewWordsStandRightToLeftInEitherParagraphDirection) {
    // "shalom olam" in one run: the first word stands right of the second, in a left-to-right
    // paragraph between English words and in a right-to-left paragraph of its own.
    const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
    Paragraph("English " + hebrew + " words");
    Paragraph(hebrew)->GetStyle().SetDisplayRtl(true);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    // Per line (by its top), the left edges of the word with shin and of the word with ayin.
    std::vector<std::pair<double, double>> lines;
    double top = -1;
    for (const Word& word : extracted.m_words) {
        if (word.m_top > top + 1) {
            lines.emplace_back(-1, -1);
            top = word.m_top;
        }
        if (word.m_text.find("\u05e9") != std::string::npos) {
            lines.back().first = word.m_left;
        } else if (word.m_text.find("\u05e2") != std::string::npos) {
            lines.back().second = word.m_left;
        }
    }
    ASSERT_EQ(2u, lines.size()) << extracted.m_text;
    for (const auto& [shalom, olam] : lines) {
        ASSERT_GE(olam, 36) << extracted.m_text;
        EXPECT_GT(shalom, olam) << extracted.m_text;
    }
    // Between the English words in the first line.
    EXPECT_NEAR(36, OnlyWord(extracted, "English").m_left, 0.01);
    EXPECT_GT(OnlyWord(extracted, "words").m_left, lines[0].first);
}

TEST_F(FlowDocumentToPDFTest, ARightToLeftRunOfALeftToRightParagraphIsOrderedRightToLeft) {
    // After "Go " in a left-to-right paragraph, a run set right to left is ordered as text of its
    // own direction: a number before a word goes to its right, and closing punctuation to the
    // left, as a right-to-left reader writes them.
    struct Case {
        const char* m_run;
        std::vector<std::string> m_words;
    };
    const Case cases[] = {
        {"abc 123", {"Go", "abc", "123"}},
        {"123 abc", {"Go", "abc", "123"}},
        {"abc!", {"Go", "!abc"}},
    };
    for (const Case& c : cases) {
        Layout::SimpleParagraph* paragraph = Paragraph("Go ");
        const Layout::StyleHandle style = paragraph->MakeTextStyleHandle();
        style.ResolveText()->SetRightToLeft(true);
        paragraph->InsertTextRun(StringRef(c.m_run), style, Layout::ChildPosition::AtEnd());
    }
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::vector<std::vector<Word>> lines = ByLine(extracted.m_words);
    ASSERT_EQ(std::size(cases), lines.size()) << extracted.m_text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> words;
        for (const Word& word : lines[i]) {
            words.push_back(word.m_text);
            EXPECT_GE(word.m_left, 36 - 0.5) << word.m_text;
        }
        EXPECT_EQ(cases[i].m_words, words) << cases[i].m_run;
        EXPECT_NEAR(36, lines[i].front().m_left, 0.5) << cases[i].m_run;
    }
}

TEST_F(FlowDocumentToPDFTest, InLayoutMode2EachSectionGivesItsPagesItsOwnSize) {
    // A portrait section, then a landscape one of a different size with narrow margins, each
    // with a first-page header and a header of the other pages. In layout mode 2 only the
    // document's first page is a first page: the second section's page shows the other header.
    m_document.EnterLayoutMode2();
    Paragraph("Portrait");
    Layout::DocumentSection& first = m_document.GetCurrentSection();
    Layout::DocumentSection& second = m_document.AddSection();
    Layout::iSectionDescription& wide =
        m_document.GetPaginationDescription().SectionDescriptionFor(&second);
    wide.SetPageSize(500, 250);
    wide.SetMargins(20, 20, 20, 20);
    Paragraph("Landscape words that run on past the width of the first page size");
    m_document.GetPaginationDescription().DefaultSectionDescription().SetHeaderMargin(6);
    wide.SetHeaderMargin(2);
    for (Layout::DocumentSection* section : {&first, &second}) {
        Paragraph(*section->GetOrAddHeaderFooter(1, 1), "Opening");
        Paragraph(*section->GetOrAddHeaderFooter(1, 2), "Running");
        Paragraph(*section->GetOrAddHeaderFooter(1, 3), "Running");
    }
    ASSERT_EQ(2, Paginate());
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("flow-sizes-" + std::to_string(getpid()) + ".pdf"))
                                .string();
    m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
               nullptr);
    std::string info;
    EXPECT_EQ(0, Testing::RunCommand("pdfinfo -f 1 -l 2 " + pdf, info)) << info;
    std::filesystem::remove(pdf);
    EXPECT_NE(std::string::npos, info.find("Page    1 size:  300 x 400 pts")) << info;
    EXPECT_NE(std::string::npos, info.find("Page    2 size:  500 x 250 pts")) << info;
    // Each section's text stands within its own page's margins.
    const ExtractedText extracted = SaveCheckAndExtract();
    const Word portrait = OnlyWord(extracted, "Portrait");
    EXPECT_EQ(1, portrait.m_page);
    EXPECT_NEAR(36, portrait.m_left, 0.5);
    EXPECT_NEAR(36, portrait.m_top, 12);
    const Word landscape = OnlyWord(extracted, "Landscape");
    EXPECT_EQ(2, landscape.m_page);
    EXPECT_NEAR(20, landscape.m_left, 0.5);
    EXPECT_NEAR(20, landscape.m_top, 12);
    // One line of the wide page holds what the narrow one would break.
    EXPECT_GT(OnlyWord(extracted, "size").m_right, 300);
    EXPECT_EQ(1, OnlyWord(extracted, "Opening").m_page);
    EXPECT_EQ(2, OnlyWord(extracted, "Running").m_page);
}

// The footer's placement by compatibility level: below 15 its column starts half the body height
// lower, from 15 at its top margin.
class FlowDocumentFooterTest : public FlowDocumentToPDFTest,
                               public ::testing::WithParamInterface<double> {};

TEST_P(FlowDocumentFooterTest, EveryPageShowsItsFooterBelowTheBodyAboveThePageFoot) {
    m_document.SetEmulationVersion(GetParam());
    Layout::iSectionDescription& section =
        m_document.GetPaginationDescription().DefaultSectionDescription();
    section.SetHeaderMargin(12);
    section.SetFooterMargin(12);
    Layout::DocumentSection& body = m_document.GetCurrentSection();
    for (const std::int32_t page : {1, 2, 3}) {
        Paragraph(*body.GetOrAddHeaderFooter(1, page), "Running head");
        Paragraph(*body.GetOrAddHeaderFooter(2, page), "Running foot");
    }
    for (int i = 1; i <= 40; ++i) {
        Paragraph("Line " + std::to_string(i) + " of the body.");
    }
    ASSERT_EQ(2, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    // Per page: the lowest body word, and the footer's top and bottom.
    constexpr double kPageHeight = 400;
    for (const int page : {1, 2}) {
        double body_bottom = 0;
        double foot_top = kPageHeight * 2;
        double foot_bottom = -1;
        int foot_words = 0;
        for (const Word& word : extracted.m_words) {
            if (word.m_page != page || word.m_text == "Running" || word.m_text == "head") {
                continue;
            }
            if (word.m_text == "foot") {
                ++foot_words;
                foot_top = word.m_top;
                foot_bottom = word.m_bottom;
            } else {
                body_bottom = std::max(body_bottom, word.m_bottom);
            }
        }
        ASSERT_EQ(1, foot_words) << "page " << page << "\n" << extracted.m_text;
        // The body ends at the bottom margin, the footer lies below it and ends at the footer
        // margin, inside the page.
        EXPECT_LE(body_bottom, kPageHeight - 36 + 0.5) << page;
        EXPECT_GT(foot_top, body_bottom) << page;
        EXPECT_GE(foot_top, kPageHeight - 36) << page;
        EXPECT_NEAR(kPageHeight - 12, foot_bottom, 3) << page;
        EXPECT_LT(foot_bottom, kPageHeight) << page;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FlowDocumentFooterTest, ::testing::Values(0.0, 15.0));

// Lists from markup, by markup kind (1 HTML, 2 Markdown): each item's text stands at its level's
// indent on every line, the label hangs before it, and a rule after the list is no item of it.
struct MarkupCase {
    std::int32_t m_kind;
    const char* m_markup;
};

class FlowDocumentMarkupListTest : public FlowDocumentToPDFTest,
                                   public ::testing::WithParamInterface<MarkupCase> {};

TEST_P(FlowDocumentMarkupListTest, ItemsHangTheirLabelsAtTheirLevelsIndent) {
    Markup(GetParam().m_markup, GetParam().m_kind);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::vector<Word>& words = extracted.m_words;
    const auto at = [&words](const std::string& text, std::size_t from = 0) {
        std::size_t i = from;
        while (i < words.size() && words[i].m_text != text) {
            ++i;
        }
        return i;
    };
    const std::size_t first = at("First");
    const std::size_t second = at("Second");
    const std::size_t after = at("After");
    ASSERT_LT(after, words.size()) << extracted.m_text;
    ASSERT_GT(first, 0u);
    // Level 0 (start indent 36, first line -18 beyond the 36-point margin): the label at
    // 54, the text at 72, also on the item's wrapped line.
    EXPECT_NEAR(54, words[first - 1].m_left, 0.5) << words[first - 1].m_text;
    EXPECT_NEAR(72, words[first].m_left, 0.5);
    std::size_t wrapped = first;
    while (wrapped < second && words[wrapped].m_top == words[first].m_top) {
        ++wrapped;
    }
    ASSERT_LT(wrapped, second - 1) << "the first item does not wrap\n" << extracted.m_text;
    EXPECT_NEAR(72, words[wrapped].m_left, 0.5) << words[wrapped].m_text;
    // Level 1, 36 points further in.
    for (std::size_t inner = at("Inner"); inner < after; inner = at("Inner", inner + 1)) {
        EXPECT_NEAR(90, words[inner - 1].m_left, 0.5) << words[inner - 1].m_text;
        EXPECT_NEAR(108, words[inner].m_left, 0.5);
    }
    // The rule carries no label: the last item's text is followed by the paragraph, which
    // stands at the margin.
    EXPECT_EQ("two", words[after - 1].m_text) << extracted.m_text;
    EXPECT_NEAR(36, words[after].m_left, 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FlowDocumentMarkupListTest,
    ::testing::Values(
        MarkupCase{1,
                   "<ol><li>First item with enough words to wrap onto a second line of the "
                   "page</li><li>Second<ol><li>Inner one</li><li>Inner two</li></ol></li></ol>"
                   "<hr><p>After the rule.</p>"},
        MarkupCase{2,
                   "1. First item with enough words to wrap onto a second line of the page\n"
                   "2. Second\n   1. Inner one\n   2. Inner two\n\n---\n\nAfter the rule.\n"}));

// An empty paragraph of the document stands one line of the text's height between the
// paragraphs around it, a line being as high as pdftotext's box of a word; an empty "p" or
// heading of markup takes no line, as a browser shows it.
struct EmptyParagraphCase {
    // Markup, or with `m_model` the texts of the document's paragraphs, "|" between them.
    const char* m_text;
    bool m_model;
    // Lines from the top of "a" to the top of "b".
    int m_lines;
};

class FlowDocumentEmptyParagraphTest : public FlowDocumentToPDFTest,
                                       public ::testing::WithParamInterface<EmptyParagraphCase> {};

TEST_P(FlowDocumentEmptyParagraphTest, TakesALineInTheDocumentAndNoneInMarkup) {
    if (GetParam().m_model) {
        std::string texts = GetParam().m_text;
        for (std::size_t bar = texts.find('|'); bar != std::string::npos; bar = texts.find('|')) {
            Paragraph(StringRef(texts.substr(0, bar)));
            texts.erase(0, bar + 1);
        }
        Paragraph(StringRef(texts));
    } else {
        Markup(GetParam().m_text, 1);
    }
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    ASSERT_EQ(2u, extracted.m_words.size()) << extracted.m_text;
    const Word& a = extracted.m_words[0];
    const Word& b = extracted.m_words[1];
    EXPECT_EQ("a", a.m_text);
    EXPECT_EQ("b", b.m_text);
    EXPECT_NEAR(a.m_left, b.m_left, 0.01);
    // DejaVu Sans reaches 0.928 em above its baseline and 0.236 em below.
    const double line = a.m_bottom - a.m_top;
    EXPECT_NEAR(12 * 1.164, line, 0.05);
    EXPECT_NEAR(GetParam().m_lines * line, b.m_top - a.m_top, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FlowDocumentEmptyParagraphTest,
    ::testing::Values(EmptyParagraphCase{"a|b", true, 1}, EmptyParagraphCase{"a||b", true, 2},
                      EmptyParagraphCase{"a|||b", true, 3},
                      EmptyParagraphCase{"<p>a</p><p>b</p>", false, 1},
                      EmptyParagraphCase{"<p>a</p><p></p><p>b</p>", false, 1},
                      EmptyParagraphCase{"<p>a</p><p> </p><h2></h2><p></p><p>b</p>", false, 1}));

// A paragraph's background and a table cell's background lie behind their text and are painted
// once: the fill comes before the text in the page's content, and a render shows the text's dark
// pixels inside the coloured box. The cell's edges are stroked once as well.
struct BackgroundCase {
    const char* m_name;
    bool m_in_cell;
};

class FlowDocumentBackgroundTest : public FlowDocumentToPDFTest,
                                   public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(FlowDocumentBackgroundTest, TheBackgroundLiesBehindItsTextOnce) {
    const std::uint32_t orange = 0xFFFFCC00;
    if (GetParam().m_in_cell) {
        Layout::SimpleTable& table = *m_document.GetCurrentSection().Create<Layout::SimpleTable>(
            Layout::ChildPosition::AtEnd());
        Layout::SimpleTableRow* row = table.AddRow(Layout::ChildPosition::AtEnd());
        Layout::SimpleTableCell* cell = row->AddCell(Layout::WidthValue{2, 150});
        cell->SetBackgroundColor(orange);
        Paragraph(*cell, "Behind");
        table.SetColumnWidth(0, Layout::WidthValue{2, 150});
        // Blue edges, which the table strokes once too.
        cell->Border().SetAllThickness(40);
        cell->Border().SetAllColor(0xFF0000FF);
        cell->Border().SetAllStyle(3);
    } else {
        Paragraph("Behind")->GetStyle().SetBackground(orange);
    }
    EXPECT_EQ(1, Paginate());
    const std::string content =
        Decoded(m_doc.GetPage(1).GetSDFObj()->FindObj(SDF::Name("Contents")));
    const std::string fill = "1 0.8 0 rg";
    const std::size_t filled = content.find(fill);
    ASSERT_NE(std::string::npos, filled) << content;
    EXPECT_EQ(std::string::npos, content.find(fill, filled + 1)) << content;
    if (GetParam().m_in_cell) {
        EXPECT_EQ(1u, CountOp(content, "S")) << content;
        EXPECT_EQ(1u, CountOp(content, "RG")) << content;
        EXPECT_NE(std::string::npos, content.find("0 0 1 RG")) << content;
    }
    EXPECT_LT(filled, content.find("BT")) << content;

    const ExtractedText extracted = SaveCheckAndExtract(72);
    const Word word = OnlyWord(extracted, "Behind");
    const Raster& page = extracted.m_render;
    ASSERT_EQ(300, page.m_width);
    // Inside the word's box: the text's dark strokes and the orange between them.
    int dark = 0;
    int coloured = 0;
    for (int y = int(word.m_top) + 1; y < int(word.m_bottom); ++y) {
        for (int x = int(word.m_left) + 1; x < int(word.m_right); ++x) {
            const unsigned char* rgb = page.At(x, y);
            dark += rgb[0] < 96 && rgb[1] < 96 && rgb[2] < 96 ? 1 : 0;
            coloured += rgb[0] > 224 && rgb[1] > 176 && rgb[1] < 232 && rgb[2] < 48 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
    EXPECT_GT(coloured, 20);
}

INSTANTIATE_TEST_SUITE_P(Boxes, FlowDocumentBackgroundTest,
                         ::testing::Values(BackgroundCase{"Paragraph", false},
                                           BackgroundCase{"TableCell", true}),
                         [](const ::testing::TestParamInfo<BackgroundCase>& info) {
                             return std::string(info.param.m_name);
                         });

// A short section of three lines, justified vertically at the top, the middle or the bottom of
// the body area (36 to 364 points down the 400-point page).
struct VerticalJustificationCase {
    const char* m_name;
    std::uint8_t m_justification;
    // Where the text stands in the room the body area leaves it: 0 at the top, 0.5 in the
    // middle, 1 at the bottom.
    double m_share;
};

class FlowVerticalJustificationTest
    : public FlowDocumentToPDFTest,
      public ::testing::WithParamInterface<VerticalJustificationCase> {};

TEST_P(FlowVerticalJustificationTest, TheSectionsTextStandsWhereItsJustificationPutsIt) {
    m_document.GetCurrentSection().SetVerticalJustification(GetParam().m_justification);
    Paragraph("First line");
    Paragraph("Second line");
    Paragraph("Third line");
    EXPECT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const Word first = OnlyWord(extracted, "First");
    const Word third = OnlyWord(extracted, "Third");
    const double height = third.m_bottom - first.m_top;
    EXPECT_GT(height, 30);
    EXPECT_LT(height, 60);
    EXPECT_NEAR(36 + GetParam().m_share * (328 - height), first.m_top, 1) << extracted.m_text;
}

INSTANTIATE_TEST_SUITE_P(Sections, FlowVerticalJustificationTest,
                         ::testing::Values(VerticalJustificationCase{"Top", 1, 0},
                                           VerticalJustificationCase{"Centre", 2, 0.5},
                                           VerticalJustificationCase{"Bottom", 3, 1}),
                         [](const ::testing::TestParamInfo<VerticalJustificationCase>& info) {
                             return std::string(info.param.m_name);
                         });

TEST_F(FlowDocumentToPDFTest, ThePageBackgroundFillsTheWholePageBehindTheText) {
    m_document.SetPageBackgroundColor(0xFF00FF00);
    Paragraph("Green page.");
    EXPECT_EQ(1, Paginate());
    // At 18 dots per inch the page is 75 by 100 pixels; its corners and centre are green, with
    // no outline.
    const Raster image = SaveCheckAndExtract(18).m_render;
    ASSERT_EQ(75, image.m_width);
    ASSERT_EQ(100, image.m_height);
    const int width = image.m_width;
    const int height = image.m_height;
    for (const auto& [x, y] : {std::pair<int, int>{0, 0},
                               {width - 1, 0},
                               {0, height - 1},
                               {width - 1, height - 1},
                               {width / 2, height / 2}}) {
        const unsigned char* rgb = image.At(x, y);
        EXPECT_EQ(0, rgb[0]) << x << "," << y;
        EXPECT_EQ(255, rgb[1]) << x << "," << y;
        EXPECT_EQ(0, rgb[2]) << x << "," << y;
    }
}

TEST_F(FlowDocumentToPDFTest, FiguresWithoutMarginsStandWhereTheirAlignmentPutsThem) {
    // Three black figures of 60 by 40 points, aligned left, centre and right in the 228-point
    // body, one under the other: rendered, each figure's ink spans the columns its alignment
    // gives.
    const std::uint8_t alignments[] = {1, 2, 3};
    for (const std::uint8_t alignment : alignments) {
        Layout::SimpleFixedContentElement* figure =
            m_document.GetCurrentSection().AddFixedContentElement(Layout::ChildPosition::AtEnd());
        figure->GetContentBuffer().SetFillColor(0xFF000000);
        figure->GetContentBuffer().RectRelative(0, 0, 2400, 1600);
        figure->SetHorizontalJustification(alignment);
    }
    EXPECT_EQ(1, Paginate());
    const Raster page = SaveCheckAndExtract(72).m_render;
    ASSERT_EQ(300, page.m_width);
    const double lefts[] = {36, 36 + (228 - 60) / 2.0, 300 - 36 - 60};
    for (int k = 0; k < 3; ++k) {
        // The ink of the figure's band of rows, 40 points each from the top margin.
        int first = page.m_width;
        int last = -1;
        for (int y = 36 + 40 * k + 5; y < 36 + 40 * (k + 1) - 5; ++y) {
            for (int x = 0; x < page.m_width; ++x) {
                if (page.At(x, y)[0] < 64) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        EXPECT_NEAR(lefts[k], first, 1.5) << "figure " << k;
        EXPECT_NEAR(lefts[k] + 60, last + 1, 1.5) << "figure " << k;
    }
}

TEST_F(FlowDocumentToPDFTest, AnAppearanceLayoutWritesTheDocumentsTextIntoTheCallersWriter) {
    Paragraph("Annotation text wraps inside its narrow box.");
    const Page page(PageCreate(m_doc.GetSDFDoc(), Rect(0, 0, 200, 100)));
    m_doc.PagePushBack(page);
    ElementWriter writer;
    writer.Begin(page.GetSDFObj(), ElementWriter::e_replace, false, true, nullptr);
    const double width = 120;
    const double height = 100;
    LayoutTextAppearance(&m_doc, &m_document, &writer, &width, &height);
    writer.End();
    const ExtractedText extracted = SaveCheckAndExtract();
    EXPECT_EQ(Words("Annotation text wraps inside its narrow box."), Words(extracted.m_text))
        << extracted.m_text;
    // The layout takes the box's description, not the document's: no margins, 120 points wide,
    // about 18 characters a line.
    EXPECT_GE(extracted.m_lines.size(), 3u) << extracted.m_text;
    for (const auto& line : extracted.m_lines) {
        EXPECT_NEAR(0, line.first, 0.01);
    }
}

// The footnotes of a document, on each road of page placement: the default mode, and mode 1
// below and from compatibility level 15.
struct FootnoteRoad {
    const char* m_name;
    std::int32_t m_mode;
    double m_level;
};

class FlowFootnotesTest : public FlowDocumentToPDFTest,
                          public ::testing::WithParamInterface<FootnoteRoad> {
protected:
    FlowFootnotesTest() {
        if (GetParam().m_mode == 1) {
            m_document.EnterLayoutMode1();
        }
        m_document.SetEmulationVersion(GetParam().m_level);
    }

    // A paragraph of `text` ending in the mark "[n]" of a footnote whose body is the paragraphs
    // of `note`.
    void NotedParagraph(StringRef text, std::int32_t n, const std::vector<std::string>& note) {
        Layout::SimpleParagraph* paragraph = Paragraph(StringRef());
        const Layout::StyleHandle& style = paragraph->AddTextRun(text)->GetStyleHandle();
        Layout::SimpleReference* reference =
            paragraph->AddReference(1, Layout::ChildPosition::AtEnd());
        const std::string mark = " [" + std::to_string(n) + "]";
        reference->InsertTextRun(StringRef(mark), style, Layout::ChildPosition::AtEnd());
        for (const std::string& line : note) {
            Paragraph(reference->GetTarget(), StringRef(line));
        }
    }

    // 40 one-line paragraphs "BodyN ...", every fifth with the note "NoteK ..." of one line,
    // paginated: more than a page.
    void FortyParagraphsWithEightNotes() {
        for (int i = 1; i <= 40; ++i) {
            const std::string text = "Body" + std::to_string(i) + " has a few words";
            if (i % 5 == 0) {
                const std::int32_t n = i / 5;
                NotedParagraph(
                    StringRef(text), n,
                    {"Note" + std::to_string(n) + " explains body " + std::to_string(i)});
            } else {
                Paragraph(StringRef(text));
            }
        }
        EXPECT_GE(Paginate(), 2);
    }

    // The words that start with `prefix`, in reading order (page, then top, then left).
    static std::vector<Word> WordsStarting(const ExtractedText& extracted,
                                           const std::string& prefix) {
        std::vector<Word> found;
        std::copy_if(extracted.m_words.begin(), extracted.m_words.end(), std::back_inserter(found),
                     [&prefix](const Word& word) { return word.m_text.rfind(prefix, 0) == 0; });
        return found;
    }

    // The lowest bottom of the body words (those starting with "Body") on `page`.
    static double BodyBottom(const ExtractedText& extracted, int page) {
        double bottom = 0;
        for (const Word& word : WordsStarting(extracted, "Body")) {
            if (word.m_page == page) {
                bottom = std::max(bottom, word.m_bottom);
            }
        }
        return bottom;
    }

    // Every word of the page inside the 36-point margins of the 300 x 400 page.
    static void ExpectInsideTheMargins(const ExtractedText& extracted) {
        for (const Word& word : extracted.m_words) {
            EXPECT_GE(word.m_left, 36 - 0.5) << word.m_text;
            EXPECT_LE(word.m_right, 300 - 36 + 0.5) << word.m_text;
            EXPECT_GE(word.m_top, 36 - 0.5) << word.m_text;
            EXPECT_LE(word.m_bottom, 400 - 36 + 0.5) << word.m_text;
        }
    }
};

TEST_P(FlowFootnotesTest, EachNoteStandsOnceInOrderOnThePageOfItsMark) {
    FortyParagraphsWithEightNotes();
    const ExtractedText extracted = SaveCheckAndExtract();
    // Every body line is there once.
    EXPECT_EQ(40u, WordsStarting(extracted, "Body").size()) << extracted.m_text;
    const std::vector<Word> notes = WordsStarting(extracted, "Note");
    ASSERT_EQ(8u, notes.size()) << extracted.m_text;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        EXPECT_EQ("Note" + number, notes[k].m_text);
        const Word mark = OnlyWord(extracted, "[" + number + "]");
        EXPECT_EQ(mark.m_page, notes[k].m_page) << notes[k].m_text;
        if (k > 0 && notes[k].m_page == notes[k - 1].m_page) {
            EXPECT_GT(notes[k].m_top, notes[k - 1].m_top) << notes[k].m_text;
        }
    }
}

TEST_P(FlowFootnotesTest, NotesStandBelowTheShrunkBodyInsideTheMargins) {
    FortyParagraphsWithEightNotes();
    const ExtractedText extracted = SaveCheckAndExtract();
    ExpectInsideTheMargins(extracted);
    const std::vector<Word> notes = WordsStarting(extracted, "Note");
    ASSERT_EQ(8u, notes.size()) << extracted.m_text;
    for (const Word& note : notes) {
        EXPECT_GT(note.m_top, BodyBottom(extracted, note.m_page)) << note.m_text;
    }
}

TEST_P(FlowFootnotesTest, ALongNoteGoesOnOnTheNextPageAndNotesOutlastTheBody) {
    // Three short body paragraphs, the last with a note of 30 lines: more than a page holds, so
    // the note continues, and its rest stands on pages of notes only.
    Paragraph("Body1 opens");
    Paragraph("Body2 goes on");
    std::vector<std::string> note;
    for (int i = 1; i <= 30; ++i) {
        note.push_back("Note" + std::to_string(i) + " is long");
    }
    NotedParagraph("Body3 ends", 1, note);
    const int pages = Paginate();
    EXPECT_GE(pages, 2);
    const ExtractedText extracted = SaveCheckAndExtract();
    ExpectInsideTheMargins(extracted);
    EXPECT_EQ(3u, WordsStarting(extracted, "Body").size()) << extracted.m_text;
    const Word mark = OnlyWord(extracted, "[1]");
    const std::vector<Word> lines = WordsStarting(extracted, "Note");
    ASSERT_EQ(30u, lines.size()) << extracted.m_text;
    // The note starts on its mark's page below the body, and goes on in order.
    EXPECT_EQ(mark.m_page, lines.front().m_page);
    EXPECT_GT(lines.front().m_top, BodyBottom(extracted, mark.m_page));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ("Note" + std::to_string(k + 1), lines[k].m_text);
        if (k > 0) {
            EXPECT_TRUE(
                lines[k].m_page > lines[k - 1].m_page ||
                (lines[k].m_page == lines[k - 1].m_page && lines[k].m_top > lines[k - 1].m_top))
                << lines[k].m_text;
        }
    }
    EXPECT_GT(lines.back().m_page, mark.m_page);
    EXPECT_EQ(pages, lines.back().m_page);
}

TEST_P(FlowFootnotesTest, InTwoColumnsTheNotesTakeTheColumnsBelowTheBody) {
    // Two columns of 102 points with 24 points between them: the page's notes stand in columns
    // too, at the foot of each column (mode 1 below level 15) or in columns across the foot of
    // the body.
    Layout::DocumentSection& section = m_document.GetCurrentSection();
    section.AddPercentageColumn(50, false, 24);
    section.AddPercentageColumn(50, false, 0);
    FortyParagraphsWithEightNotes();
    const ExtractedText extracted = SaveCheckAndExtract();
    ExpectInsideTheMargins(extracted);
    const auto column_of = [](const Word& word) { return word.m_left < 150 ? 0 : 1; };
    EXPECT_EQ(40u, WordsStarting(extracted, "Body").size()) << extracted.m_text;
    const std::vector<Word> notes = WordsStarting(extracted, "Note");
    ASSERT_EQ(8u, notes.size()) << extracted.m_text;
    std::set<std::pair<int, int>> columns_used;
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const Word& note = notes[k];
        EXPECT_EQ("Note" + std::to_string(k + 1), note.m_text);
        EXPECT_EQ(OnlyWord(extracted, "[" + std::to_string(k + 1) + "]").m_page, note.m_page)
            << note.m_text;
        EXPECT_LE(note.m_right, column_of(note) == 0 ? 36 + 102 + 0.5 : 300 - 36 + 0.5)
            << note.m_text;
        for (const Word& body : WordsStarting(extracted, "Body")) {
            if (body.m_page == note.m_page && column_of(body) == column_of(note)) {
                EXPECT_GT(note.m_top, body.m_bottom) << note.m_text << " over " << body.m_text;
            }
        }
        columns_used.emplace(note.m_page, column_of(note));
    }
    // Some page holds notes in both of its columns.
    bool both = false;
    for (const auto& [page, column] : columns_used) {
        both = both || (column == 0 && columns_used.count({page, 1}) != 0);
    }
    EXPECT_TRUE(both) << extracted.m_text;
}

TEST_P(FlowFootnotesTest, InTwoColumnsALongNoteGoesOnOnTheNextPage) {
    // A note of 60 lines below three body paragraphs in two columns: more than the columns of a
    // page hold, so it goes on, in order, on the next pages.
    Layout::DocumentSection& section = m_document.GetCurrentSection();
    section.AddPercentageColumn(50, false, 24);
    section.AddPercentageColumn(50, false, 0);
    Paragraph("Body1 opens");
    Paragraph("Body2 goes on");
    std::vector<std::string> note;
    for (int i = 1; i <= 60; ++i) {
        note.push_back("Note" + std::to_string(i));
    }
    NotedParagraph("Body3 ends", 1, note);
    const int pages = Paginate();
    const ExtractedText extracted = SaveCheckAndExtract();
    ExpectInsideTheMargins(extracted);
    EXPECT_EQ(3u, WordsStarting(extracted, "Body").size()) << extracted.m_text;
    const Word mark = OnlyWord(extracted, "[1]");
    const std::vector<Word> lines = WordsStarting(extracted, "Note");
    ASSERT_EQ(60u, lines.size()) << extracted.m_text;
    EXPECT_EQ(mark.m_page, lines.front().m_page);
    EXPECT_GT(lines.front().m_top, BodyBottom(extracted, mark.m_page));
    // In reading order: page by page, column by column, down each column.
    const auto column_of = [](const Word& word) { return word.m_left < 150 ? 0 : 1; };
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const Word& a = lines[k - 1];
        const Word& b = lines[k];
        EXPECT_EQ("Note" + std::to_string(k + 1), b.m_text);
        EXPECT_TRUE(b.m_page > a.m_page ||
                    (b.m_page == a.m_page && (column_of(b) > column_of(a) ||
                                              (column_of(b) == column_of(a) && b.m_top > a.m_top))))
            << b.m_text;
    }
    EXPECT_GT(lines.back().m_page, mark.m_page);
    EXPECT_EQ(pages, lines.back().m_page);
}

TEST_P(FlowFootnotesTest, InTwoColumnsNotesGoingOnIntoAColumnWithNotesOfItsOwnStandOnce) {
    // Twenty body paragraphs in two columns, each with a note of three to six lines: the notes
    // of the first column go on at the foot of the second, whose own references bring notes
    // that make it place its content again. Every note line stands once, the columns keep the
    // notes below their body, and the pagination ends.
    Layout::DocumentSection& section = m_document.GetCurrentSection();
    section.AddPercentageColumn(50, false, 24);
    section.AddPercentageColumn(50, false, 0);
    std::vector<std::string> expected;
    for (int n = 1; n <= 20; ++n) {
        std::vector<std::string> note;
        for (int line = 1; line <= 3 + n % 4; ++line) {
            note.push_back("Note" + std::to_string(n) + "." + std::to_string(line));
            expected.push_back(note.back());
        }
        NotedParagraph(StringRef("Body" + std::to_string(n) + " a b"), n, note);
    }
    const int pages = Paginate();
    EXPECT_LE(pages, 12);
    const ExtractedText extracted = SaveCheckAndExtract();
    ExpectInsideTheMargins(extracted);
    EXPECT_EQ(20u, WordsStarting(extracted, "Body").size()) << extracted.m_text;
    std::vector<std::string> read;
    for (const Word& line : WordsStarting(extracted, "Note")) {
        read.push_back(line.m_text);
    }
    std::sort(read.begin(), read.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, read) << extracted.m_text;
    const auto column_of = [](const Word& word) { return word.m_left < 150 ? 0 : 1; };
    for (const Word& note : WordsStarting(extracted, "Note")) {
        for (const Word& body : WordsStarting(extracted, "Body")) {
            if (body.m_page == note.m_page && column_of(body) == column_of(note)) {
                EXPECT_TRUE(note.m_top > body.m_bottom || note.m_bottom < body.m_top)
                    << note.m_text << " over " << body.m_text;
            }
        }
    }
}

TEST_P(FlowFootnotesTest, AReferenceWithoutANoteShowsItsTextInPlace) {
    // A reference of the second kind and a note reference with no note, each holding a sentence
    // of its own, in one paragraph with a real note after them: the sentences wrap in place as
    // the paragraph's text, and the real note is the page's only note.
    const std::string second = "Second kind words run on across the line ends like text";
    const std::string empty = "Empty note words stay in the paragraph as its text too";
    Layout::SimpleParagraph* paragraph = Paragraph(StringRef());
    const Layout::StyleHandle& style = paragraph->AddTextRun("Start")->GetStyleHandle();
    for (const auto& [kind, text] : {std::pair<std::int32_t, std::string>{2, second}, {1, empty}}) {
        Layout::SimpleReference* reference =
            paragraph->AddReference(kind, Layout::ChildPosition::AtEnd());
        reference->InsertTextRun(StringRef(" " + text), style, Layout::ChildPosition::AtEnd());
        if (kind == 2) {
            Paragraph(reference->GetTarget(), "Unshown target of the second kind");
        }
    }
    NotedParagraph("Body ends", 1, {"Note1 is the only note"});
    EXPECT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    ExpectInsideTheMargins(extracted);
    const std::vector<std::string> words = Words(extracted.m_text);
    std::vector<std::string> expected = {"Start"};
    for (const std::string& text : {second, empty}) {
        for (const std::string& word : Words(text)) {
            expected.push_back(word);
        }
    }
    ASSERT_GE(words.size(), expected.size()) << extracted.m_text;
    EXPECT_EQ(expected, std::vector<std::string>(words.begin(), words.begin() + expected.size()))
        << extracted.m_text;
    EXPECT_EQ(0u, WordsStarting(extracted, "Unshown").size()) << extracted.m_text;
    EXPECT_EQ(1u, WordsStarting(extracted, "Note").size()) << extracted.m_text;
    // The sentences wrap onto lines of their own below the first.
    EXPECT_GT(OnlyWord(extracted, "too").m_top, OnlyWord(extracted, "Start").m_top + 20);
}

INSTANTIATE_TEST_SUITE_P(Roads, FlowFootnotesTest,
                         ::testing::Values(FootnoteRoad{"Default", 0, 0},
                                           FootnoteRoad{"Mode1Level14", 1, 14},
                                           FootnoteRoad{"Mode1Level15", 1, 15}),
                         [](const ::testing::TestParamInfo<FootnoteRoad>& info) {
                             return std::string(info.param.m_name);
                         });

}  // namespace
}  // namespace PDF
}  // namespace qel
