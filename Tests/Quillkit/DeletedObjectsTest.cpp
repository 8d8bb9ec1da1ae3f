// Black-box tests of inputs whose last update deleted objects, as qpdf and many editors leave
// them: the free entries carry generation 1, and the catalog and a page still refer to one of the
// deleted objects. Every output must pass qpdf --check cleanly and keep its pages.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "Tests/Common/RunCommand.h"

namespace qel {
namespace {
using namespace testing_support;

std::string Entry(std::size_t offset, int gen, char kind) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu %05d %c \n", offset, gen, kind);
    return line;
}

// Three pages labelled D1 to D3 (objects 4 to 9), an outline 10 and an information dictionary
// 11. The update rewrites the catalog and page 1 and deletes 10 and 11; the catalog's /Outlines
// and page 1's graphics state G0 still name 10.
std::string MakeFileWithDeletedObjects() {
    std::map<int, std::string> objects;
    objects[1] = "<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>";
    objects[2] = "<< /Type /Pages /Kids [4 0 R 6 0 R 8 0 R] /Count 3 /MediaBox [0 0 612 792] >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < 3; ++i) {
        const std::string text = "BT /F1 36 Tf 72 700 Td (D" + std::to_string(i + 1) + ") Tj ET";
        objects[4 + 2 * i] =
            "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R >> >>"
            " /Contents " +
            std::to_string(5 + 2 * i) + " 0 R >>";
        objects[5 + 2 * i] =
            "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream";
    }
    objects[10] = "<< /Type /Outlines /Count 0 >>";
    objects[11] = "<< /Title (Old) >>";

    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::map<int, std::size_t> offsets;
    for (const auto& [number, body] : objects) {
        offsets[number] = pdf.size();
        pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    const std::size_t first_xref = pdf.size();
    pdf += "xref\n0 12\n" + Entry(0, 65535, 'f');
    for (int number = 1; number <= 11; ++number) {
        pdf += Entry(offsets[number], 0, 'n');
    }
    pdf += "trailer\n<< /Size 12 /Root 1 0 R /Info 11 0 R >>\nstartxref\n" +
           std::to_string(first_xref) + "\n%%EOF\n";

    const std::size_t catalog = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Outlines 10 0 R >>\nendobj\n";
    const std::size_t page = pdf.size();
    pdf +=
        "4 0 obj\n<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 3 0 R >>"
        " /ExtGState << /G0 10 0 R >> >> /Contents 5 0 R >>\nendobj\n";
    const std::size_t update_xref = pdf.size();
    // The free list runs 0 -> 10 -> 11 -> 0; a deleted object's number comes back with
    // generation 1.
    pdf += "xref\n0 2\n" + Entry(10, 65535, 'f') + Entry(catalog, 0, 'n') + "4 1\n" +
           Entry(page, 0, 'n') + "10 2\n" + Entry(11, 1, 'f') + Entry(0, 1, 'f');
    pdf += "trailer\n<< /Size 12 /Root 1 0 R /Prev " + std::to_string(first_xref) +
           " >>\nstartxref\n" + std::to_string(update_xref) + "\n%%EOF\n";
    return pdf;
}

// qpdf --check without errors and without warnings.
bool PassesCleanQpdfCheck(const std::string& path, std::string& output) {
    return Testing::RunCommand("qpdf --check '" + path + "'", output) == 0;
}

class DeletedObjectsProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("out");
        std::ofstream(m_folder.At("deleted.pdf"), std::ios::binary) << MakeFileWithDeletedObjects();
    }

    void ExpectGoodOutput(const std::vector<std::string>& arguments, const std::string& output,
                          int pages, const std::string& labels, bool linearized) {
        const ProgramResult result = RunProgram(m_folder.Path(), arguments);
        const std::string context = ::testing::PrintToString(arguments) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        const std::string path = m_folder.At(output);
        std::string check;
        EXPECT_TRUE(PassesCleanQpdfCheck(path, check)) << context << check;
        EXPECT_EQ(pages, NumberOfPages(path)) << context;
        EXPECT_EQ(labels, PageLabels(path)) << context;
        if (linearized) {
            EXPECT_TRUE(PassesLinearizationCheck(path)) << context;
        }
    }

    ScratchFolder m_folder;
};

TEST_F(DeletedObjectsProgram, InputPassesTheChecksItself) {
    std::string check;
    EXPECT_TRUE(PassesCleanQpdfCheck(m_folder.At("deleted.pdf"), check)) << check;
    EXPECT_EQ("D1 D2 D3", PageLabels(m_folder.At("deleted.pdf")));
}

TEST_F(DeletedObjectsProgram, MergeKeepsEveryPage) {
    ExpectGoodOutput({"-m", "deleted.pdf", "-o", "out/merged.pdf"}, "out/merged.pdf", 3, "D1 D2 D3",
                     false);
}

TEST_F(DeletedObjectsProgram, RemoveInPlaceLeavesAReadableFile) {
    ExpectGoodOutput({"-r", "deleted.pdf,1"}, "deleted.pdf", 2, "D2 D3", false);
}

TEST_F(DeletedObjectsProgram, LinearizedSavesPassTheLinearizationCheck) {
    ExpectGoodOutput({"-m", "deleted.pdf", "-o", "out/linear.pdf", "-l"}, "out/linear.pdf", 3,
                     "D1 D2 D3", true);
    ExpectGoodOutput({"-r", "deleted.pdf,1", "-l"}, "deleted.pdf", 2, "D2 D3", true);
}

}  // namespace
}  // namespace qel
