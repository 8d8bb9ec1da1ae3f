// The large files the mapped-file tests read: a 20 MiB file whose every byte tells its offset
// apart from its neighbours', made at test time in the test's temporary folder.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace qel {
namespace Filters {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kLargeFileSize = 20 * kMiB;

// The byte at `offset` of the large file.
inline std::uint8_t LargeFileByte(std::uint64_t offset) {
    return static_cast<std::uint8_t>(offset * 7 + (offset >> 12) + (offset >> 20) * 13);
}

inline std::string LargeFileBytes(std::uint64_t offset, std::uint64_t count) {
    std::string bytes(count, '\0');
    for (std::uint64_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(LargeFileByte(offset + i));
    }
    return bytes;
}

inline void WriteLargeFile(const std::string& path) {
    std::ofstream(path, std::ios::binary) << LargeFileBytes(0, kLargeFileSize);
}

}  // namespace Filters
}  // namespace qel
