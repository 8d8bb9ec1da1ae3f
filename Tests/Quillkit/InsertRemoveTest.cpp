// Black-box tests of insert and remove: each input is changed and saved, in place or into the
// output folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"
#include "Tests/Support/InheritingTreePdf.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// Runs the program on small PDFs whose pages carry labels, then reads the labels back to see which
// pages ended up where. Every test starts with a new five.pdf (F1 to F5) and two.pdf (T1, T2), so
// edits in place do not reach the next test. Runs with "-o out" leave the inputs alone, which lets
// the tables of cases reuse them, each case writing over the output of the one before. Exit status
// and console text are checked for the failures.
struct InsertCase {
    std::vector<std::string> position;  // "--before N", "--after N" or nothing
    // The labels expected in the output, two characters each with one space between; the test with
    // inherited attributes computes positions from that width.
    std::string pages;
};

class InsertRemoveProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("out");
        WriteSamplePdf(m_folder.At("five.pdf"), Pages("F", 5));
        WriteSamplePdf(m_folder.At("two.pdf"), Pages("T", 2));
    }

    ProgramResult Sheafmill(const std::vector<std::string>& arguments) {
        // The program gets the scratch folder with its arguments, so the tests can name files
        // relative to it.
        return RunProgram(m_folder.Path(), arguments);
    }

    ScratchFolder m_folder;
};

TEST_F(InsertRemoveProgram, InsertPositions) {
    // When both options are given, "--before" wins: with 3 and 5 the pages go before F3. Without
    // either, they are appended.
    const InsertCase cases[] = {
        {{"--before", "1"}, "T1 T2 F1 F2 F3 F4 F5"},
        {{"--before", "3"}, "F1 F2 T1 T2 F3 F4 F5"},
        {{"--after", "2"}, "F1 F2 T1 T2 F3 F4 F5"},
        {{"--after", "5"}, "F1 F2 F3 F4 F5 T1 T2"},
        {{}, "F1 F2 F3 F4 F5 T1 T2"},
        // A page beyond the input stands for its last page: before it, not after.
        {{"--before", "9"}, "F1 F2 F3 F4 T1 T2 F5"},
        {{"--before", "3", "--after", "5"}, "F1 F2 T1 T2 F3 F4 F5"},
    };
    for (const InsertCase& c : cases) {
        std::vector<std::string> arguments{"-i", "two.pdf"};
        // The position goes between the inserted document and the input it applies to.
        arguments.insert(arguments.end(), c.position.begin(), c.position.end());
        arguments.insert(arguments.end(), {"five.pdf", "-o", "out"});
        const ProgramResult result = Sheafmill(arguments);
        const std::string context = ::testing::PrintToString(c.position) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        EXPECT_EQ(c.pages, PageLabels(m_folder.At("out/five.pdf"))) << context;
        EXPECT_TRUE(PassesQpdfCheck(m_folder.At("out/five.pdf"))) << context;
    }
}

// The pages of a tree whose nodes pass boxes, rotation and fonts on keep what they inherited,
// wherever the inserted page goes (pdfinfo and pdffonts read them back).
TEST_F(InsertRemoveProgram, InsertedPagesLeaveTheInheritedAttributesOfTheOthers) {
    std::ofstream(m_folder.At("tree.pdf"), std::ios::binary)
        << TestSupport::MakeInheritingTreePdf();
    WriteSamplePdf(m_folder.At("cover.pdf"), Pages("C", 1));
    std::vector<std::string> old_pages;
    // The reference values are read from the source file before the program has run.
    for (int n = 1; n <= 4; ++n) {
        old_pages.push_back(TestSupport::SeenPageAttributes(m_folder.At("tree.pdf"), n));
    }
    const InsertCase cases[] = {
        {{"--before", "1"}, "C1 A1 A2 B1 B2"},
        {{"--before", "3"}, "A1 A2 C1 B1 B2"},
        {{"--after", "4"}, "A1 A2 B1 B2 C1"},
    };
    for (const InsertCase& c : cases) {
        std::vector<std::string> arguments{"-i", "cover.pdf"};
        arguments.insert(arguments.end(), c.position.begin(), c.position.end());
        arguments.insert(arguments.end(), {"tree.pdf", "-o", "out"});
        const ProgramResult result = Sheafmill(arguments);
        const std::string context = ::testing::PrintToString(c.position) + "\n" + result.output;
        const std::string output = m_folder.At("out/tree.pdf");
        EXPECT_EQ(0, result.status) << context;
        EXPECT_EQ(c.pages, PageLabels(output)) << context;
        EXPECT_TRUE(PassesQpdfCheck(output)) << context;
        // Counts the source pages apart from the output pages, and moves on only when a page is
        // not the cover. In "A1 A2 C1 B1 B2", output page 4 is compared with old_pages[2], the
        // third source page.
        int old_page = 0;
        for (int n = 1; n <= 5; ++n) {
            const std::string seen = TestSupport::SeenPageAttributes(output, n);
            // A label and its space take three characters, so page n starts at 3 * (n - 1): for n
            // = 3 that is offset 6.
            if (c.pages.substr(3 * (n - 1), 2) == "C1") {
                // The cover must show its own box, no rotation and its own font, even when it
                // lands between pages whose tree nodes pass on other values.
                EXPECT_EQ(
                    "media 0.00 0.00 612.00 792.00 crop 0.00 0.00 612.00 792.00 rot 0 fonts "
                    "Helvetica",
                    seen)
                    << context;
            } else {
                EXPECT_EQ(old_pages[old_page++], seen) << "page " << n << " " << context;
            }
        }
    }
}

