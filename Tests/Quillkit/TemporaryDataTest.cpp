// Black-box tests of the program's temporary data: the data file of a document has no name on
// disk (so a crash leaves no decrypted content behind), and a temporary folder that belongs to
// another user is never used.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "QuillkitTestSupport.h"
#include "SamplePdf.h"
#include "Tests/Common/RunCommand.h"

extern char** environ;

namespace qel {
namespace {
using namespace testing_support;
namespace fs = std::filesystem;

// The built program running in `folder` with TMPDIR set to `temp`. Its standard input is a pipe
// that stays open until CloseInput, so the program waits at a password prompt.
class RunningProgram {
public:
    RunningProgram(const std::string& folder, const std::string& temp,
                   std::vector<std::string> arguments) {
        int output_pipe[2];
        int input_pipe[2];
        if (pipe(output_pipe) != 0 || pipe(input_pipe) != 0) {
            throw std::runtime_error("pipe failed");
        }
        arguments.insert(arguments.begin(), SHEAFMILL_PROGRAM);
        std::vector<char*> argv;
        for (std::string& text : arguments) {
            argv.push_back(text.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> environment{"TMPDIR=" + temp};
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (std::string(*entry).rfind("TMPDIR=", 0) != 0) {
                environment.push_back(*entry);
            }
        }
        std::vector<char*> envp;
        for (std::string& text : environment) {
            envp.push_back(text.data());
        }
        envp.push_back(nullptr);

        m_pid = fork();
        if (m_pid == 0) {
            if (dup2(input_pipe[0], STDIN_FILENO) < 0 || dup2(output_pipe[1], STDOUT_FILENO) < 0 ||
                chdir(folder.c_str()) != 0) {
                _exit(127);
            }
            close(input_pipe[0]);
            close(input_pipe[1]);
            close(output_pipe[0]);
            close(output_pipe[1]);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(input_pipe[0]);
        close(output_pipe[1]);
        m_input = input_pipe[1];
        m_output = output_pipe[0];
        if (m_pid < 0) {
            throw std::runtime_error("fork failed");
        }
    }
    ~RunningProgram() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        CloseInput();
        close(m_output);
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t Pid() const { return m_pid; }

    // Reads the program's output until it holds `text`; false when the output ends first.
    bool WaitForOutput(const std::string& text) {
        char buffer[1024];
        while (m_text.find(text) == std::string::npos) {
            const ssize_t count = read(m_output, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                return false;
            }
            m_text.append(buffer, static_cast<std::size_t>(count));
        }
        return true;
    }
    const std::string& Output() const { return m_text; }

    void CloseInput() {
        if (m_input >= 0) {
            close(m_input);
            m_input = -1;
        }
    }
    // The exit status, or -1 when the program was killed.
    int Wait() {
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    int Kill() {
        kill(m_pid, SIGKILL);
        return Wait();
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    std::string m_text;
};

// The regular files anywhere under `folder`, apart from the stamp of the web font cache folder.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() &&
            entry.path() != fs::path(folder) / "sheafmillwebfont" / "version.id") {
            files.push_back(entry.path().string());
        }
    }
    return files;
}

// The bytes of every file the process holds open that lies under `folder` and has no name
// any more, read through the process's descriptors.
std::vector<std::string> UnlinkedFilesOf(pid_t pid, const std::string& folder) {
    std::vector<std::string> contents;
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& entry : fs::directory_iterator(descriptors)) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(folder + "/", 0) == 0 && target.size() > 10 &&
            target.compare(target.size() - 10, 10, " (deleted)") == 0) {
            std::ifstream in(entry.path(), std::ios::binary);
            contents.emplace_back(std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>());
        }
    }
    return contents;
}

void EncryptUncompressed(const std::string& in, const std::string& out, const std::string& user) {
    std::string output;
    const int status = Testing::RunCommand("qpdf --compress-streams=n --encrypt '" + user +
                                               "' owner 256 -- '" + in + "' '" + out + "'",
                                           output);
    if (status != 0 && status != 3) {
        throw std::runtime_error("qpdf --encrypt failed: " + output);
    }
}

