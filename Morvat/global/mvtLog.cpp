/*
 * Formats each message into the shared global buffer and, given a log, appends it to the file. The
 * size is checked before writing: an oversized file is first cut back by reading it whole, closing
 * the stream, rewriting the tail and opening the stream again. The returned text is valid only
 * until the next mvtLog call overwrites the buffer.
 */
#include "Morvat/global/mvtLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Morvat/global/file.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtPlatform.h"

namespace qel {
namespace {

// Cuts the log back to the lines that start after the first newline at or after offset
// (size - keep). False when it cannot be cut; the log's stream is open for appending either way.
bool CutBack(MvtLogFile* log, std::uint32_t keep) {
    const std::uint32_t size = mvtFileSize(log->path);
    if (keep > size) {
        return true;
    }
    auto* block =
        static_cast<char*>(mvtMalloc(std::size_t(size) + 1, "space for truncation store"));
    // The stream is still untouched here, so a failed allocation leaves the log usable.
    if (!block) {
        return false;
    }
    mvtFClose(log->stream);
    log->stream = nullptr;
    std::size_t read = 0;
    if (std::FILE* in = mvtFOpen(log->path, "rb")) {
        read = std::fread(block, 1, size, in);
        std::fclose(in);
    }
    block[read] = '\0';
    // For a size of 1000 and a keep of 600 the search starts at offset 400. The line cut by that
    // offset is dropped with its newline, so somewhat less than 600 bytes remain.
    const std::size_t from = size - keep;
    const char* newline =
        from < read ? static_cast<const char*>(std::memchr(block + from, '\n', read - from))
                    : nullptr;
    // Without a newline the file is not rewritten and keeps its whole content.
    if (newline) {
        if (std::FILE* out = mvtFOpen(log->path, "wb")) {
            const std::size_t rest = read - static_cast<std::size_t>(newline + 1 - block);
            std::fwrite(newline + 1, 1, rest, out);
            std::fclose(out);
        }
    }
    std::free(block);
    log->stream = mvtFOpen(log->path, "a+");
    return newline != nullptr;
}

}  // namespace

const char* mvtLog(MvtLogFile* log, const char* format, ...) {
    char* message = mvtGlobals().message;
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(mvtGlobals().message), format, args);
    va_end(args);
    if (!log) {
        return message;
    }
    const std::uint32_t size = mvtFileSize(log->path);
    // A negative limit turns cutting off. The new message is not counted, so the file can exceed
    // the limit until the next call.
    if (log->sizeLimit >= 0 && size > static_cast<std::uint32_t>(log->sizeLimit)) {
        // A limit of 1000 with a trim amount of 300 keeps 700 bytes; a trim amount above the limit
        // gives a negative value and the message is not written.
        const std::int64_t keep = std::int64_t(log->sizeLimit) - log->trimAmount;
        if (keep < 0 || !CutBack(log, static_cast<std::uint32_t>(keep))) {
            return nullptr;
        }
    }
    // The stream is null when reopening after a cut failed.
    if (!log->stream) {
        return nullptr;
    }
    if (log->timeStamp) {
        const std::time_t now = mvtPlatform().calendarTime(nullptr);
        std::tm local{};
        char stamp[64] = "";
        if (::localtime_r(&now, &local)) {
            std::strftime(stamp, sizeof(stamp), "%c", &local);
        }
        std::fprintf(log->stream, "%s: ", stamp);
    }
    std::fprintf(log->stream, "%s%s", message, "\n");
    std::fflush(log->stream);
    return message;
}

MvtLogFile* mvtLogFileCreate(const char* path, std::int32_t sizeLimit, std::int32_t trimAmount,
                             bool timeStamp) {
    auto* log = static_cast<MvtLogFile*>(mvtMalloc(sizeof(MvtLogFile), "mvtLogFileCreate"));
    if (!log) {
        return nullptr;
    }
    *log = MvtLogFile{};
    log->path = mvtStrdup(path);
    log->stream = log->path ? mvtFOpen(log->path, "a+") : nullptr;
    if (!log->stream) {
        // The record was cleared first, so a missing path or stream is null here and the release
        // handles the half-built log.
        mvtLogFileFree(log);
        return nullptr;
    }
    log->sizeLimit = sizeLimit;
    log->trimAmount = trimAmount;
    log->timeStamp = timeStamp ? 1 : 0;
    return log;
}

void mvtLogFileFree(MvtLogFile* log) {
    if (!log) {
        return;
    }
    std::free(log->path);
    if (log->stream) {
        mvtFClose(log->stream);
    }
    std::free(log);
}

}  // namespace qel
