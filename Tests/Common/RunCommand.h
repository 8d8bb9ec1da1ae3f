// Running an independent checker (qpdf, pdfinfo) from a test.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace qel {
namespace Testing {

// The exit code of a shell command; its standard output and error are appended to `output`.
inline int RunCommand(const std::string& command, std::string& output) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[1024];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Testing
}  // namespace qel
