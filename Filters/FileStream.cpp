#include "Filters/FileStream.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include <sys/types.h>
#include <unistd.h>

// The "64" forms of the C library take 64-bit offsets also where off_t is 32 bits wide.

namespace qel {
namespace Filters {

std::FILE* OpenFileStream(const std::string& utf8_path, const char* mode) {
    if (std::memchr(utf8_path.data(), '\0', utf8_path.size()) != nullptr) {
        errno = ENOENT;
        return nullptr;
    }
    return fopen64(utf8_path.c_str(), mode);
}

int SeekFileStream(std::FILE* stream, std::int64_t offset, int whence) {
    return fseeko64(stream, static_cast<off64_t>(offset), whence);
}

std::int64_t TellFileStream(std::FILE* stream) {
    return ftello64(stream);
}

int TruncateFileStream(std::FILE* stream, std::uint64_t size) {
    if (size > static_cast<std::uint64_t>(std::numeric_limits<off64_t>::max())) {
        errno = EFBIG;
        return -1;
    }
    return ftruncate64(fileno(stream), static_cast<off64_t>(size));
}

bool ReadFileStreamAt(std::FILE* stream, void* buffer, std::size_t length, std::int64_t offset) {
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    const int fd = fileno(stream);
    while (length != 0) {
        const ssize_t got = pread64(fd, out, length, static_cast<off64_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        out += got;
        offset += got;
        length -= static_cast<std::size_t>(got);
    }
    return true;
}

OwnedFileStream::OwnedFileStream(OwnedFileStream&& other) noexcept
    : m_stream(std::exchange(other.m_stream, nullptr)) {}

OwnedFileStream& OwnedFileStream::operator=(OwnedFileStream&& other) noexcept {
    if (this != &other) {
        Reset(std::exchange(other.m_stream, nullptr));
    }
    return *this;
}

void OwnedFileStream::Reset(std::FILE* stream) {
    if (m_stream != nullptr) {
        std::fclose(m_stream);
    }
    m_stream = stream;
}

}  // namespace Filters
}  // namespace qel
