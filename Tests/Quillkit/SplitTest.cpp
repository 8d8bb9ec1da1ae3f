// Black-box tests of split: by page sets, by bookmarks and by size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Apps/Quillkit/Split.h"
#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// Each start page opens a set that runs to the page before the next start, and the last set runs
// to the page count. Pages before the first start get a set of their own, so {5, 10} of 20 gives
// 1-4, 5-9 and 10-20, while a start at page 1 adds no empty set in front.
TEST(SplitByBookmarks, StartPagesBecomePageSets) {
    EXPECT_EQ("1-4,5-9,10-20", StartPagesToPageSets({5, 10}, 20));
    EXPECT_EQ("1-4,5-10", StartPagesToPageSets({1, 5}, 10));
    // A set of one page is written as a single number, not as "1-1".
    EXPECT_EQ("1,2,3", StartPagesToPageSets({1, 2, 3}, 3));
    // Without start pages the whole document is one set.
    EXPECT_EQ("1-7", StartPagesToPageSets({}, 7));
    EXPECT_EQ("1", StartPagesToPageSets({}, 1));
    EXPECT_EQ("1,2-6", StartPagesToPageSets({2}, 6));
}

class SplitProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("out");
        WriteSamplePdf(m_folder.At("doc.pdf"), Pages("P", 12));
    }

    // The caller's options and inputs go between "-s" and "-o out". The output folder is relative
    // to the folder handed to RunProgram, the same one Outputs looks into.
    ProgramResult Split(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "-s");
        arguments.insert(arguments.end(), {"-o", "out"});
        return RunProgram(m_folder.Path(), arguments);
    }

    // The output files, sorted, each with the labels of its pages.
    std::vector<std::string> Outputs() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(m_folder.At("out"))) {
            const std::string path = entry.path().string();
            // This has to be an EXPECT: an ASSERT returns without a value and does not compile in
            // a function that returns one.
            EXPECT_TRUE(PassesQpdfCheck(path)) << path;
            files.push_back(entry.path().filename().string() + ": " + PageLabels(path));
        }
        // A directory is listed in no fixed order. The sort compares text, not numbers, so
        // "doc_10-12.pdf" stands before "doc_4-6.pdf", and the expected lists must be written in
        // that order.
        std::sort(files.begin(), files.end());
        return files;
    }

    ScratchFolder m_folder;
};

