// Black-box tests of saves that cannot put their file in place (the target is a folder): the
// program reports the failure, and nothing of the attempt stays on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "QuillkitTestSupport.h"
#include "SamplePdf.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// The names in the folder and its sub-folders, hidden ones included, sorted.
std::vector<std::string> AllEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        names.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FailedSaveProgram, TargetThatIsAFolderLeavesNoFileBehind) {
    const std::vector<std::vector<std::string>> commands = {
        {"-m", "two.pdf", "-o", "taken.pdf"},
        {"-m", "two.pdf", "-o", "taken.pdf", "-l"},
        {"-s", "two.pdf", "-o", "out"},
        {"-s", "two.pdf", "-o", "out", "-l"},
    };
    for (const std::vector<std::string>& arguments : commands) {
        ScratchFolder folder;
        WriteSamplePdf(folder.At("two.pdf"), Pages("T", 2));
        folder.MakeFolder("taken.pdf/inside");
        // The first piece of the split would be out/two_1.pdf.
        folder.MakeFolder("out/two_1.pdf");
        const std::vector<std::string> before = AllEntries(folder.Path());
        const ProgramResult result = RunProgram(folder.Path(), arguments);
        const std::string context = ::testing::PrintToString(arguments) + "\n" + result.output;
        EXPECT_NE(std::string::npos, result.output.find("Could not save the file")) << context;
        if (arguments[0] == "-m") {
            EXPECT_NE(0, result.status) << context;
        }
        std::vector<std::string> after = AllEntries(folder.Path());
        // The second piece of the split has a place of its own.
        after.erase(std::remove(after.begin(), after.end(), "out/two_2.pdf"), after.end());
        EXPECT_EQ(before, after) << context;
    }
}

}  // namespace
}  // namespace qel
