// Black-box tests of what the commands write from damaged inputs: a page tree with loops and a
// stream /Length that misses its endstream must not survive into the output.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"
#include "Tests/Support/TestPdfBuilder.h"

namespace qel {
namespace {
using namespace testing_support;

const char* const kCatalog = "<< /Type /Catalog /Pages 2 0 R >>";
const char* const kFont = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// A page under `parent` showing its content `contents`, with the font as object 7.
std::string PageObject(int parent, int contents) {
    return "<< /Type /Page /Parent " + std::to_string(parent) +
           " 0 R /Resources << /Font << /F1 7 0 R >> >> /Contents " + std::to_string(contents) +
           " 0 R >>";
}

// A content stream showing `label`, whose /Length is `length` (its true length when empty).
std::string ContentStream(const std::string& label, const std::string& length = "") {
    const std::string text = "BT /F1 36 Tf 72 700 Td (" + label + ") Tj ET";
    return "<< /Length " + (length.empty() ? std::to_string(text.size()) : length) +
           " >>\nstream\n" + text + "\nendstream";
}

// Writes the objects, numbered from 1 in their order, as a file with a classic table.
void WritePdf(const std::string& path, const std::vector<std::string>& objects) {
    std::map<std::uint32_t, std::string> numbered;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        numbered[static_cast<std::uint32_t>(i + 1)] = objects[i];
    }
    std::ofstream(path, std::ios::binary) << TestSupport::MakePdf(numbered, "/Root 1 0 R");
}

class DamagedInputSave : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("out");
        WriteSamplePdf(m_folder.At("two.pdf"), Pages("T", 2));
    }

    ProgramResult Sheafmill(const std::vector<std::string>& arguments) {
        return RunProgram(m_folder.Path(), arguments);
    }

    ScratchFolder m_folder;
};

struct CommandCase {
    std::vector<std::string> arguments;
    std::string output;  // in the scratch folder
    std::string pages;
};

// The root lists itself, and a node lists itself and the root: two real pages L1 and L2.
TEST_F(DamagedInputSave, KidsThatCloseAPageTreeLoopAreDropped) {
    WritePdf(m_folder.At("loop.pdf"),
             {kCatalog,
              "<< /Type /Pages /Kids [3 0 R 5 0 R 2 0 R] /Count 2 /MediaBox "
              "[0 0 612 792] >>",
              PageObject(2, 4), ContentStream("L1"),
              "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 5 0 R 2 0 R] "
              "/Count 1 >>",
              PageObject(5, 8), kFont, ContentStream("L2")});
    ASSERT_FALSE(PassesQpdfCheck(m_folder.At("loop.pdf")));
    const std::vector<CommandCase> cases = {
        {{"-r", "loop.pdf,9", "-o", "out"}, "out/loop.pdf", "L1 L2"},
        {{"-r", "loop.pdf,1", "-o", "out"}, "out/loop.pdf", "L2"},
        {{"-i", "two.pdf", "loop.pdf", "-o", "out"}, "out/loop.pdf", "L1 L2 T1 T2"},
        {{"-r", "loop.pdf,2", "--linearize", "-o", "out"}, "out/loop.pdf", "L1"},
    };
    for (const CommandCase& c : cases) {
        const ProgramResult result = Sheafmill(c.arguments);
        const std::string context = ::testing::PrintToString(c.arguments) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        EXPECT_TRUE(PassesQpdfCheck(m_folder.At(c.output))) << context;
        EXPECT_EQ(c.pages, PageLabels(m_folder.At(c.output))) << context;
    }
}

// Page 1's content, which has no filter, claims fewer bytes than it has, more than it has (its
// data would run into the objects after it), or more than the file has (also more than 64 bits
// can count).
TEST_F(DamagedInputSave, AStreamLengthThatMissesItsEndstreamIsWrittenTrue) {
    for (const std::string length : {"10", "120", "9999999999", "99999999999999999999999"}) {
        WritePdf(m_folder.At("long.pdf"), {kCatalog,
                                           "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox "
                                           "[0 0 612 792] >>",
                                           PageObject(2, 4), ContentStream("B1", length),
                                           PageObject(2, 6), ContentStream("B2"), kFont});
        const std::vector<CommandCase> cases = {
            {{"-r", "long.pdf,9", "-o", "out"}, "out/long.pdf", "B1 B2"},
            {{"-m", "long.pdf", "two.pdf", "-o", "merged.pdf"}, "merged.pdf", "B1 B2 T1 T2"},
        };
        for (const CommandCase& c : cases) {
            const ProgramResult result = Sheafmill(c.arguments);
            const std::string context =
                length + " " + ::testing::PrintToString(c.arguments) + "\n" + result.output;
            EXPECT_EQ(0, result.status) << context;
            EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(m_folder.At(c.output))) << context;
            EXPECT_EQ(c.pages, PageLabels(m_folder.At(c.output))) << context;
        }
    }
}

// A file without a table whose first content stream has its /Length in object 8, after it, and
// a damaged "endstream": the rebuilt file keeps every object after that stream, and the content
// is as long as its /Length says, not running into the second page's objects.
TEST_F(DamagedInputSave, AnIndirectLengthStandsInARebuiltFileWhoseEndKeywordIsDamaged) {
    const std::string text = "BT /F1 36 Tf 72 700 Td (D1) Tj ET";
    const std::vector<std::string> objects = {
        kCatalog,
        "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 /MediaBox [0 0 612 792] >>",
        PageObject(2, 4),
        "<< /Length 8 0 R >>\nstream\n" + text + "\nendstreaX",
        PageObject(2, 6),
        ContentStream("D2"),
        kFont,
        std::to_string(text.size())};
    TestSupport::TestPdfBuilder pdf;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        pdf.AddObject(static_cast<std::uint32_t>(i + 1), objects[i]);
    }
    pdf.Append("trailer\n<< /Root 1 0 R >>\n%%EOF\n");
    std::ofstream(m_folder.At("damaged.pdf"), std::ios::binary) << pdf.Bytes();
    const std::vector<CommandCase> cases = {
        {{"-r", "damaged.pdf,9", "-o", "out"}, "out/damaged.pdf", "D1 D2"},
        {{"-m", "damaged.pdf", "two.pdf", "-o", "merged.pdf"}, "merged.pdf", "D1 D2 T1 T2"},
    };
    for (const CommandCase& c : cases) {
        const ProgramResult result = Sheafmill(c.arguments);
        const std::string context = ::testing::PrintToString(c.arguments) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(m_folder.At(c.output))) << context;
        EXPECT_EQ(c.pages, PageLabels(m_folder.At(c.output))) << context;
        // Nothing of the bytes after the content's data came along.
        EXPECT_EQ(std::string::npos, QpdfText(m_folder.At(c.output)).find("endstreaX")) << context;
    }
}

}  // namespace
}  // namespace qel
