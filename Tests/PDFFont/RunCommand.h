// Runs a shell command of the font tests (the fontTools fixture scripts, ttx) and gives what it
// printed, standard error included.
#pragma once

#include <cstdio>
#include <string>

namespace qel {
namespace PDF {
namespace testing {

// The command's output; its exit status goes into `status` (-1 when it did not start).
inline std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    FILE* const pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[1024];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    status = pclose(pipe);
    return output;
}

}  // namespace testing
}  // namespace PDF
}  // namespace qel
