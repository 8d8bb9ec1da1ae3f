// Black-box tests of what the program's saves do with targets that are not plain files: a pipe
// (also through a symbolic link) is written in place and its reader gets the document; a file
// or a missing one is written as usual, a hard link parted from its other name, a symbolic link
// to a missing file kept while that file is made; an input that
// would be saved over while it is a pipe is refused and never opened; a socket is refused with
// the system's reason.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "PdfCheckers.h"
#include "QuillkitTestSupport.h"
#include "SamplePdf.h"
#include "Tests/Support/FileBytes.h"
#include "Tests/Support/PipeBytes.h"

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;
using TestSupport::Drain;
using TestSupport::KindOf;
using TestSupport::ReadFile;
using TestSupport::WriteFile;

class SaveTargetKinds : public ::testing::Test {
protected:
    void SetUp() override { WriteSamplePdf(m_folder.At("two.pdf"), Pages("T", 2)); }

    ScratchFolder m_folder;
};

// The reading end of a pipe is opened without waiting before the program runs, so that its
// save finds a reader; the pipe's buffer holds the small output, so the program ends before the
// test reads, and a program that sends nothing leaves an empty pipe, never a wait.
TEST_F(SaveTargetKinds, MergeOutputKeepsTheKindOfItsTarget) {
    struct Case {
        const char* kind;
        std::vector<std::string> options;
        mode_t node;  // the kind of the target node afterwards
    };
    const Case cases[] = {
        {"file", {}, S_IFREG},
        {"missing", {}, S_IFREG},
        {"hard link", {}, S_IFREG},
        {"pipe", {}, S_IFIFO},
        {"pipe", {"-l"}, S_IFIFO},
        {"link to pipe", {}, S_IFLNK},
        {"link to missing", {}, S_IFLNK},
        {"link to missing", {"-l"}, S_IFLNK},
    };
    int k = 0;
    for (const Case& c : cases) {
        const std::string kind = c.kind;
        const std::string target = m_folder.At("out" + std::to_string(++k) + ".pdf");
        const std::string other = m_folder.At("other" + std::to_string(k));
        int reader = -1;
        if (kind == "file") {
            WriteFile(target, "old bytes");
        } else if (kind == "hard link") {
            WriteFile(other, "old bytes");
            fs::create_hard_link(other, target);
        } else if (kind == "link to missing") {
            fs::create_symlink(other, target);
        } else if (kind != "missing") {
            const std::string pipe = kind == "pipe" ? target : other;
            ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
            if (kind == "link to pipe") {
                fs::create_symlink(pipe, target);
            }
            reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_LE(0, reader);
        }
        std::vector<std::string> arguments = {"-m", "two.pdf", "-o", target};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProgramResult result = RunProgram(m_folder.Path(), arguments);
        const std::string context = ::testing::PrintToString(arguments) + "\n" + result.output;
        EXPECT_EQ(0, result.status) << context;
        EXPECT_EQ(c.node, KindOf(target)) << context;
        std::string received = target;
        if (reader >= 0) {
            received = m_folder.At("received" + std::to_string(k) + ".pdf");
            WriteFile(received, Drain(reader));
            close(reader);
        }
        EXPECT_EQ("T1 T2", PageLabels(received)) << context;
        if (!c.options.empty()) {
            EXPECT_TRUE(PassesLinearizationCheck(received)) << context;
        }
        if (kind == "hard link") {
            EXPECT_EQ("old bytes", ReadFile(other)) << context;
        }
        if (kind == "link to missing") {
            // The link stays, and the file it names is made.
            EXPECT_EQ(S_IFREG, KindOf(other)) << context;
        }
    }
}

// A socket cannot be opened for writing: the save is refused, at the default verbosity too, with
// the system's reason and the path, and the socket stays.
TEST_F(SaveTargetKinds, ASocketOutputIsRefusedWithTheSystemsReason) {
    const std::string target = m_folder.At("socket.pdf");
    const int socket_fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_LE(0, socket_fd);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(target.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, target.c_str());
    ASSERT_EQ(0, bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address));
    const ProgramResult result = RunProgram(m_folder.Path(), {"-m", "two.pdf", "-o", target});
    close(socket_fd);
    EXPECT_NE(0, result.status) << result.output;
    EXPECT_NE(std::string::npos, result.output.find("Could not save the file (" + target + ")"))
        << result.output;
    EXPECT_NE(std::string::npos,
              result.output.find("Cannot open " + target + " for writing: " + std::strerror(ENXIO)))
        << result.output;
    EXPECT_EQ(static_cast<mode_t>(S_IFSOCK), KindOf(target));
}

// The test holds the pipe open for writing too, so that a program that did open the input would
// find it empty instead of waiting for a writer.
TEST_F(SaveTargetKinds, SavingOverAPipeInputIsRefused) {
    const std::string pipe = m_folder.At("pipe.pdf");
    ASSERT_EQ(0, mkfifo(pipe.c_str(), 0600));
    const int holder = open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_LE(0, holder);
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-r", "pipe.pdf,1"}, {"-i", "two.pdf", "pipe.pdf"}}) {
        const ProgramResult result = RunProgram(m_folder.Path(), arguments);
        const std::string context = ::testing::PrintToString(arguments) + "\n" + result.output;
        EXPECT_EQ(6, result.status) << context;
        EXPECT_NE(std::string::npos,
                  result.output.find("Error: Cannot save over an input that is not a regular "
                                     "file.\n" +
                                     pipe + "\n"))
            << context;
        EXPECT_EQ(S_IFIFO, KindOf(pipe)) << context;
    }
    close(holder);
}

}  // namespace
}  // namespace qel
