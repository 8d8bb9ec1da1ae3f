// Black-box tests of insert and remove without an output folder, which save over their input:
// the file keeps its permission bits, and a file the user may not write is refused with the
// save error and left as it was, though its folder would let a new file take its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"
#include "Tests/Support/FileBytes.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// The unprivileged user (and group) that a test running as root runs the program as.
constexpr std::uint32_t kOtherUser = 65534;

using TestSupport::ReadFile;

mode_t ModeOf(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

class InPlaceSaveProgram : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSamplePdf(m_folder.At("three.pdf"), Pages("H", 3));
        WriteSamplePdf(m_folder.At("two.pdf"), Pages("T", 2));
    }

    ScratchFolder m_folder;
};

TEST_F(InPlaceSaveProgram, KeepsThePermissionBitsOfTheFileItReplaces) {
    struct Case {
        std::vector<std::string> arguments;
        mode_t mode;
        std::string labels;
    };
    const Case cases[] = {
        {{"-r", "three.pdf,2"}, 0640, "H1 H3"},
        {{"-r", "three.pdf,1"}, 0604, "H3"},
        {{"-i", "two.pdf", "three.pdf"}, 0600, "H3 T1 T2"},
        {{"-i", "two.pdf", "three.pdf", "-l"}, 0660, "H3 T1 T2 T1 T2"},
    };
    for (const Case& c : cases) {
        const std::string path = m_folder.At("three.pdf");
        ASSERT_EQ(0, chmod(path.c_str(), c.mode));
        const ProgramResult result = RunProgram(m_folder.Path(), c.arguments);
        const std::string context = ::testing::PrintToString(c.arguments) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        EXPECT_EQ(c.labels, PageLabels(path)) << context;
        EXPECT_EQ(c.mode, ModeOf(path)) << context;
    }
}

// What the user "cannot write" is the system's answer for them. Root may write any file, so as
// root the program runs as an unprivileged user on a file that only root may write, in a folder
// that everybody may write (a new file could replace the input there); any other user gets a
// file of their own without write permission.
TEST_F(InPlaceSaveProgram, RefusesAFileTheUserCannotWrite) {
    const bool root = geteuid() == 0;
    ASSERT_EQ(0, chmod(m_folder.Path().c_str(), 0777));
    const std::string path = m_folder.At("three.pdf");
    ASSERT_EQ(0, chmod(path.c_str(), root ? 0644 : 0444));
    const std::string before = ReadFile(path);
    const std::vector<std::vector<std::string>> commands = {
        {"-r", "three.pdf,2"},
        {"-r", "three.pdf,2", "-l"},
        {"-i", "two.pdf", "three.pdf"},
    };
    for (std::vector<std::string> arguments : commands) {
        arguments.insert(arguments.end(), {"--verb", "2"});
        const ProgramResult result = root ? RunProgramAs(kOtherUser, m_folder.Path(), arguments)
                                          : RunProgram(m_folder.Path(), arguments);
        const std::string context = ::testing::PrintToString(arguments) + "\n" + result.output;
        EXPECT_NE(0, result.status) << context;
        EXPECT_NE(127, result.status) << context;
        EXPECT_NE(std::string::npos,
                  result.output.find("An error occurred while writing the document.\nCould not "
                                     "save the file (" +
                                     path + ")...\n"))
            << context;
        EXPECT_NE(std::string::npos, result.output.find("Permission denied")) << context;
        EXPECT_EQ(before, ReadFile(path)) << context;
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder.Path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(2u, names.size()) << context << ::testing::PrintToString(names);
    }
}

}  // namespace
}  // namespace qel
