/*
 * Gives tests a working folder, a message sink and a child process runner. The folder is
 * process-wide state, since it becomes the current folder for as long as its object lives. Both
 * public run functions end in one fork-and-exec routine that feeds the input through one pipe,
 * drains the output from another and only then collects the exit status.
 */
#include "QuillkitTestSupport.h"

#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace qel {
namespace testing_support {
namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the X characters in place, so the pattern itself holds the folder's real
    // name afterwards.
    std::string pattern = (fs::temp_directory_path() / "quillkit-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    // Resolving symbolic links makes the stored path match what a program sees as its own current
    // folder.
    m_path = fs::canonical(pattern).string();
    m_previous_folder = fs::current_path().string();
    fs::current_path(m_path);
}

ScratchFolder::~ScratchFolder() {
    // The error_code overloads keep the destructor from throwing on a file system error. The
    // folder is left before it is removed, so the process does not stay in a deleted one.
    std::error_code ignored;
    fs::current_path(m_previous_folder, ignored);
    fs::remove_all(m_path, ignored);
}

void ScratchFolder::Touch(const std::string& name) const {
    const fs::path path = At(name);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "placeholder";
}

void ScratchFolder::MakeFolder(const std::string& name) const {
    fs::create_directories(At(name));
}

void MessageRecorder::Attach(CommandOptions& options) {
    options.m_message_callback = &MessageRecorder::Record;
    // The options keep a plain pointer to this recorder, which must therefore stay at its address
    // while messages can still arrive.
    options.m_callback_data = this;
}

std::string MessageRecorder::ConsoleText() const {
    std::string text;
    for (const auto& [kind, message] : m_messages) {
        if (kind == e_error_message) {
            text += "Error: " + message + "\n";
        } else if (kind == e_info_message) {
            text += message;
        }
    }
    return text;
}

const char* MessageRecorder::Record(std::int32_t kind, const char* text, void* data) {
    static_cast<MessageRecorder*>(data)->m_messages.emplace_back(kind, text);
    return nullptr;
}

namespace {

constexpr std::int64_t kSameUser = -1;

// Runs the program as RunProgram does, as the user and group `id` unless that is kSameUser.
ProgramResult Run(const std::string& folder, const std::vector<std::string>& arguments,
                  const std::string& input, std::int64_t id) {
    int output_pipe[2];
    int input_pipe[2];
    if (pipe(output_pipe) != 0 || pipe(input_pipe) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // The input is small: it fits the pipe's buffer before the program reads it.
    if (write(input_pipe[1], input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("writing the program's input failed");
    }
    // With the only write end closed before the fork, the child meets end of file after the input
    // instead of waiting for more.
    close(input_pipe[1]);
    std::vector<std::string> argv_texts{SHEAFMILL_PROGRAM};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    // The pointers are taken once the list of strings is complete, because a later insertion could
    // move the strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& text : argv_texts) {
        argv.push_back(text.data());
    }
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child == 0) {
        if (dup2(input_pipe[0], STDIN_FILENO) < 0 || dup2(output_pipe[1], STDOUT_FILENO) < 0 ||
            chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        close(input_pipe[0]);
        close(output_pipe[0]);
        close(output_pipe[1]);
        // Groups go first and the user last: after setuid gives up root, the process could no
        // longer change its groups.
        if (id != kSameUser && (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(id)) != 0 ||
                                setuid(static_cast<uid_t>(id)) != 0)) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    close(input_pipe[0]);
    // While the parent held this write end open, the read loop below would never see end of file.
    close(output_pipe[1]);
    if (child < 0) {
        close(output_pipe[0]);
        throw std::runtime_error("fork failed");
    }

    ProgramResult result;
    char buffer[4096];
    // Output is drained before waiting, since a child that fills the pipe would block and never
    // exit.
    for (;;) {
        const ssize_t count = read(output_pipe[0], buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(output_pipe[0]);
    int wait_status = 0;
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // A program ended by a signal has no exit code and reports -1.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return result;
}

}  // namespace

ProgramResult RunProgram(const std::string& folder, const std::vector<std::string>& arguments,
                         const std::string& input) {
    return Run(folder, arguments, input, kSameUser);
}

ProgramResult RunProgramAs(std::uint32_t id, const std::string& folder,
                           const std::vector<std::string>& arguments) {
    return Run(folder, arguments, "", id);
}

}  // namespace testing_support
}  // namespace qel