TEST_F(SplitProgram, PageSetsNameTheFiles) {
    // "3x" cuts the 12 pages into groups of three, which gives four files beside the two ranges.
    // "10-6" keeps its spelling in the file name, yet its pages come out in ascending order;
    // reversing them takes --reverse.
    const ProgramResult result = Split({"doc.pdf,1-5,10-6,3x"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(
        (std::vector<std::string>{"doc_1-3.pdf: P1 P2 P3", "doc_1-5.pdf: P1 P2 P3 P4 P5",
                                  "doc_10-12.pdf: P10 P11 P12", "doc_10-6.pdf: P6 P7 P8 P9 P10",
                                  "doc_4-6.pdf: P4 P5 P6", "doc_7-9.pdf: P7 P8 P9"}),
        Outputs());
}

// The field's appearance is empty and asks to be rebuilt: the piece asks so too, and a reader
// shows the value.
TEST_F(SplitProgram, AFormThatAsksForNewAppearancesKeepsItsValueVisible) {
    SampleSpec spec = Pages("F", 2);
    spec.form_field = true;
    spec.need_appearances = true;
    WriteSamplePdf(m_folder.At("form.pdf"), spec);
    // An input without a page set is split into one file per page.
    const ProgramResult result = Split({"form.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    // The "Ada" after F1 is the field's value. It shows that the field came along with page 1 and
    // that page 2 got none of it.
    EXPECT_EQ((std::vector<std::string>{"form_1.pdf: F1 Ada", "form_2.pdf: F2"}), Outputs());
}

TEST_F(SplitProgram, DigitsAndReverse) {
    WriteSamplePdf(m_folder.At("three.pdf"), Pages("T", 3));
    ProgramResult result = Split({"--digits", "3", "three.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(
        (std::vector<std::string>{"three_001.pdf: T1", "three_002.pdf: T2", "three_003.pdf: T3"}),
        Outputs());

    // The first run's files must go before the second run is checked. The program has to make the
    // folder again, because listing a missing folder in Outputs would throw.
    fs::remove_all(m_folder.At("out"));
    // The open range "-" is one set covering the whole document, so a single file results, named
    // 1-last.
    result = Split({"--reverse", "three.pdf,-"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ((std::vector<std::string>{"three_1-last.pdf: T3 T2 T1"}), Outputs());
}

TEST_F(SplitProgram, ByBookmarksAtOneDepthOrARange) {
    SampleSpec spec = Pages("P", 12);
    // The third value is the parent's index in this list: "Four.b" lies under "Four" (1) and
    // "Nine.b" under "Nine" (2). "Web" and "Script" lead to no page and must not start a piece at
    // 11 or 12, and "Again" repeats page 4, which must not cut twice.
    spec.outline = {{"One", 1},
                    {"Four", 4},
                    {"Nine", 9, -1, "action"},
                    {"Four.b", 6, 1},
                    {"Web", 11, -1, "uri"},
                    {"Script", 12, -1, "javascript"},
                    {"Nine.b", 10, 2},
                    {"Again", 4}};
    WriteSamplePdf(m_folder.At("marked.pdf"), spec);

    // Depth 1 gives the starts 1, 4 and 9.
    ProgramResult result = Split({"--bybookmarks", "1", "marked.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(
        (std::vector<std::string>{"marked_1-3.pdf: P1 P2 P3", "marked_4-8.pdf: P4 P5 P6 P7 P8",
                                  "marked_9-12.pdf: P9 P10 P11 P12"}),
        Outputs());

    fs::remove_all(m_folder.At("out"));
    // Depth 2 alone gives the starts 6 and 10, so pages 1 to 5 become a leading piece.
    result = Split({"--bybookmarks", "2", "marked.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(
        (std::vector<std::string>{"marked_1-5.pdf: P1 P2 P3 P4 P5", "marked_10-12.pdf: P10 P11 P12",
                                  "marked_6-9.pdf: P6 P7 P8 P9"}),
        Outputs());

    fs::remove_all(m_folder.At("out"));
    result = Split({"--bybookmarks", "1,2", "marked.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    // Both depths together start pieces at 1, 4, 6, 9 and 10, hence five files.
    EXPECT_EQ(5u, Outputs().size());
}

TEST_F(SplitProgram, WithoutOutlineOneFileHoldsEveryPage) {
    const ProgramResult result = Split({"--bybookmarks", "1", "doc.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ((std::vector<std::string>{"doc_1-12.pdf: P1 P2 P3 P4 P5 P6 P7 P8 P9 P10 P11 P12"}),
              Outputs());
}

TEST_F(SplitProgram, BySizeKeepsPiecesWithinTheLimitWhereAPageFits) {
    SampleSpec spec = Pages("S", 10);
    // The filler resists compression, so the ten pages stay near 90 KB in total, well above the
    // limit of 30 KB.
    spec.filler_bytes = 9000;
    WriteSamplePdf(m_folder.At("big.pdf"), spec);
    const ProgramResult result = Split({"--byfilesize", "30", "big.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    const std::vector<std::string> outputs = Outputs();
    EXPECT_GT(outputs.size(), 1u);
    std::string all_labels;
    int pages = 0;
    for (const auto& entry : fs::directory_iterator(m_folder.At("out"))) {
        const int count = NumberOfPages(entry.path().string());
        pages += count;
        // A single page cannot be divided further, so a piece of one page may exceed the limit.
        if (count > 1) {
            EXPECT_LE(fs::file_size(entry.path()), 30u * 1024u) << entry.path();
        }
    }
    // The sum catches a page that is lost or written twice.
    EXPECT_EQ(10, pages);
    // Three pages of about 9 KB fit into 30 KB: a split that wrote one page per file (or two)
    // would make five files or more.
    EXPECT_LE(outputs.size(), 4u) << ::testing::PrintToString(outputs);
    // The pieces follow each other: the first begins at page 1, the last ends at page 10.
    EXPECT_EQ(0u, outputs.front().rfind("big_1-", 0)) << outputs.front();
}

TEST_F(SplitProgram, BySizeMeasuresWithTheOutputSettings) {
    // Small pages, so that a piece ends close to the limit and the settings' bytes matter.
    SampleSpec spec = Pages("S", 40);
    spec.filler_bytes = 1500;
    WriteSamplePdf(m_folder.At("many.pdf"), spec);
    // AES-128 keeps the many measurements quick; its bytes push a piece over the limit as well.
    const std::vector<std::string> settings[] = {
        {"-u", "x", "--AES", "--settitle", "A title long enough to count in the measurement"},
        {"-w", "owner", "--AES", "--setauthor", "Ada"},
    };
    // The second entry of both settings is the password given to the program, the user's in one
    // and the owner's in the other, so setting[1] opens the pieces below.
    for (const std::vector<std::string>& setting : settings) {
        fs::remove_all(m_folder.At("out"));
        std::vector<std::string> arguments{"--byfilesize", "20", "many.pdf"};
        arguments.insert(arguments.end(), setting.begin(), setting.end());
        const ProgramResult result = Split(arguments);
        // A failed split may leave no folder to list, so the test stops here instead of going on
        // to the loop.
        ASSERT_EQ(0, result.status) << result.output;
        int pages = 0;
        for (const auto& entry : fs::directory_iterator(m_folder.At("out"))) {
            const std::string path = entry.path().string();
            // One page fits easily here, so the limit holds for single-page pieces too.
            EXPECT_LE(fs::file_size(entry.path()), 20u * 1024u)
                << path << " " << ::testing::PrintToString(setting);
            EXPECT_TRUE(PassesQpdfCheck(path, setting[1])) << path;
            pages += NumberOfPages(path, setting[1]);
        }
        EXPECT_EQ(40, pages) << ::testing::PrintToString(setting);
        // Pages of about 1.5 KB: a piece of 20 KB holds several of them.
        const auto files =
            std::distance(fs::directory_iterator(m_folder.At("out")), fs::directory_iterator());
        // 40 pages in at most 10 files means four or more pages per file on average.
        EXPECT_LE(files, 10) << ::testing::PrintToString(setting);
    }
}

// No page fits into zero bytes, yet each is still written, alone in its file.
TEST_F(SplitProgram, BySizeZeroGivesEachPageAFile) {
    const ProgramResult result = Split({"--byfilesize", "0", "doc.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    std::vector<std::string> expected;
    for (int page = 1; page <= 12; ++page) {
        expected.push_back("doc_" + std::to_string(page) + ".pdf: P" + std::to_string(page));
    }
    // Outputs sorts as text, where "doc_10.pdf" comes before "doc_2.pdf", so the list built in
    // page order needs the same sort.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Outputs());
}

TEST_F(SplitProgram, BySizeRefusesANegativeLimit) {
    // "-5" must be read as the option's value, not as another option. The refusal comes before any
    // file is written.
    const ProgramResult result = Split({"--byfilesize", "-5", "doc.pdf"});
    EXPECT_EQ(1, result.status);
    EXPECT_NE(std::string::npos,
              result.output.find("Error: -5 is not a valid value for --byfilesize."))
        << result.output;
    EXPECT_TRUE(Outputs().empty());
}

TEST_F(SplitProgram, LinearizedPiecesPassTheLinearizationCheck) {
    // The open end of "7-" appears as "last" in the file name.
    const ProgramResult result = Split({"-l", "doc.pdf,1-6,7-"});
    EXPECT_EQ(0, result.status) << result.output;
    for (const char* name : {"doc_1-6.pdf", "doc_7-last.pdf"}) {
        EXPECT_TRUE(PassesLinearizationCheck(m_folder.At(std::string("out/") + name))) << name;
    }
}

TEST_F(SplitProgram, AFailedInputLeavesTheOthersToBeSplit) {
    m_folder.Touch("broken.pdf");
    WriteSamplePdf(m_folder.At("two.pdf"), Pages("W", 2));
    // The broken input comes first, so the program must carry on after the failure. The exit
    // status still reports it, although two.pdf was split.
    const ProgramResult result = Split({"broken.pdf", "two.pdf"});
    EXPECT_EQ(6, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Error: An error occurred while reading the "
                                                    "document.\n"))
        << result.output;
    EXPECT_EQ((std::vector<std::string>{"two_1.pdf: W1", "two_2.pdf: W2"}), Outputs());
}

}  // namespace
}  // namespace qel
