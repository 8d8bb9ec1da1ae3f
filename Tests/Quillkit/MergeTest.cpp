// Black-box tests of merge: the program runs on generated PDFs whose pages show their labels;
// pdftotext tells which page went where and qpdf checks every output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"

namespace qel {
namespace {
using namespace testing_support;

struct MergeCase {
    std::vector<std::string> arguments;  // besides -m and -o out.pdf
    std::string pages;                   // the labels of the output's pages
};

class MergeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSamplePdf(m_folder.At("a12.pdf"), Pages("A", 12));
        WriteSamplePdf(m_folder.At("a3.pdf"), Pages("A", 3));
        WriteSamplePdf(m_folder.At("b5.pdf"), Pages("B", 5));
        WriteSamplePdf(m_folder.At("a2.pdf"), Pages("A", 2));
        WriteSamplePdf(m_folder.At("b1.pdf"), Pages("B", 1));
        WriteSamplePdf(m_folder.At("b3.pdf"), Pages("B", 3));
        WriteSamplePdf(m_folder.At("c3.pdf"), Pages("C", 3));
    }

    ProgramResult Merge(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "-m");
        arguments.insert(arguments.end(), {"-o", "out.pdf"});
        return RunProgram(m_folder.Path(), arguments);
    }

    ScratchFolder m_folder;
};

TEST_F(MergeProgram, PageOrders) {
    const MergeCase cases[] = {
        {{"a12.pdf,1,4,10-5"}, "A1 A4 A10 A9 A8 A7 A6 A5"},
        {{"a12.pdf,10-5o"}, "A9 A7 A5"},
        {{"a3.pdf", "b5.pdf"}, "A1 A2 A3 B1 B2 B3 B4 B5"},
        {{"--splice", "a3.pdf", "b5.pdf"}, "A1 B1 A2 B2 A3 B3 B4 B5"},
        {{"--splice", "a2.pdf", "b1.pdf", "c3.pdf"}, "A1 B1 C1 A2 C2 C3"},
        {{"--reverse", "a3.pdf", "b5.pdf"}, "B5 B4 B3 B2 B1 A3 A2 A1"},
        {{"--reverse", "--splice", "a2.pdf", "b3.pdf"}, "B3 A2 B2 A1 B1"},
        {{"a3.pdf,e", "a3.pdf,1,1"}, "A2 A1 A1"},
    };
    for (const MergeCase& c : cases) {
        std::filesystem::remove(m_folder.At("out.pdf"));
        const ProgramResult result = Merge(c.arguments);
        const std::string context = ::testing::PrintToString(c.arguments) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        EXPECT_EQ(c.pages, PageLabels(m_folder.At("out.pdf"))) << context;
        EXPECT_TRUE(PassesQpdfCheck(m_folder.At("out.pdf"))) << context;
    }
}

