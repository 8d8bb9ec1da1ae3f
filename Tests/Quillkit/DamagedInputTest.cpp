// Black-box tests of damaged inputs that other readers open: every command takes their pages
// with their content, and the files written pass an independent check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "Tests/Support/DamagedPdfs.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DamagedInputProgram, EveryCommandKeepsThePageAndItsContent) {
    ScratchFolder folder;
    for (const TestSupport::DamagedPdf& kind : TestSupport::DamagedPdfKinds()) {
        const std::string input = kind.name + ".pdf";
        WriteBytes(folder.At(input), TestSupport::MakeDamagedPdf(kind.damage));
        const ProgramResult merged = RunProgram(folder.Path(), {"-m", input, "-o", "merged.pdf"});
        EXPECT_EQ(0, merged.status) << kind.name << "\n" << merged.output;
        EXPECT_TRUE(PassesQpdfCheck(folder.At("merged.pdf"))) << kind.name;
        EXPECT_EQ("Hello", PageLabels(folder.At("merged.pdf"))) << kind.name;

        // Insert saves over the input: the page of the damaged file is kept beside the new one.
        WriteBytes(folder.At("other.pdf"),
                   TestSupport::MakeDamagedPdf(TestSupport::Damage::e_entry_at_other_object));
        const ProgramResult inserted =
            RunProgram(folder.Path(), {"-i", "other.pdf", "--after", "1", input});
        EXPECT_EQ(0, inserted.status) << kind.name << "\n" << inserted.output;
        EXPECT_TRUE(PassesQpdfCheck(folder.At(input))) << kind.name;
        EXPECT_EQ("Hello Hello", PageLabels(folder.At(input))) << kind.name;
        fs::remove(folder.At("merged.pdf"));
    }
}

TEST(DamagedInputProgram, AnAESKeyLengthThatContradictsTheMethodOpensWithTheEmptyPassword) {
    ScratchFolder folder;
    WriteBytes(folder.At("plain.pdf"),
               TestSupport::MakeDamagedPdf(TestSupport::Damage::e_page_direct_in_kids));
    EncryptWithQpdf(folder.At("plain.pdf"), folder.At("aes.pdf"), "", "owner", "128 --use-aes=y");
    std::string bytes = ReadBytes(folder.At("aes.pdf"));
    const std::size_t length = bytes.find("/Length 128");
    ASSERT_NE(std::string::npos, length);
    bytes.replace(length, 11, "/Length 40 ");
    WriteBytes(folder.At("aes.pdf"), bytes);

    const ProgramResult result =
        RunProgram(folder.Path(), {"-m", "aes.pdf", "-o", "out.pdf", "--noprompt"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ(std::string::npos, result.output.find("password")) << result.output;
    EXPECT_TRUE(PassesQpdfCheck(folder.At("out.pdf")));
    EXPECT_EQ("Hello", PageLabels(folder.At("out.pdf")));
}

}  // namespace
}  // namespace qel
