/*
 * Runs shell commands and moves whole files in and out of memory, so that a test can have a script
 * write a font and then load it as a shared buffer.
 */
#include "Tests/FontSupport/FontFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace qel {
namespace FontSupport {

std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    // popen captures standard output only, so 2>&1 is needed for a script's error text to reach
    // the caller.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[1024];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    // pclose waits for the command and returns its wait status: 0 is success, but on Linux an exit
    // code of 1 arrives as 256.
    status = pclose(pipe);
    return output;
}

void MakeTestFont(const std::string& path, const std::string& arguments) {
    int status = 0;
    const std::string output = RunCommand(
        std::string(FONTTOOLS_PYTHON) + " " + TEST_FONT_SCRIPT + " " + path + " " + arguments,
        status);
    // A failed ASSERT_EQ leaves this function only; the calling test carries on.
    ASSERT_EQ(status, 0) << output;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::shared_ptr<FT::FontData> FontDataOf(const std::string& path) {
    const std::string bytes = ReadFile(path);
    auto data = std::make_shared<FT::FontData>();
    data->Allocate(static_cast<std::uint32_t>(bytes.size()));
    std::memcpy(data->GetData(), bytes.data(), bytes.size());
    return data;
}

}  // namespace FontSupport
}  // namespace qel
