// Progress reports of long engine operations with cancellation. Reports are throttled by
// processor time: one at most every third of a second, and only when the text changed. Without
// a progress callback the text goes to the message log.
#pragma once

#include <cstdint>

namespace qel {

struct MvtProgress {
    std::int32_t cancelled;                       // stays set once set
    char lastText[1024];                          // UTF-8, cut at a character boundary
    std::int32_t (*cancelCheck)(void* userData);  // non-zero cancels
    void (*progress)(void* userData, std::int32_t value, const char* text);
    void (*release)(void* userData);
    void* userData;
};

// Reports the formatted text (UTF-8) and the value; a cancellation raises code 31 "User
// cancelled operation", seen through mvtGetError().
void mvtProgress(MvtProgress* progress, std::int32_t value, const char* format, ...);
// Calls the release callback, clears the record and frees it; nothing for none.
void mvtProgressFree(MvtProgress* progress);

}  // namespace qel
