// Black-box tests of linearized outputs of inputs that refer to objects they do not have: page
// import turns each such reference into a null object, which the hint tables must give to no
// page when only a dictionary entry names it (a checker passes over such an entry) and to the
// page whose array holds it otherwise.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "QuillkitTestSupport.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {
using namespace testing_support;

// Three pages (3, 5, 7 with contents 4, 6, 8). Objects 10 to 29 do not exist, though the table's
// size covers them: fonts, an image, annotations, a thumbnail and an appearance name them.
std::string MakeFileWithMissingObjects() {
    const std::string extra[] = {
        "/Resources << /Font << /F1 20 0 R >> >>",
        "/Resources << /Font << /F1 20 0 R >> /XObject << /X 21 0 R >> >> /Annots [9 0 R 22 0 R]",
        "/Annots [30 0 R 23 0 R] /Thumb 24 0 R",
    };
    TestSupport::TestPdfBuilder pdf;
    pdf.AddObject(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.AddObject(2, "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>");
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::uint32_t page = 3 + 2 * i;
        pdf.AddObject(page, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents " +
                                std::to_string(page + 1) + " 0 R " + extra[i] + " >>");
        pdf.AddStream(page + 1, "", "BT 20 100 Td (M" + std::to_string(i + 1) + ") Tj ET");
    }
    pdf.AddObject(9,
                  "<< /Type /Annot /Subtype /Text /Rect [0 0 10 10] /AP << /N 25 0 R >> "
                  "/Popup 26 0 R >>");
    pdf.AddObject(30, "<< /Type /Annot /Subtype /Square /Rect [0 0 5 5] >>");
    pdf.WriteXRefTable("/Root 1 0 R");
    return pdf.Bytes();
}

TEST(LinearizedOddInputsProgram, MissingObjectsGiveHintsThatPassTheChecks) {
    ScratchFolder folder;
    folder.MakeFolder("out");
    std::ofstream(folder.At("missing.pdf"), std::ios::binary) << MakeFileWithMissingObjects();
    const std::vector<std::vector<std::string>> commands = {
        {"-m", "missing.pdf", "-o", "out/merged.pdf", "-l"},
        {"-m", "missing.pdf", "missing.pdf", "-o", "out/twice.pdf", "-l"},
        {"-r", "missing.pdf,1", "-o", "out", "-l"},
    };
    const std::string outputs[] = {"out/merged.pdf", "out/twice.pdf", "out/missing.pdf"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const ProgramResult result = RunProgram(folder.Path(), commands[i]);
        const std::string context = ::testing::PrintToString(commands[i]) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        // Warnings count: qpdf reports a hint that disagrees with the file as a warning.
        std::string check;
        EXPECT_EQ(0, Testing::RunCommand("qpdf --check '" + folder.At(outputs[i]) + "'", check))
            << context << check;
        EXPECT_EQ(0, Testing::RunCommand(
                         "qpdf --check-linearization '" + folder.At(outputs[i]) + "'", check))
            << context << check;
    }
}

}  // namespace
}  // namespace qel
