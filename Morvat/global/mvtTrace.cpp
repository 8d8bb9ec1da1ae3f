#include "Morvat/global/mvtTrace.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Morvat/global/file.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/mvtPlatform.h"

namespace qel {
namespace {

// True while the trace file is being opened: a failed open traces itself, which must not open
// the file again.
bool g_opening = false;

std::FILE* TraceStream() {
    MvtGlobals& globals = mvtGlobals();
    if (!globals.traceStream && globals.tracePath[0] && !g_opening) {
        g_opening = true;
        globals.traceStream = mvtFOpen(globals.tracePath, "w");
        g_opening = false;
    }
    return globals.traceStream;
}

}  // namespace

void mvtTrace(const char* sourceFile, int line, const char* function, const char* format, ...) {
    if (!mvtGlobals().traceEnabled || g_opening) {
        return;
    }
    std::time_t now = mvtPlatform().calendarTime(nullptr);
    std::tm utc{};
    char stamp[16] = "";
    if (::gmtime_r(&now, &utc)) {
        std::strftime(stamp, sizeof(stamp), "%M:%S", &utc);
    }
    const char* base = "";
    if (sourceFile) {
        const char* slash = std::strrchr(sourceFile, '/');
        base = slash ? slash + 1 : sourceFile;
    }
    if (!function) {
        function = "";
    }
    const int prefix = std::snprintf(nullptr, 0, "%s [%s:%d:%s] ", stamp, base, line, function);
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    const int message = format ? std::vsnprintf(nullptr, 0, format, measure) : 0;
    va_end(measure);
    if (prefix < 0 || message < 0) {
        va_end(args);
        return;
    }
    const std::size_t size =
        static_cast<std::size_t>(prefix) + static_cast<std::size_t>(message) + 1;
    char* text = static_cast<char*>(mvtMalloc(size, ""));
    if (!text) {
        va_end(args);
        return;
    }
    std::snprintf(text, size, "%s [%s:%d:%s] ", stamp, base, line, function);
    if (format) {
        std::vsnprintf(text + prefix, size - static_cast<std::size_t>(prefix), format, args);
    }
    va_end(args);
    if (std::FILE* stream = TraceStream()) {
        std::fprintf(stream, "%s\n", text);
        std::fflush(stream);
    }
    std::free(text);
}

}  // namespace qel
