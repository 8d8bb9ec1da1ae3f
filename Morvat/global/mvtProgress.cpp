#include "Morvat/global/mvtProgress.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>

#include "Morvat/global/ichar.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtGlobals.h"
#include "Morvat/global/mvtLog.h"
#include "Morvat/global/mvtPlatform.h"

namespace qel {
namespace {

// A third of a second of processor time, in clock ticks.
constexpr std::clock_t kThrottleTicks = 333332;

std::clock_t g_report_mark = 0;
std::clock_t g_cancel_mark = 0;

// The length of the UTF-8 text cut to at most `limit` bytes, not inside a character.
std::size_t CutAtCharacter(const char* text, std::size_t limit) {
    std::size_t length = std::strlen(text);
    if (length <= limit) {
        return length;
    }
    length = limit;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    return length;
}

void RaiseCancelled() {
    mvtSetError("mvtProgress", 139, MVT_ERR_CANCELLED, "User cancelled operation");
}

}  // namespace

void mvtProgress(MvtProgress* progress, std::int32_t value, const char* format, ...) {
    const std::clock_t now = mvtPlatform().processorTime();
    if (now - g_report_mark <= kThrottleTicks) {
        return;
    }
    g_report_mark = now;
    va_list args;
    va_start(args, format);
    if (!progress || !progress->progress) {
        char text[1600];
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        mvtLog(mvtGlobals().messageLog, "%s\n", text);
        return;
    }
    wchar_t* wide_format = utf8towcharAlloc(format);
    if (!wide_format) {
        va_end(args);
        return;
    }
    wchar_t wide[400] = {};
    std::vswprintf(wide, 400, wide_format, args);
    va_end(args);
    wide[399] = 0;
    std::free(wide_format);
    char* text = wcharToUTF8Alloc(wide);
    if (!text) {
        return;
    }
    const std::size_t kept = CutAtCharacter(text, sizeof(progress->lastText) - 1);
    if (std::strncmp(text, progress->lastText, kept) == 0 && progress->lastText[kept] == '\0') {
        std::free(text);
        return;
    }
    progress->progress(progress->userData, value, text);
    std::memcpy(progress->lastText, text, kept);
    progress->lastText[kept] = '\0';
    if (progress->cancelled) {
        RaiseCancelled();
    } else {
        const std::clock_t checked = mvtPlatform().processorTime();
        if (checked - g_cancel_mark > kThrottleTicks) {
            g_cancel_mark = checked;
            if (progress->cancelCheck && progress->cancelCheck(progress->userData)) {
                progress->cancelled = 1;
                RaiseCancelled();
            }
        }
    }
    std::free(text);
}

void mvtProgressFree(MvtProgress* progress) {
    if (!progress) {
        return;
    }
    if (progress->release) {
        progress->release(progress->userData);
    }
    std::memset(progress, 0, sizeof(*progress));
    std::free(progress);
}

}  // namespace qel
