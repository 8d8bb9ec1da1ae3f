// The whole contents of a file as bytes, for tests that write or check files on disk.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace qel {
namespace TestSupport {

// Empty when the file cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the file's contents with the bytes.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace TestSupport
}  // namespace qel
