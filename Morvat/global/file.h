// Thin wrappers of the C library's file calls that report failures through the engine's error
// record, and the engine's search for a folder in which temporary files can be made.
#pragma once

#include <cstdint>
#include <cstdio>

namespace qel {

// fopen of the path; none after raising code 5 "error text: path" (and writing a trace line).
std::FILE* mvtFOpen(const char* path, const char* mode);
// fclose's result; for none the error record is cleared and the result is 0.
std::int32_t mvtFClose(std::FILE* stream);
// 1 when the path exists, 0 for none or a missing path.
std::int32_t mvtFileExists(const char* path);
// Removes the file: 2 for none or a missing path, else unlink's result.
std::int32_t mvtFileRemove(const char* path);
// The low 32 bits of the file's size; 0 for an empty file, or after raising code 5 when it cannot
// be opened.
std::uint32_t mvtFileSize(const char* path);
// The folder in which a probe file "<prefix>morvat<pid>XXXXXX" could be made and was removed
// again, without its trailing "/"; the prefix is the globals' temporary folder, else "/tmp/".
// Gives 0, or 16 after raising when the probe cannot be made.
std::int32_t mvtTempFolder(char* buffer, std::int32_t size);

}  // namespace qel
