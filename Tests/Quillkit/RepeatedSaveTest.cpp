// Black-box tests of files saved again and again by the program: every file written on the way,
// the second and third saves above all, must read as whole to independent readers (qpdf's check,
// qpdf's and pdfinfo's page counts, the page labels pdftotext finds), not only to the program's
// own reader. A later save rewrites objects that an earlier one put into object streams.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {
using namespace testing_support;

// Five pages labelled O1 to O5 sharing a font, and a two-level outline whose items go to pages 1,
// 2 and 4.
std::string MakeFileWithOutline() {
    TestSupport::TestPdfBuilder pdf(TestSupport::kBinaryPdfHeader);
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 14 0 R /PageMode /UseOutlines >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R 9 0 R 11 0 R] /Count 5 >>");
    for (std::uint32_t i = 0; i < 5; ++i) {
        const std::uint32_t page = 3 + 2 * i;
        pdf.AddObject(page,
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << /Font "
                      "<< /F1 13 0 R >> >> /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        pdf.AddStream(page + 1, "",
                      "BT /F1 24 Tf 20 200 Td (O" + std::to_string(i + 1) + ") Tj ET");
    }
    pdf.AddObject(13, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.AddObject(14, "<< /Type /Outlines /First 15 0 R /Last 16 0 R /Count 3 >>");
    pdf.AddObject(15,
                  "<< /Title (First) /Parent 14 0 R /Next 16 0 R /First 17 0 R /Last 17 0 R "
                  "/Count 1 /Dest [3 0 R /Fit] >>");
    pdf.AddObject(16, "<< /Title (Fourth) /Parent 14 0 R /Prev 15 0 R /Dest [9 0 R /Fit] >>");
    pdf.AddObject(17, "<< /Title (Second) /Parent 15 0 R /Dest [5 0 R /XYZ 0 300 0] >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

struct Step {
    std::vector<std::string> arguments;
    std::string written;  // the file the step writes
    std::string labels;   // its pages afterwards
};

class RepeatedSaveProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("out");
        std::ofstream(m_folder.At("outline.pdf"), std::ios::binary) << MakeFileWithOutline();
    }

    // Runs the steps in order; after each, its file passes qpdf's check without a warning and
    // holds the expected pages for qpdf, pdfinfo and pdftotext.
    void RunSteps(const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            const ProgramResult result = RunProgram(m_folder.Path(), step.arguments);
            const std::string context =
                ::testing::PrintToString(step.arguments) + "\n" + result.output;
            ASSERT_EQ(0, result.status) << context;
            const std::string path = m_folder.At(step.written);
            std::string check;
            EXPECT_EQ(0, Testing::RunCommand("qpdf --check '" + path + "'", check))
                << context << check;
            const int pages = static_cast<int>((step.labels.size() + 1) / 3);
            EXPECT_EQ(pages, NumberOfPages(path)) << context;
            EXPECT_EQ(std::to_string(pages), PdfInfoField(path, "Pages")) << context;
            EXPECT_EQ(step.labels, PageLabels(path)) << context;
        }
    }

    ScratchFolder m_folder;
};

TEST_F(RepeatedSaveProgram, MergeThenRemoveTwice) {
    for (const std::string linearize : {"", "-l"}) {
        SCOPED_TRACE(linearize);
        std::vector<Step> steps = {
            {{"-m", "outline.pdf", "outline.pdf", "-o", "out/merged.pdf"},
             "out/merged.pdf",
             "O1 O2 O3 O4 O5 O1 O2 O3 O4 O5"},
            {{"-r", "out/merged.pdf,2"}, "out/merged.pdf", "O1 O3 O4 O5 O1 O2 O3 O4 O5"},
            {{"-r", "out/merged.pdf,1,9"}, "out/merged.pdf", "O3 O4 O5 O1 O2 O3 O4"},
        };
        if (!linearize.empty()) {
            for (Step& step : steps) {
                step.arguments.push_back(linearize);
            }
        }
        RunSteps(steps);
        if (!linearize.empty()) {
            EXPECT_TRUE(PassesLinearizationCheck(m_folder.At("out/merged.pdf")));
        }
    }
}

TEST_F(RepeatedSaveProgram, RemoveInPlaceThreeTimes) {
    RunSteps({
        {{"-r", "outline.pdf,5"}, "outline.pdf", "O1 O2 O3 O4"},
        {{"-r", "outline.pdf,1"}, "outline.pdf", "O2 O3 O4"},
        {{"-r", "outline.pdf,2"}, "outline.pdf", "O2 O4"},
    });
}

}  // namespace
}  // namespace qel
