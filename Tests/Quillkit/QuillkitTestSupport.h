// What the tests of the program share: a scratch folder that the test works in, a message
// recorder for CommandOptions, and a runner for the built program.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Apps/Quillkit/CommandOptions.h"

namespace qel {
namespace testing_support {

// A fresh folder under the temporary folder, removed with everything in it on destruction.
// While it lives it is the current folder; the previous one is restored afterwards.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string At(const std::string& name) const { return m_path + "/" + name; }
    // Creates the file (and its missing folders) holding a few placeholder bytes.
    void Touch(const std::string& name) const;
    void MakeFolder(const std::string& name) const;

private:
    std::string m_path;
    std::string m_previous_folder;
};

// Records every message a CommandOptions sends once Attach has pointed it here.
class MessageRecorder {
public:
    void Attach(CommandOptions& options);
    const std::vector<std::pair<std::int32_t, std::string>>& Messages() const { return m_messages; }
    // The messages as the console would print them: kind 1 as "Error: " + text + line end,
    // kind 2 as it is, other kinds not at all.
    std::string ConsoleText() const;

private:
    static const char* Record(std::int32_t kind, const char* text, void* data);

    std::vector<std::pair<std::int32_t, std::string>> m_messages;
};

struct ProgramResult {
    int status = -1;
    std::string output;  // standard output
};

// Runs the built sheafmill in `folder` with the arguments; standard input is a pipe holding
// `input` (a few kilobytes at most).
ProgramResult RunProgram(const std::string& folder, const std::vector<std::string>& arguments,
                         const std::string& input = "");
// As RunProgram with no input, the program running as the user and group `id` (the test must
// run as root to switch; status 127 when the switch fails).
ProgramResult RunProgramAs(std::uint32_t id, const std::string& folder,
                           const std::vector<std::string>& arguments);

}  // namespace testing_support
}  // namespace qel
