// Facts about the running process, and whether another process still runs.
#pragma once

#include <cstdint>

namespace qel {

// The process-wide record is made on the first call of any of these three and never changes.
std::int32_t GetOwnProcessId();
// Calendar seconds since the epoch at the moment the record was made.
std::int64_t GetProcessStartSeconds();
// The process id, "-" and the start seconds, for example "4711-1700000000".
const char* GetProcessTag();

// The start time of process `pid` as the kernel reports it (in clock ticks since boot), or 0
// when its statistics cannot be read.
std::uint64_t ReadProcessStartTime(std::int32_t pid);
bool IsProcessRunning(std::int32_t pid);

}  // namespace qel
