// Nanosecond clock readings for seeding and for timing work.
#pragma once

#include <cstdint>

namespace qel {

// Kind 1 reads the process's CPU-time clock, any other kind the monotonic clock; the result is
// seconds * 1,000,000,000 + nanoseconds.
std::uint64_t GetClockNanoseconds(int kind);

// The length of one unit of GetClockNanoseconds in seconds: elapsed seconds are
// (t1 - t0) * ClockTickSeconds().
long double ClockTickSeconds();

}  // namespace qel
