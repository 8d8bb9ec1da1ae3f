// Lines on the written page: justified lines with automatic hyphenation, the spaces at a line's
// break, and where right-to-left paragraphs start in every layout mode. Read back with
// pdftotext.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/SectionRecords.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Styles/Tab.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Tests/PDFLayout/FlowDocumentFixture.h"

namespace qel {
namespace PDF {
namespace {

// Automatic hyphenation and its zone, in layout units (1/40 pt).
struct HyphenationCase {
    const char* m_name;
    bool m_hyphenation;
    std::int32_t m_zone;
};

class FlowJustifiedHyphenationTest : public FlowDocumentToPDFTest,
                                     public ::testing::WithParamInterface<HyphenationCase> {};

TEST_P(FlowJustifiedHyphenationTest, EveryLineButTheLastEndsAtTheMarginWithItsHyphen) {
    m_document.GetPaginationOptions().SetAutoHyphenation(GetParam().m_hyphenation);
    m_document.GetPaginationOptions().SetHyphenationZone(GetParam().m_zone);
    // The same text left-aligned and justified, each in a paragraph of English text.
    const std::string text =
        "Typographers recommend hyphenation whenever justified paragraphs otherwise "
        "accumulate conspicuously irregular interword spacing, particularly within narrow "
        "columns containing comparatively unpronounceable multisyllabic terminology.";
    for (const std::int32_t justification : {1, 4}) {
        Layout::iParagraphStyle& style = Paragraph(text)->GetStyle();
        style.SetLocale("en-US");
        style.SetJustification(justification);
    }
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::vector<std::vector<Word>> all = ByLine(extracted.m_words);
    ASSERT_EQ(0u, all.size() % 2) << extracted.m_text;
    const std::vector<std::vector<Word>> left(all.begin(), all.begin() + all.size() / 2);
    const std::vector<std::vector<Word>> justified(all.begin() + all.size() / 2, all.end());
    ASSERT_GE(justified.size(), 4u) << extracted.m_text;
    int hyphens = 0;
    for (std::size_t i = 0; i < justified.size(); ++i) {
        const std::vector<Word>& line = justified[i];
        // The justified lines break as the left-aligned ones, hyphenated words included.
        ASSERT_EQ(left[i].size(), line.size()) << "line " << i << "\n" << extracted.m_text;
        for (std::size_t w = 0; w < line.size(); ++w) {
            EXPECT_EQ(left[i][w].m_text, line[w].m_text) << "line " << i;
        }
        hyphens += line.back().m_text.back() == '-' ? 1 : 0;
        EXPECT_NEAR(36, line.front().m_left, 0.5) << "line " << i;
        if (i + 1 < justified.size()) {
            EXPECT_NEAR(300 - 36, line.back().m_right, 0.5) << "line " << i << "\n"
                                                            << extracted.m_text;
        }
    }
    if (GetParam().m_hyphenation && GetParam().m_zone < 2000) {
        EXPECT_GT(hyphens, 0) << extracted.m_text;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowJustifiedHyphenationTest,
                         ::testing::Values(HyphenationCase{"Off", false, 720},
                                           HyphenationCase{"On", true, 0},
                                           HyphenationCase{"Zone18Points", true, 720},
                                           HyphenationCase{"Zone50Points", true, 2000}),
                         [](const ::testing::TestParamInfo<HyphenationCase>& info) {
                             return std::string(info.param.m_name);
                         });

TEST_F(FlowDocumentToPDFTest, ASoftHyphenAtTheLineEndShowsAHyphenAndTheRestGoesOn) {
    // The long word may break only at its soft hyphens, which show nowhere else.
    const std::string word = "Incom\u00ADprehen\u00ADsibil\u00ADities";
    Paragraph("Words before the long " + word + " and after");
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::vector<std::vector<Word>> lines = ByLine(extracted.m_words);
    ASSERT_EQ(2u, lines.size()) << extracted.m_text;
    // pdftotext parts words at the soft hyphens it reads: the long word is what follows "long"
    // on the first line and what comes before "and" on the second.
    std::string end;
    for (std::size_t w = 4; w < lines[0].size(); ++w) {
        end += lines[0][w].m_text;
    }
    std::string rest;
    for (std::size_t w = 0; w < lines[1].size() && lines[1][w].m_text != "and"; ++w) {
        rest += lines[1][w].m_text;
    }
    ASSERT_EQ("long", lines[0][3].m_text) << extracted.m_text;
    ASSERT_FALSE(end.empty());
    EXPECT_EQ('-', end.back()) << extracted.m_text;
    EXPECT_EQ("Incomprehensibilities", end.substr(0, end.size() - 1) + rest) << extracted.m_text;
    EXPECT_EQ(std::string::npos, rest.find('-')) << extracted.m_text;
    EXPECT_LE(lines[0].back().m_right, 300 - 36 + 0.5) << extracted.m_text;
    EXPECT_NEAR(36, lines[1].front().m_left, 0.5) << extracted.m_text;
}

TEST_F(FlowDocumentToPDFTest, ARightToLeftWordWiderThanTheLineIsBrokenOverLines) {
    // Forty Hebrew letters in one word, wider than the line, in a right-to-left paragraph: the
    // word is broken where the line ends, every piece within the margins, no letter lost.
    std::string word;
    for (int i = 0; i < 40; ++i) {
        word += (i % 2 == 0) ? "\u05e9" : "\u05dc";
    }
    Paragraph(word)->GetStyle().SetDisplayRtl(true);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::vector<std::vector<Word>> lines = ByLine(extracted.m_words);
    ASSERT_GE(lines.size(), 2u) << extracted.m_text;
    std::size_t letters = 0;
    for (const std::vector<Word>& line : lines) {
        ASSERT_EQ(1u, line.size()) << extracted.m_text;
        EXPECT_GE(line.front().m_left, 36 - 0.5) << extracted.m_text;
        EXPECT_LE(line.front().m_right, 300 - 36 + 0.5) << extracted.m_text;
        letters += line.front().m_text.size() / 2;
    }
    EXPECT_EQ(40u, letters) << extracted.m_text;
    // A full line reaches the right margin it starts from.
    EXPECT_NEAR(300 - 36, lines[0].front().m_right, 0.5) << extracted.m_text;
}

TEST_F(FlowDocumentToPDFTest, TheDotLeaderOfALinkedTabLiesInTheLink) {
    // "a", a tab to a stop at 150 pt filled with dots, and "b", all one link.
    Layout::SimpleParagraph* paragraph = Paragraph(StringRef());
    Layout::Tab stop(150 * 40);
    stop.SetFillString(".");
    paragraph->GetStyle().SetTabStops({stop});
    paragraph->InsertHyperLinkTextRun("a\tb", paragraph->MakeTextStyleHandle(),
                                      "https://example.org/", Layout::ChildPosition::AtEnd());
    ASSERT_EQ(1, Paginate());
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("flow-link-tab-" + std::to_string(getpid()) + ".pdf"))
                                .string();
    m_doc.Save(UString(pdf.c_str(), static_cast<std::int32_t>(pdf.size()), e_utf8_text), 0,
               nullptr);
    std::string json;
    EXPECT_EQ(0, Testing::RunCommand("qpdf --json --json-key=qpdf " + pdf, json));
    std::filesystem::remove(pdf);
    // The horizontal extents of the link rectangles qpdf reads.
    std::vector<std::pair<double, double>> spans;
    for (std::size_t at = json.find("\"/Rect\": ["); at != std::string::npos;
         at = json.find("\"/Rect\": [", at + 1)) {
        std::string numbers = json.substr(at + 10, json.find(']', at) - at - 10);
        std::replace(numbers.begin(), numbers.end(), ',', ' ');
        std::istringstream in(numbers);
        double x1 = 0;
        double y1 = 0;
        double x2 = 0;
        if (in >> x1 >> y1 >> x2) {
            spans.emplace_back(std::min(x1, x2), std::max(x1, x2));
        }
    }
    ASSERT_FALSE(spans.empty()) << json.substr(0, 2000);
    const ExtractedText extracted = SaveCheckAndExtract();
    ASSERT_FALSE(extracted.m_words.empty());
    // The dots fill the tab's space up to the stop (36 + 150 pt), where "b" starts; the link
    // covers "a", every dot (the last ends within a dot's width of the stop) and "b".
    EXPECT_NE(std::string::npos, extracted.m_text.find("....")) << extracted.m_text;
    const double stop_x = 36 + 150;
    const double from = extracted.m_words.front().m_left + 1;
    const double to = extracted.m_words.back().m_right - 2;
    EXPECT_GT(to, stop_x);
    for (double x = from; x <= to; x += 2) {
        if (x > stop_x - 1.5 && x < stop_x) {
            continue;
        }
        const bool linked = std::any_of(spans.begin(), spans.end(), [x](const auto& span) {
            return span.first <= x && x <= span.second;
        });
        EXPECT_TRUE(linked) << x << "\n" << extracted.m_text;
    }
}

// Words and one-space runs after one another, in three kinds: each space a run of its own after
// a plain word, after a link, or after a bold word.
enum class SpaceRuns { ePlain, eAfterLink, eAfterBold };

class FlowSpaceRunTest : public FlowDocumentToPDFTest,
                         public ::testing::WithParamInterface<SpaceRuns> {};

TEST_P(FlowSpaceRunTest, ASpaceRunAtALineEndHangsAndTheNextLineStartsAtTheIndent) {
    // Justified, so that a hanging space also shows in where the line ends.
    Layout::SimpleParagraph* paragraph = Paragraph("Start");
    paragraph->GetStyle().SetJustification(4);
    const std::vector<std::string> words = {"alpha", "beta",  "gamma", "delta", "epsilon", "zeta",
                                            "eta",   "theta", "iota",  "kappa", "lambda",  "mu"};
    std::vector<std::string> expected = {"Start"};
    paragraph->AddTextRun(" ");
    for (int round = 0; round < 4; ++round) {
        for (const std::string& word : words) {
            Layout::SimpleTextRun* run = nullptr;
            if (GetParam() == SpaceRuns::eAfterLink) {
                run = paragraph->InsertHyperLinkTextRun(word, paragraph->MakeTextStyleHandle(),
                                                        "https://example.org/" + word,
                                                        Layout::ChildPosition::AtEnd());
            } else {
                run = paragraph->AddTextRun(word);
                if (GetParam() == SpaceRuns::eAfterBold) {
                    run->GetStyleHandle().Resolve()->SetBold(true);
                }
            }
            paragraph->AddTextRun(" ");
            expected.push_back(word);
        }
    }
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<std::string> read;
    for (const Word& word : extracted.m_words) {
        read.push_back(word.m_text);
    }
    EXPECT_EQ(expected, read) << extracted.m_text;
    const std::vector<std::vector<Word>> lines = ByLine(extracted.m_words);
    ASSERT_GE(lines.size(), 5u) << extracted.m_text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(36, lines[i].front().m_left, 0.5)
            << "line " << i << " starts with " << lines[i].front().m_text;
        if (i + 1 < lines.size()) {
            EXPECT_NEAR(300 - 36, lines[i].back().m_right, 0.5) << "line " << i;
        }
    }
}

// The names of the kinds, for the test names.
std::string SpaceRunName(const ::testing::TestParamInfo<SpaceRuns>& info) {
    switch (info.param) {
        case SpaceRuns::ePlain:
            return "Plain";
        case SpaceRuns::eAfterLink:
            return "AfterLink";
        case SpaceRuns::eAfterBold:
            return "AfterBold";
    }
    return "Unknown";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FlowSpaceRunTest,
                         ::testing::Values(SpaceRuns::ePlain, SpaceRuns::eAfterLink,
                                           SpaceRuns::eAfterBold),
                         SpaceRunName);

// Right-to-left paragraphs by layout mode (0 to 3): whatever the mode, a paragraph shown right
// to left starts at the right margin, and its justification to the right puts it at the left.
class FlowRightToLeftTest : public FlowDocumentToPDFTest,
                            public ::testing::WithParamInterface<int> {};

TEST_P(FlowRightToLeftTest, ARightToLeftParagraphStartsAtTheRightMargin) {
    switch (GetParam()) {
        case 1:
            m_document.EnterLayoutMode1();
            break;
        case 2:
            m_document.EnterLayoutMode2();
            break;
        case 3:
            m_document.EnterLayoutMode3();
            break;
        default:
            break;
    }
    // "shalom olam", then the same with the alignment to the other side.
    const std::string hebrew = "\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd";
    Paragraph(hebrew)->GetStyle().SetDisplayRtl(true);
    Layout::iParagraphStyle& mirrored = Paragraph(hebrew)->GetStyle();
    mirrored.SetDisplayRtl(true);
    mirrored.SetJustification(2);
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    const std::vector<std::vector<Word>> lines = ByLine(extracted.m_words);
    ASSERT_EQ(2u, lines.size()) << extracted.m_text;
    for (const std::vector<Word>& line : lines) {
        ASSERT_EQ(2u, line.size()) << extracted.m_text;
    }
    // Shalom, the first word, stands right of olam.
    EXPECT_NEAR(300 - 36, lines[0].back().m_right, 0.5) << extracted.m_text;
    EXPECT_GT(lines[0].front().m_left, 150) << extracted.m_text;
    EXPECT_NE(std::string::npos, lines[0].back().m_text.find("\u05e9")) << extracted.m_text;
    EXPECT_NEAR(36, lines[1].front().m_left, 0.5) << extracted.m_text;
}

INSTANTIATE_TEST_SUITE_P(Modes, FlowRightToLeftTest, ::testing::Values(0, 1, 2, 3));

// A word met again is drawn from the face's memory of shaped runs: as a reader sees the file, it
// keeps the width of its size, and the same word at the first size again has the first width.
TEST_F(FlowDocumentToPDFTest, ARepeatedWordKeepsTheWidthOfItsSize) {
    const double sizes[] = {12, 24, 12, 18};
    const char* const texts[] = {"Wavy", "Wavy", "Wavy", "Wavy"};
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        Paragraph(texts[i])->GetStyle().SetFontSize(sizes[i]);
    }
    ASSERT_EQ(1, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    std::vector<double> widths;
    for (const Word& word : extracted.m_words) {
        if (word.m_text == "Wavy") {
            widths.push_back(word.m_right - word.m_left);
        }
    }
    ASSERT_EQ(std::size(sizes), widths.size()) << extracted.m_text;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        EXPECT_NEAR(widths[0] * sizes[i] / sizes[0], widths[i], 0.2) << i;
    }
    EXPECT_DOUBLE_EQ(widths[0], widths[2]);
}

// Numbered lines count a line that holds a page break once: the numbers run on over the break
// one a line.
TEST_F(FlowDocumentToPDFTest, LineNumbersRunOnOverAPageBreakOneALine) {
    Layout::LineNumbering& numbering = m_document.GetCurrentSection().GetOrCreateLineNumbering();
    numbering.SetCountBy(1);
    numbering.SetIndent(240);
    Layout::StyleHandle numbers = m_document.GetStyleManager().CreateParagraphStyle();
    numbers.Resolve()->SetFontFace("DejaVu Sans");
    numbers.Resolve()->SetFontSize(12);
    numbering.SetStyleHandle(numbers);
    Paragraph("First");
    Paragraph("Second")->InsertSignal(4, Layout::ChildPosition::AtEnd());
    Paragraph("Third");
    Paragraph("Fourth");
    ASSERT_EQ(2, Paginate());
    const ExtractedText extracted = SaveCheckAndExtract();
    // Each line as its words on their page.
    std::vector<std::string> lines;
    const Word* first = nullptr;
    for (const Word& word : extracted.m_words) {
        if (first == nullptr || word.m_page != first->m_page || word.m_top > first->m_top + 1) {
            lines.emplace_back();
            first = &word;
        }
        lines.back() +=
            (lines.back().empty() ? "" : " ") + word.m_text + "@" + std::to_string(word.m_page);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1@1 First@1", "2@1 Second@1", "3@2 Third@2",
                                               "4@2 Fourth@2"}));
}

}  // namespace
}  // namespace PDF
}  // namespace qel
