// The calls of the C library whose answers the engine's global layer records or waits on: the
// working folder of error messages, the calendar time of error records and trace lines, the
// processor time that throttles progress reports, and the sleep of the text-run teardown. They
// are one process-wide record of function pointers so that tests can answer them.
#pragma once

#include <cstddef>
#include <ctime>

namespace qel {

struct MvtPlatform {
    char* (*getWorkingFolder)(char* buffer, std::size_t size);
    std::time_t (*calendarTime)(std::time_t* out);
    std::clock_t (*processorTime)();
    unsigned int (*sleepSeconds)(unsigned int seconds);
};

// The record in use; it starts with the C library's getcwd, time, clock and sleep.
MvtPlatform& mvtPlatform();
// Puts the C library's calls back.
void mvtPlatformReset();

}  // namespace qel
