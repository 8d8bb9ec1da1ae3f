// Black-box tests of page trees whose counts lie and of deep ones: every command takes the pages
// the tree holds, whatever the counts claim, and prints their true number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

using Objects = std::map<std::uint32_t, std::string>;

// A catalog (1), the tree root (2) with the entries given, a font (3) and pages L1 (10) and L2
// (12) showing their labels, with their contents (11, 13).
Objects TwoLabelledPages(const std::string& root_entries, std::uint32_t parent = 2) {
    Objects objects{
        {1, "<< /Type /Catalog /Pages 2 0 R >>"},
        {2, "<< /Type /Pages /MediaBox [0 0 300 300] " + root_entries + " >>"},
        {3, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
    };
    for (std::uint32_t page : {10u, 12u}) {
        const std::string text =
            "BT /F1 24 Tf 20 200 Td (L" + std::to_string(page / 2 - 4) + ") Tj ET";
        objects[page] = "<< /Type /Page /Parent " + std::to_string(parent) +
                        " 0 R /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                        std::to_string(page + 1) + " 0 R >>";
        objects[page + 1] =
            "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
    }
    return objects;
}

Objects WithRootCount(const std::string& count) {
    return TwoLabelledPages("/Kids [10 0 R 12 0 R] /Count " + count);
}

// The two pages below a chain of `levels` nodes (objects from 100 on), every count true.
Objects DeepTree(std::uint32_t levels) {
    const std::uint32_t first = 100;
    Objects objects = TwoLabelledPages("/Kids [100 0 R] /Count 2", first + levels - 1);
    for (std::uint32_t i = 0; i < levels; ++i) {
        const std::string kids =
            i + 1 < levels ? std::to_string(first + i + 1) + " 0 R" : "10 0 R 12 0 R";
        objects[first + i] = "<< /Type /Pages /Parent " +
                             std::to_string(i == 0 ? 2 : first + i - 1) + " 0 R /Kids [" + kids +
                             "] /Count 2 >>";
    }
    return objects;
}

void WriteFile(const std::string& path, const Objects& objects) {
    std::ofstream(path, std::ios::binary) << TestSupport::MakePdf(objects, "/Root 1 0 R");
}

TEST(LyingPageTreeProgram, EveryCommandTakesThePagesTheTreeHolds) {
    const struct {
        const char* name;
        Objects objects;
    } cases[] = {
        {"negative", WithRootCount("-5")},
        {"too-small", WithRootCount("1")},
        {"zero", WithRootCount("0")},
        // Page lists were once expanded against these counts, which filled memory.
        {"huge", WithRootCount("2147483647")},
        {"beyond-32-bits", WithRootCount("99999999999999")},
        // Deeper than any limit on nesting that a walk once had.
        {"deep", DeepTree(3000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::string input = std::string(c.name) + ".pdf";
        WriteFile(folder.At(input), c.objects);
        folder.MakeFolder("out");

        ProgramResult result =
            RunProgram(folder.Path(), {"--getpagecount", "-m", input, "-o", "out/merged.pdf"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_NE(std::string::npos, result.output.find("Number of Pages: 2\n")) << result.output;
        EXPECT_EQ("L1 L2", PageLabels(folder.At("out/merged.pdf")));
        EXPECT_TRUE(PassesQpdfCheck(folder.At("out/merged.pdf")));

        result = RunProgram(folder.Path(), {"-s", input, "-o", "out"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ("L1", PageLabels(folder.At("out/" + std::string(c.name) + "_1.pdf")));
        EXPECT_EQ("L2", PageLabels(folder.At("out/" + std::string(c.name) + "_2.pdf")));
        EXPECT_FALSE(fs::exists(folder.At("out/" + std::string(c.name) + "_3.pdf")));

        // The saved tree counts its pages truly: qpdf reads the count.
        result = RunProgram(folder.Path(), {"-r", input + ",1", "-o", "out"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ("L2", PageLabels(folder.At("out/" + input)));
        EXPECT_EQ(1, NumberOfPages(folder.At("out/" + input)));
        EXPECT_TRUE(PassesQpdfCheck(folder.At("out/" + input)));

        result = RunProgram(folder.Path(), {"--linearize", "-r", input + ",2", "-o", "out"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ("L1", PageLabels(folder.At("out/" + input)));
        EXPECT_EQ(1, NumberOfPages(folder.At("out/" + input)));
        EXPECT_TRUE(PassesLinearizationCheck(folder.At("out/" + input)));
    }
}

// A tree 100,000 levels deep, once a page is removed, is written balanced: other readers (qpdf,
// mutool) follow nesting only so deep. The pages keep the box they inherited from the root.
TEST(LyingPageTreeProgram, AVeryDeepTreeIsWrittenBalanced) {
    ScratchFolder folder;
    WriteFile(folder.At("deep.pdf"), DeepTree(100000));
    folder.MakeFolder("out");
    const ProgramResult result = RunProgram(folder.Path(), {"-r", "deep.pdf,1", "-o", "out"});
    EXPECT_EQ(0, result.status) << result.output;
    const std::string output = folder.At("out/deep.pdf");
    EXPECT_EQ("L2", PageLabels(output));
    EXPECT_EQ(1, NumberOfPages(output));
    EXPECT_TRUE(PassesQpdfCheck(output));
    std::string shown;
    EXPECT_EQ(0, Testing::RunCommand("mutool info '" + output + "'", shown)) << shown;
    EXPECT_NE(std::string::npos, shown.find("[ 0 0 300 300 ]")) << shown;
}

// "Kids" names a page instead of an array of kids: no walk reaches a page, so the input fails
// and nothing is written, whatever the count promises.
TEST(LyingPageTreeProgram, TreeWhoseKidsAreNoArrayFailsTheInput) {
    ScratchFolder folder;
    WriteFile(folder.At("kids.pdf"), TwoLabelledPages("/Kids 10 0 R /Count 2"));
    const std::string before = PageLabels(folder.At("kids.pdf"));
    folder.MakeFolder("out");
    const std::string refused =
        "Error: Failed to open: " + folder.At("kids.pdf") + ".  It contains no pages.\n";
    const std::vector<std::vector<std::string>> commands = {
        {"-m", "kids.pdf", "-o", "out/merged.pdf"},
        {"-s", "kids.pdf", "-o", "out"},
        {"-r", "kids.pdf,1"},
        {"--linearize", "-r", "kids.pdf,1", "-o", "out"},
    };
    for (const std::vector<std::string>& command : commands) {
        const ProgramResult result = RunProgram(folder.Path(), command);
        EXPECT_EQ(6, result.status) << command[0];
        EXPECT_NE(std::string::npos, result.output.find(refused)) << result.output;
        EXPECT_TRUE(fs::is_empty(folder.At("out"))) << command[0];
    }
    EXPECT_EQ(before, PageLabels(folder.At("kids.pdf")));
}

// Page L1 is listed by the root and again below the chain 6, 4, 5: it is no loop, so every
// command shows it twice, and the trees written give its second place a copy of its own (qpdf
// warns of a page object that appears twice).
TEST(LyingPageTreeProgram, APageReachedTwiceIsShownTwice) {
    Objects objects = TwoLabelledPages("/Kids [6 0 R 10 0 R 12 0 R] /Count 2");
    objects[10].replace(objects[10].find("/Parent 2"), 9, "/Parent 5");
    objects[6] = "<< /Type /Pages /Parent 2 0 R /Kids [4 0 R] /Count 1 >>";
    objects[4] = "<< /Type /Pages /Parent 6 0 R /Kids [5 0 R] /Count 1 >>";
    objects[5] = "<< /Type /Pages /Parent 4 0 R /Kids [10 0 R] /Count 1 >>";
    ScratchFolder folder;
    WriteFile(folder.At("twice.pdf"), objects);
    folder.MakeFolder("out");
    const struct {
        std::vector<std::string> command;
        const char* output;
        const char* labels;
        int pages;
    } cases[] = {
        {{"-m", "twice.pdf", "-o", "out/merged.pdf"}, "out/merged.pdf", "L1 L1 L2", 3},
        {{"-r", "twice.pdf,3", "-o", "out"}, "out/twice.pdf", "L1 L1", 2},
        {{"--linearize", "-r", "twice.pdf,1", "-o", "out"}, "out/twice.pdf", "L1 L2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        const ProgramResult result = RunProgram(folder.Path(), c.command);
        EXPECT_EQ(0, result.status) << result.output;
        const std::string output = folder.At(c.output);
        EXPECT_EQ(c.labels, PageLabels(output));
        EXPECT_EQ(c.pages, NumberOfPages(output));
        EXPECT_EQ(std::to_string(c.pages), PdfInfoField(output, "Pages"));
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(output));
    }
    const ProgramResult counted =
        RunProgram(folder.Path(), {"--getpagecount", "-m", "twice.pdf", "-o", "out/again.pdf"});
    EXPECT_NE(std::string::npos, counted.output.find("Number of Pages: 3\n")) << counted.output;
}

// Pages and nodes known by their entries alone (no "Type") are written with their "Type", so
// that the files written pass qpdf's checks without a warning.
TEST(LyingPageTreeProgram, PagesAndNodesWithoutTypeAreWrittenWithIt) {
    Objects objects = TwoLabelledPages("/Kids [6 0 R] /Count 2", 6);
    objects[6] = "<< /Parent 2 0 R /Kids [10 0 R 12 0 R] /Count 2 >>";
    for (std::uint32_t number : {2u, 10u, 12u}) {
        std::string& text = objects[number];
        text.erase(text.find("/Type "), number == 2 ? 13 : 12);
    }
    ScratchFolder folder;
    WriteFile(folder.At("untyped.pdf"), objects);
    folder.MakeFolder("out");
    const std::vector<std::vector<std::string>> commands = {
        {"-m", "untyped.pdf", "-o", "out/untyped.pdf"},
        {"-r", "untyped.pdf,2", "-o", "out"},
        {"--linearize", "-m", "untyped.pdf", "-o", "out/untyped.pdf"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        const ProgramResult result = RunProgram(folder.Path(), command);
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(folder.At("out/untyped.pdf")));
        EXPECT_EQ(command[0] == "-r" ? "L1" : "L1 L2", PageLabels(folder.At("out/untyped.pdf")));
    }
    EXPECT_TRUE(PassesLinearizationCheck(folder.At("out/untyped.pdf")));
}

}  // namespace
}  // namespace qel