class TemporaryData : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.MakeFolder("tmp");
        m_temp = m_folder.At("tmp");
        WriteSamplePdf(m_folder.At("plain.pdf"), Pages("Secret", 2));
        EncryptUncompressed(m_folder.At("plain.pdf"), m_folder.At("secret.pdf"), "u");
        EncryptUncompressed(m_folder.At("plain.pdf"), m_folder.At("other.pdf"), "v");
    }

    // Merges secret.pdf (password given) with other.pdf, whose password the program then asks
    // for: it waits with the pages of secret.pdf imported, their decrypted content in its
    // temporary data file.
    std::unique_ptr<RunningProgram> StartWaitingMerge() {
        auto program = std::make_unique<RunningProgram>(
            m_folder.Path(), m_temp,
            std::vector<std::string>{"-m", "secret.pdf|u", "other.pdf", "-o", "out.pdf"});
        EXPECT_TRUE(program->WaitForOutput("Please enter the password: ")) << program->Output();
        return program;
    }

    ScratchFolder m_folder;
    std::string m_temp;
};

TEST_F(TemporaryData, DecryptedDataHaveNoNameAndACrashLeavesNothing) {
    std::unique_ptr<RunningProgram> program = StartWaitingMerge();
    EXPECT_EQ(std::vector<std::string>{}, FilesUnder(m_temp));
    // The data are there, but only behind the program's descriptor.
    const std::vector<std::string> unlinked = UnlinkedFilesOf(program->Pid(), m_temp);
    ASSERT_EQ(1u, unlinked.size());
    EXPECT_NE(std::string::npos, unlinked[0].find("(Secret1)"));

    EXPECT_EQ(-1, program->Kill());
    EXPECT_EQ(std::vector<std::string>{}, FilesUnder(m_temp));
    EXPECT_FALSE(fs::exists(m_folder.At("out.pdf")));
}

// Every candidate folder ("vortiq", "vortiq2" .. "vortiq19") belongs to another user: the
// program works in a new private folder, puts nothing into theirs, and removes its own at exit.
TEST_F(TemporaryData, FoldersOfAnotherUserAreNeverUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can make folders of another user";
    }
    std::vector<std::string> foreign;
    for (int i = 1; i < 20; ++i) {
        foreign.push_back(m_temp + "/vortiq" + (i == 1 ? std::string() : std::to_string(i)));
        fs::create_directory(foreign.back());
        ASSERT_EQ(0, chown(foreign.back().c_str(), 65534, 65534));
    }
    std::unique_ptr<RunningProgram> program = StartWaitingMerge();
    std::vector<std::string> own;
    for (const auto& entry : fs::directory_iterator(m_temp)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, std::regex("vortiq-[A-Za-z0-9]{6}"))) {
            struct stat status;
            ASSERT_EQ(0, lstat(entry.path().c_str(), &status));
            EXPECT_TRUE(S_ISDIR(status.st_mode));
            EXPECT_EQ(geteuid(), status.st_uid);
            EXPECT_EQ(0700u, status.st_mode & 0777u);
            own.push_back(name);
        }
    }
    ASSERT_EQ(1u, own.size());
    EXPECT_EQ(1u, UnlinkedFilesOf(program->Pid(), m_temp + "/" + own.at(0)).size());

    // Without a password the program gives up on other.pdf and ends.
    program->CloseInput();
    program->WaitForOutput("Failed to open");
    EXPECT_NE(-1, program->Wait());
    for (const std::string& folder : foreign) {
        EXPECT_TRUE(fs::is_empty(folder)) << folder;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(m_temp)) {
        left.push_back(entry.path().string());
    }
    // Beside them only the web font cache folder, which every start stamps.
    foreign.push_back(m_temp + "/sheafmillwebfont");
    std::sort(left.begin(), left.end());
    std::sort(foreign.begin(), foreign.end());
    EXPECT_EQ(foreign, left);
}

}  // namespace
}  // namespace qel
