// The C library stream layer under the file filters: streams opened by UTF-8 path, positioned
// with 64-bit offsets on every platform, and the owner that closes a stream opened by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qel {
namespace Filters {

// Opens the file with a C stream mode ("rb", "w+b", "a+b", "r+b"); null with errno set on
// failure. A path holding a zero byte names no file (ENOENT): the C library would stop at that
// byte and reach another entry.
std::FILE* OpenFileStream(const std::string& utf8_path, const char* mode);
// fseek with a 64-bit offset; 0 on success.
int SeekFileStream(std::FILE* stream, std::int64_t offset, int whence);
// The stream's offset; -1 on failure.
std::int64_t TellFileStream(std::FILE* stream);
// Cuts or extends the file under the stream to `size` bytes; 0 on success. The stream's own
// buffer is not flushed here.
int TruncateFileStream(std::FILE* stream, std::uint64_t size);
// Reads `length` bytes at `offset` of the file under the stream, without moving the stream or
// using its buffer (bytes still in that buffer are not seen); true when all of them were read.
bool ReadFileStreamAt(std::FILE* stream, void* buffer, std::size_t length, std::int64_t offset);

// The only owner of a stream: closes it when destroyed or reset. Moves, never copies.
class OwnedFileStream {
public:
    OwnedFileStream() = default;
    explicit OwnedFileStream(std::FILE* stream) : m_stream(stream) {}
    OwnedFileStream(OwnedFileStream&& other) noexcept;
    OwnedFileStream& operator=(OwnedFileStream&& other) noexcept;
    OwnedFileStream(const OwnedFileStream&) = delete;
    OwnedFileStream& operator=(const OwnedFileStream&) = delete;
    ~OwnedFileStream() { Reset(); }

    std::FILE* Get() const { return m_stream; }
    // Closes the stream held (if any) and holds `stream` instead.
    void Reset(std::FILE* stream = nullptr);

private:
    std::FILE* m_stream = nullptr;
};

}  // namespace Filters
}  // namespace qel
