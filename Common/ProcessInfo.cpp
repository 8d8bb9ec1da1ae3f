#include "Common/ProcessInfo.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Common/ConcatArg.h"

namespace qel {
namespace {

struct ProcessInfo {
    ProcessInfo()
        : m_start_seconds(static_cast<std::int64_t>(std::time(nullptr))),
          m_process_id(static_cast<std::int32_t>(getpid())) {
        m_tag = (ConcatArg(m_process_id) + "-" + static_cast<std::uint64_t>(m_start_seconds))
                    .ToString();
    }

    std::int64_t m_start_seconds;
    std::string m_tag;
    std::int32_t m_process_id;
};

const ProcessInfo& TheProcessInfo() {
    static const ProcessInfo info;
    return info;
}

}  // namespace

std::int32_t GetOwnProcessId() {
    return TheProcessInfo().m_process_id;
}

std::int64_t GetProcessStartSeconds() {
    return TheProcessInfo().m_start_seconds;
}

const char* GetProcessTag() {
    return TheProcessInfo().m_tag.c_str();
}

std::uint64_t ReadProcessStartTime(std::int32_t pid) {
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* file = std::fopen(path, "re");
    if (file == nullptr) {
        return 0;
    }
    // The whole line fits: the name is at most 64 bytes and the 20 numbers before the start
    // time are at most 20 digits each.
    char line[1024];
    const std::size_t length = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[length] = 0;
    // The name in parentheses (field 2) may hold blanks and ")"; the fields after it do not, so
    // counting starts after the last ")".
    const char* name_end = std::strrchr(line, ')');
    unsigned long long start_time = 0;
    if (name_end == nullptr ||
        std::sscanf(name_end + 1,
                    " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d"
                    " %*d %*d %*d %llu",
                    &start_time) != 1) {
        return 0;
    }
    return start_time;
}

bool IsProcessRunning(std::int32_t pid) {
    return ReadProcessStartTime(pid) != 0;
}

}  // namespace qel
