// Black-box tests of damaged inputs that other readers open: every command takes their pages
// with their content, and the files written pass an independent check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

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

// The first page's content stream (4) has a damaged header, and the file defines object 4
// nowhere else: it reads as null, and every command writes that page, without content.
TEST(DamagedInputProgram, AnObjectWithADamagedHeaderLeavesItsPageWithoutThatContent) {
    for (const char* header : {"x 0 obj", "4 x obj", "4 0 xbj"}) {
        SCOPED_TRACE(header);
        ScratchFolder folder;
        WriteBytes(folder.At("damaged.pdf"), TestSupport::MakeHeaderDamagedPdf(header));
        folder.MakeFolder("out");

        ProgramResult result =
            RunProgram(folder.Path(), {"-m", "damaged.pdf", "-o", "out/merged.pdf"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ(2, NumberOfPages(folder.At("out/merged.pdf")));
        EXPECT_EQ("World", PageLabels(folder.At("out/merged.pdf")));
        EXPECT_TRUE(PassesQpdfCheck(folder.At("out/merged.pdf")));

        result = RunProgram(folder.Path(), {"-s", "damaged.pdf", "-o", "out"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ(1, NumberOfPages(folder.At("out/damaged_1.pdf")));
        EXPECT_TRUE(PassesQpdfCheck(folder.At("out/damaged_1.pdf")));
        EXPECT_EQ("World", PageLabels(folder.At("out/damaged_2.pdf")));

        result = RunProgram(folder.Path(), {"-r", "damaged.pdf,2", "-o", "out"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ(1, NumberOfPages(folder.At("out/damaged.pdf")));
        EXPECT_EQ("", PageLabels(folder.At("out/damaged.pdf")));
        EXPECT_TRUE(PassesQpdfCheck(folder.At("out/damaged.pdf")));
    }
}

// The page's "ProcSet" array (7) has its entry past the end of the file and no definition
// anywhere: it reads as null, and merge, split and the linearized merge write the page with its
// text.
TEST(DamagedInputProgram, AnEntryPastTheEndWithoutDefinitionReadsAsNull) {
    ScratchFolder folder;
    WriteBytes(folder.At("damaged.pdf"), TestSupport::MakeUndefinedEntryPastTheEndPdf("Potato"));
    folder.MakeFolder("out");
    const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
        {{"-m", "damaged.pdf", "-o", "out/merged.pdf"}, "out/merged.pdf"},
        {{"-s", "damaged.pdf", "-o", "out"}, "out/damaged_1.pdf"},
        {{"-m", "-l", "damaged.pdf", "-o", "out/linear.pdf"}, "out/linear.pdf"},
    };
    for (const auto& [arguments, output] : commands) {
        SCOPED_TRACE(output);
        const ProgramResult result = RunProgram(folder.Path(), arguments);
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ(1, NumberOfPages(folder.At(output)));
        EXPECT_EQ("Potato", PageLabels(folder.At(output)));
        EXPECT_TRUE(PassesQpdfCheck(folder.At(output)));
    }
    EXPECT_TRUE(PassesLinearizationCheck(folder.At("out/linear.pdf")));
}

// RC4 keys of 40 to 128 bits in steps of 8: qpdf opens each fixture with its user password, and
// so does every command; the 48-bit file with the empty user password opens without one.
TEST(DamagedInputProgram, RC4KeysOfEveryLengthOpenWithTheirUserPassword) {
    ScratchFolder folder;
    for (std::int32_t bits : {40, 48, 56, 96, 128}) {
        SCOPED_TRACE(bits);
        const std::string input = "rc4-" + std::to_string(bits) + ".pdf";
        WriteBytes(folder.At(input), TestSupport::MakeRC4Pdf(bits, "user", "owner"));
        ASSERT_EQ("Hello", PageLabels(folder.At(input), "user"));
        const ProgramResult result =
            RunProgram(folder.Path(), {"-m", input + "|user", "-o", "merged.pdf", "--noprompt"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_TRUE(PassesQpdfCheck(folder.At("merged.pdf")));
        EXPECT_EQ("Hello", PageLabels(folder.At("merged.pdf")));
    }
    WriteBytes(folder.At("empty.pdf"), TestSupport::MakeRC4Pdf(48, "", "owner"));
    const ProgramResult result =
        RunProgram(folder.Path(), {"-m", "empty.pdf", "-o", "merged.pdf", "--noprompt"});
    EXPECT_EQ(0, result.status) << result.output;
    EXPECT_EQ("Hello", PageLabels(folder.At("merged.pdf")));
}

// An RC4 dictionary of version 2 without /Length (the key misspelled) and the empty user
// password: the file opens without a password and merges, with a key of 128 bits as with one of
// 40 bits, the default.
TEST(DamagedInputProgram, AnRC4KeyWithoutLengthOpensWithTheEmptyPassword) {
    ScratchFolder folder;
    for (std::int32_t bits : {40, 128}) {
        SCOPED_TRACE(bits);
        std::string bytes = TestSupport::MakeRC4Pdf(bits, "", "owner");
        const std::string length = "/R 3 /Length " + std::to_string(bits);
        const std::size_t at = bytes.find(length);
        ASSERT_NE(std::string::npos, at);
        bytes.replace(at, length.size(), "/R 3 /Wength " + std::to_string(bits));
        WriteBytes(folder.At("rc4.pdf"), bytes);
        // Other readers take one length each for a missing /Length: qpdf opens the 128-bit
        // file, poppler the 40-bit one.
        if (bits == 128) {
            ASSERT_EQ(1, NumberOfPages(folder.At("rc4.pdf")));
        } else {
            ASSERT_EQ("Hello", PageLabels(folder.At("rc4.pdf")));
        }
        fs::remove(folder.At("merged.pdf"));
        const ProgramResult result =
            RunProgram(folder.Path(), {"-m", "rc4.pdf", "-o", "merged.pdf", "--noprompt"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_TRUE(PassesQpdfCheck(folder.At("merged.pdf")));
        EXPECT_EQ("Hello", PageLabels(folder.At("merged.pdf")));
    }
}

// A damaged linearized file, each damage alone and all together: the object stream of the font
// said to lie in a missing object stream, a content "Length" past its "endstream", the first
// page listed twice. Every page is kept, with its content.
TEST(DamagedInputProgram, ADamagedLinearizedFileKeepsEveryPage) {
    const struct {
        const char* name;
        TestSupport::LinearizedDamage damage;
        const char* labels;
    } cases[] = {
        {"container", {true, false, false}, "Hello World"},
        {"length", {false, true, false}, "Hello World"},
        {"twice", {false, false, true}, "Hello World Hello"},
        {"all", {true, true, true}, "Hello World Hello"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        WriteBytes(folder.At("damaged.pdf"), TestSupport::MakeDamagedLinearizedPdf(c.damage));
        ProgramResult result = RunProgram(folder.Path(), {"-m", "damaged.pdf", "-o", "merged.pdf"});
        EXPECT_EQ(0, result.status) << result.output;
        EXPECT_EQ(c.labels, PageLabels(folder.At("merged.pdf")));
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(folder.At("merged.pdf")));
        EXPECT_NE(std::string::npos, QpdfText(folder.At("merged.pdf")).find("/Helvetica"));

        result = RunProgram(folder.Path(), {"--linearize", "-r", "damaged.pdf,2"});
        EXPECT_EQ(0, result.status) << result.output;
        const std::string kept = std::string(c.labels).substr(std::string("Hello World").size());
        EXPECT_EQ("Hello" + kept, PageLabels(folder.At("damaged.pdf")));
        EXPECT_TRUE(PassesLinearizationCheck(folder.At("damaged.pdf")));
        EXPECT_TRUE(PassesQpdfCheckWithoutWarnings(folder.At("damaged.pdf")));
    }
}

}  // namespace
}  // namespace qel
