/*
 * Reads a POSIX clock and folds seconds and nanoseconds into one 64-bit count: 2 s and 5 ns give
 * 2000000005.
 */
#include "Common/Clock.h"

#include <time.h>

namespace qel {

std::uint64_t GetClockNanoseconds(int kind) {
    timespec now{};
    clock_gettime(kind == 1 ? CLOCK_PROCESS_CPUTIME_ID : CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

long double ClockTickSeconds() {
    return 1e-9L;
}

}  // namespace qel