TEST_F(InsertRemoveProgram, EveryInputGetsItsOwnCopyOfTheInsertedPages) {
    WriteSamplePdf(m_folder.At("three.pdf"), Pages("H", 3));
    const ProgramResult result =
        Sheafmill({"-i", "two.pdf", "--before", "2", "five.pdf", "three.pdf", "-o", "out"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("F1 T1 T2 F2 F3 F4 F5", PageLabels(m_folder.At("out/five.pdf")));
    EXPECT_EQ("H1 T1 T2 H2 H3", PageLabels(m_folder.At("out/three.pdf")));
}

TEST_F(InsertRemoveProgram, RemoveListedPagesInPlace) {
    // The numbers refer to the pages as they were before the command: if 4 were counted after page
    // 2 had gone, F5 would be removed instead of F4. Page 9 does not exist and is passed over
    // without an error.
    const ProgramResult result = Sheafmill({"-r", "five.pdf,2,4,9"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("F1 F3 F5", PageLabels(m_folder.At("five.pdf")));
    EXPECT_TRUE(PassesQpdfCheck(m_folder.At("five.pdf")));
}

// The entry names the file with the comma: the file whose name is its first part stays as it
// was.
TEST_F(InsertRemoveProgram, RemoveEditsTheFileNamedWithAComma) {
    WriteSamplePdf(m_folder.At("five.pdf,2.pdf"), Pages("C", 3));
    // Cut at its first comma, this entry would ask for the list "2.pdf,1" of five.pdf; cut after
    // the longest existing name, it removes page 1 of the other file.
    const ProgramResult result = Sheafmill({"-r", "five.pdf,2.pdf,1"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("C2 C3", PageLabels(m_folder.At("five.pdf,2.pdf")));
    EXPECT_EQ("F1 F2 F3 F4 F5", PageLabels(m_folder.At("five.pdf")));
}

TEST_F(InsertRemoveProgram, RemovingEveryPageWritesNothing) {
    // The list "-" stands for all pages. Having nothing left to save counts as success, so the
    // status is 0 and only the message tells of it.
    const ProgramResult result = Sheafmill({"--verb", "3", "-r", "two.pdf,-", "-o", "out"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_NE(std::string::npos,
              result.output.find("File was not saved because all of its pages were deleted\n"))
        << result.output;
    EXPECT_FALSE(fs::exists(m_folder.At("out/two.pdf")));
}

TEST_F(InsertRemoveProgram, ANonAsciiNameIsSavedOverInPlace) {
    // The name holds two- and three-byte UTF-8 characters, which must come back byte for byte when
    // the file is saved.
    const std::string name = "R\xC3\xA9sum\xC3\xA9 \xE2\x80\x94 five.pdf";
    fs::rename(m_folder.At("five.pdf"), m_folder.At(name));
    const ProgramResult result = Sheafmill({"-r", name + ",1-2"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("F3 F4 F5", PageLabels(m_folder.At(name)));
    // Nothing beside it: the input was replaced, not written under another form of its name.
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    // The two files are the renamed input and two.pdf; "out" is a folder and is not counted.
    EXPECT_EQ(2u, files);
}

TEST_F(InsertRemoveProgram, InPlaceWithCapitalExtensionWritesTheLowerCaseName) {
    // The output name is built from the input without its extension plus ".pdf", so doc.pdf
    // appears and doc.PDF keeps all five pages. The two can exist side by side only on a file
    // system that tells case apart.
    fs::rename(m_folder.At("five.pdf"), m_folder.At("doc.PDF"));
    const ProgramResult result = Sheafmill({"-r", "doc.PDF,1"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("F2 F3 F4 F5", PageLabels(m_folder.At("doc.pdf")));
    EXPECT_EQ("F1 F2 F3 F4 F5", PageLabels(m_folder.At("doc.PDF")));
}

TEST_F(InsertRemoveProgram, AMissingInsertDocumentIsNamedAndNothingIsTouched) {
    const ProgramResult result = Sheafmill({"-i", "missing.pdf", "five.pdf", "-o", "out"});
    // The missing document is reported by the name given on the command line, while the page list
    // error in the next test shows the full path.
    EXPECT_EQ(6, result.status) << result.output;
    EXPECT_NE(std::string::npos,
              result.output.find("Error: An error occurred while reading the document.\n"
                                 "missing.pdf\n"))
        << result.output;
    EXPECT_TRUE(fs::is_empty(m_folder.At("out")));
}

TEST_F(InsertRemoveProgram, APageListErrorNamesItsFile) {
    // The faulty list belongs to the second input, so the path after the message must be that of
    // two.pdf and not of the first file.
    const ProgramResult result = Sheafmill({"-r", "five.pdf,2", "two.pdf,0-1", "-o", "out"});
    EXPECT_EQ(6, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Error: Incorrect Syntax for Pagelist 0-1\n" +
                                                    m_folder.At("two.pdf") + "\n"))
        << result.output;
    EXPECT_FALSE(fs::exists(m_folder.At("out/two.pdf")));
}

TEST_F(InsertRemoveProgram, TheFirstInputThatCannotBeOpenedEndsTheCommand) {
    // The file exists, so its name is accepted, and the failure comes only when the program tries
    // to open it as a PDF.
    m_folder.Touch("broken.pdf");
    WriteSamplePdf(m_folder.At("three.pdf"), Pages("H", 3));
    const ProgramResult result =
        Sheafmill({"-r", "five.pdf,1", "broken.pdf,1", "three.pdf,1", "-o", "out"});
    EXPECT_EQ(6, result.status) << result.output;
    // Inputs are handled in order: the first was already saved when the second failed, and its
    // output stays, while the third is not reached.
    EXPECT_EQ("F2 F3 F4 F5", PageLabels(m_folder.At("out/five.pdf")));
    EXPECT_FALSE(fs::exists(m_folder.At("out/three.pdf")));
}

}  // namespace
}  // namespace qel
