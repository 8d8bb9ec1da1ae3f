// Answers of the C library calls the engine's global layer reads, set by a test for its scope:
// the working folder, the calendar time and the processor time.
#pragma once

#include <cstring>
#include <ctime>
#include <string>

#include "Morvat/global/mvtPlatform.h"

namespace qel {
namespace testing_support {

class ScopedFakePlatform {
public:
    ScopedFakePlatform() {
        s_self = this;
        MvtPlatform& platform = mvtPlatform();
        platform.getWorkingFolder = &WorkingFolder;
        platform.calendarTime = &CalendarTime;
        platform.processorTime = &ProcessorTime;
        platform.sleepSeconds = &Sleep;
    }
    ~ScopedFakePlatform() {
        mvtPlatformReset();
        s_self = nullptr;
    }

    std::string working_folder = "/w";
    bool working_folder_fails = false;
    std::time_t calendar_time = 0;
    unsigned int slept_seconds = 0;

    // Moves the processor clock on by `ticks`; the clock only grows, across tests too, since the
    // engine's throttles keep their marks for the process.
    static void AdvanceProcessorTime(std::clock_t ticks) { s_processor_time += ticks; }

private:
    static char* WorkingFolder(char* buffer, std::size_t size) {
        if (s_self->working_folder_fails || s_self->working_folder.size() + 1 > size) {
            return nullptr;
        }
        std::memcpy(buffer, s_self->working_folder.c_str(), s_self->working_folder.size() + 1);
        return buffer;
    }
    static std::time_t CalendarTime(std::time_t* out) {
        if (out) {
            *out = s_self->calendar_time;
        }
        return s_self->calendar_time;
    }
    static std::clock_t ProcessorTime() { return s_processor_time; }
    static unsigned int Sleep(unsigned int seconds) {
        s_self->slept_seconds += seconds;
        return 0;
    }

    static inline ScopedFakePlatform* s_self = nullptr;
    static inline std::clock_t s_processor_time = 10000000;
};

}  // namespace testing_support
}  // namespace qel