TEST_F(MergeProgram, LinearizedOutputPassesTheLinearizationCheck) {
    const ProgramResult result = Merge({"-l", "a3.pdf", "b5.pdf"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(8, NumberOfPages(m_folder.At("out.pdf")));
    EXPECT_TRUE(PassesLinearizationCheck(m_folder.At("out.pdf")));
}

TEST_F(MergeProgram, AnInputThatCannotBeOpenedStopsTheMergeBeforeWriting) {
    EncryptWithQpdf(m_folder.At("b5.pdf"), m_folder.At("locked.pdf"), "secret", "owner", "256");
    const ProgramResult result = Merge({"--noprompt", "a3.pdf", "locked.pdf", "c3.pdf"});
    EXPECT_EQ(6, result.status) << result.output;
    EXPECT_NE(std::string::npos,
              result.output.find("Error: A valid password is required to open: " +
                                 m_folder.At("locked.pdf")))
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(m_folder.At("out.pdf")));
}

TEST_F(MergeProgram, ABadPageListIsReportedAndNothingIsWritten) {
    const ProgramResult result = Merge({"a3.pdf,0-2", "b5.pdf"});
    EXPECT_EQ(6, result.status);
    EXPECT_NE(std::string::npos, result.output.find("Error: Incorrect Syntax for Pagelist 0-2\n" +
                                                    m_folder.At("a3.pdf") + "\n"))
        << result.output;
    EXPECT_FALSE(std::filesystem::exists(m_folder.At("out.pdf")));
}

TEST_F(MergeProgram, PageListsThatSelectNoPageWriteNothing) {
    for (const std::vector<std::string>& entries :
         {std::vector<std::string>{"a3.pdf,9"}, {"a3.pdf,7-9", "b1.pdf,e"}}) {
        const ProgramResult result = Merge(entries);
        EXPECT_EQ(6, result.status) << result.output;
        EXPECT_NE(std::string::npos,
                  result.output.find("Error: The page lists select no pages; nothing was written "
                                     "to " +
                                     m_folder.At("out.pdf") + "\n"))
            << result.output;
        EXPECT_FALSE(std::filesystem::exists(m_folder.At("out.pdf")));
    }
}

TEST_F(MergeProgram, OutlineLinksAndFieldsComeAlongUnlessBookmarksAreDropped) {
    SampleSpec spec = Pages("D", 4);
    spec.outline = {{"Intro", 1}, {"Part", 3}, {"Detail", 4, 1}};
    spec.form_field = true;
    spec.link = true;
    WriteSamplePdf(m_folder.At("rich.pdf"), spec);

    ProgramResult result = Merge({"rich.pdf", "a2.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_EQ("D1 D2 D3 D4 A1 A2", PageLabels(m_folder.At("out.pdf")));
    // qpdf lists an item's kids before its own title.
    EXPECT_EQ("Intro Detail Part", OutlineTitles(m_folder.At("out.pdf")));
    EXPECT_TRUE(PassesQpdfCheck(m_folder.At("out.pdf")));

    result = Merge({"--nobookmarks", "rich.pdf,3-4"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_EQ("D3 D4", PageLabels(m_folder.At("out.pdf")));
    EXPECT_EQ("", OutlineTitles(m_folder.At("out.pdf")));
}

// Each input gives back what its import read once the copies are made; the same file taken
// twice, plain or encrypted (its objects read again through the decryption), gives two equal
// parts.
TEST_F(MergeProgram, TheSameRichFileTwice) {
    SampleSpec spec = Pages("D", 4);
    spec.outline = {{"Intro", 1}, {"Part", 3}, {"Detail", 4, 1}};
    spec.form_field = true;
    spec.link = true;
    WriteSamplePdf(m_folder.At("rich.pdf"), spec);
    EncryptWithQpdf(m_folder.At("rich.pdf"), m_folder.At("locked.pdf"), "secret", "owner", "256");
    for (const char* input : {"rich.pdf", "locked.pdf"}) {
        std::filesystem::remove(m_folder.At("out.pdf"));
        const ProgramResult result = Merge({"--noprompt", "-p", "secret", input, input});
        ASSERT_EQ(0, result.status) << input << "\n" << result.output;
        EXPECT_EQ("D1 D2 D3 D4 D1 D2 D3 D4", PageLabels(m_folder.At("out.pdf"))) << input;
        EXPECT_EQ("Intro Detail Part Intro Detail Part", OutlineTitles(m_folder.At("out.pdf")))
            << input;
        EXPECT_TRUE(PassesQpdfCheck(m_folder.At("out.pdf"))) << input;
    }
}

// The field's appearance is empty and asks to be rebuilt: the output has it drawn from the value
// and no longer asks.
TEST_F(MergeProgram, AFormThatAsksForNewAppearancesGetsThemDrawn) {
    SampleSpec spec = Pages("F", 2);
    spec.form_field = true;
    spec.need_appearances = true;
    WriteSamplePdf(m_folder.At("form.pdf"), spec);
    ASSERT_EQ("F1 Ada F2", PageLabels(m_folder.At("form.pdf")));

    const ProgramResult result = Merge({"a2.pdf", "form.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_EQ("A1 A2 F1 Ada F2", PageLabels(m_folder.At("out.pdf")));
    EXPECT_TRUE(PassesQpdfCheck(m_folder.At("out.pdf")));
    const std::string text = QpdfText(m_folder.At("out.pdf"));
    EXPECT_EQ(std::string::npos, text.find("/NeedAppearances true"));
    EXPECT_NE(std::string::npos, text.find("(Ada) Tj"));
}

// An XFA form asking for new appearances: the field is drawn with the value of the XFA
// datasets, and that value is the field's value in the output too, beside the XFA.
TEST_F(MergeProgram, TheValueDrawnFromXFADataIsTheFieldsValue) {
    SampleSpec spec = Pages("X", 1);
    spec.form_field = true;
    spec.need_appearances = true;
    spec.xfa_value = "Grace";
    WriteSamplePdf(m_folder.At("xfa.pdf"), spec);

    const ProgramResult result = Merge({"xfa.pdf"});
    ASSERT_EQ(0, result.status) << result.output;
    EXPECT_TRUE(PassesQpdfCheck(m_folder.At("out.pdf")));
    const std::string text = QpdfText(m_folder.At("out.pdf"));
    // The drawing and the value (a string of its own object) both say Grace; Ada is gone.
    EXPECT_NE(std::string::npos, text.find("(Grace) Tj")) << text;
    std::size_t graces = 0;
    for (std::size_t at = text.find("(Grace)"); at != std::string::npos;
         at = text.find("(Grace)", at + 1)) {
        ++graces;
    }
    EXPECT_EQ(2u, graces) << text;
    EXPECT_EQ(std::string::npos, text.find("(Ada)")) << text;
}

TEST_F(MergeProgram, TheTitleOfEveryInputIsPrintedBeforeItsPagesAreTaken) {
    SampleSpec first = Pages("A", 1);
    first.title = "First";
    SampleSpec second = Pages("B", 1);
    second.title = "Second";
    WriteSamplePdf(m_folder.At("t1.pdf"), first);
    WriteSamplePdf(m_folder.At("t2.pdf"), second);
    const ProgramResult result = Merge({"--gettitle", "--getpagecount", "t1.pdf", "t2.pdf"});
    EXPECT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, result.output.find("Title: First\nNumber of Pages: 1\n"
                                                    "Title: Second\nNumber of Pages: 1\n"))
        << result.output;
    // The output carries none of the inputs' information.
    EXPECT_EQ("<none>", PdfInfoField(m_folder.At("out.pdf"), "Title"));
}

}  // namespace
}  // namespace qel
