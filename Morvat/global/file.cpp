#include "Morvat/global/file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/global/path.h"

namespace qel {

std::FILE* mvtFOpen(const char* path, const char* mode) {
    std::FILE* stream = nullptr;
    if (path && mode) {
        stream = std::fopen(path, mode);
    } else {
        errno = EINVAL;
    }
    if (!stream) {
        const char* reason = std::strerror(errno);
        mvtSetError("file", 41, MVT_ERR_OPEN, "%s: %s", reason, path ? path : "");
        mvtTrace("file", 42, "mvtFOpen", "(\"%s\", \"%s\") = %s", path ? path : "",
                 mode ? mode : "", reason);
    }
    return stream;
}

std::int32_t mvtFClose(std::FILE* stream) {
    if (!stream) {
        return mvtClearError();
    }
    return std::fclose(stream);
}

std::int32_t mvtFileExists(const char* path) {
    struct stat status;
    return (path && ::stat(path, &status) == 0) ? 1 : 0;
}

std::int32_t mvtFileRemove(const char* path) {
    if (!mvtFileExists(path)) {
        return 2;
    }
    return ::unlink(path);
}

std::uint32_t mvtFileSize(const char* path) {
    std::FILE* stream = path ? std::fopen(path, "rb") : nullptr;
    if (!stream) {
        mvtSetError("file", 81, MVT_ERR_OPEN, "Open failed on '%s'; reason '%s'", path ? path : "",
                    std::strerror(path ? errno : EINVAL));
        return 0;
    }
    std::uint32_t size = 0;
    if (::fseeko(stream, 0, SEEK_END) == 0) {
        const off_t end = ::ftello(stream);
        if (end > 0) {
            size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(end));
        }
        ::fseeko(stream, 0, SEEK_SET);
    }
    std::fclose(stream);
    return size;
}

std::int32_t mvtTempFolder(char* buffer, std::int32_t size) {
    if (!buffer || size <= 0) {
        return MVT_ERR_TEMP_FILE;
    }
    const char* prefix = mvtGlobals().tempFolder[0] ? mvtGlobals().tempFolder : "/tmp/";
    std::snprintf(buffer, static_cast<std::size_t>(size), "%smorvat%dXXXXXX", prefix,
                  static_cast<int>(::getpid()));
    const int descriptor = ::mkstemp(buffer);
    if (descriptor < 0) {
        mvtSetError("file", 107, MVT_ERR_TEMP_FILE, "Temporary file %s, %s\n", buffer,
                    std::strerror(errno));
        return MVT_ERR_TEMP_FILE;
    }
    ::close(descriptor);
    mvtFileRemove(buffer);
    char* slash = std::strrchr(buffer, '/');
    if (slash) {
        *slash = '\0';
    } else {
        buffer[0] = '\0';
    }
    return 0;
}

}  // namespace qel
