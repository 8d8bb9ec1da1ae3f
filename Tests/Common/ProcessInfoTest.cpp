#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "Common/ProcessInfo.h"

namespace qel {
namespace {

TEST(ProcessInfo, TagJoinsProcessIdAndStartSeconds) {
    const std::string tag = GetProcessTag();
    EXPECT_EQ(tag, GetProcessTag());
    EXPECT_EQ(static_cast<std::int32_t>(getpid()), GetOwnProcessId());
    EXPECT_EQ(std::to_string(GetOwnProcessId()) + "-" + std::to_string(GetProcessStartSeconds()),
              tag);
    EXPECT_GT(GetProcessStartSeconds(), 1600000000);
}

TEST(ProcessInfo, OwnProcessRunsAndUnusedIdsDoNot) {
    EXPECT_TRUE(IsProcessRunning(GetOwnProcessId()));
    EXPECT_NE(0u, ReadProcessStartTime(GetOwnProcessId()));
    for (const std::int32_t unused : {0, -1, 0x7FFFFFFF}) {
        EXPECT_FALSE(IsProcessRunning(unused)) << unused;
        EXPECT_EQ(0u, ReadProcessStartTime(unused)) << unused;
    }
}

// A name with blanks and parentheses must not shift the fields after it: the start time read
// after the child renamed itself is the one read before.
TEST(ProcessInfo, NameWithBlanksAndParenthesesDoesNotShiftTheFields) {
    int to_child[2];
    int to_parent[2];
    ASSERT_EQ(0, pipe(to_child));
    ASSERT_EQ(0, pipe(to_parent));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    char byte = 1;
    if (child == 0) {
        (void)!write(to_parent[1], &byte, 1);
        (void)!read(to_child[0], &byte, 1);
        prctl(PR_SET_NAME, "x) 1 2 (y) z");
        (void)!write(to_parent[1], &byte, 1);
        pause();
        _exit(0);
    }
    ASSERT_EQ(1, read(to_parent[0], &byte, 1));
    const std::uint64_t before = ReadProcessStartTime(child);
    ASSERT_EQ(1, write(to_child[1], &byte, 1));
    ASSERT_EQ(1, read(to_parent[0], &byte, 1));
    const std::uint64_t after = ReadProcessStartTime(child);
    EXPECT_NE(0u, before);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(IsProcessRunning(child));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsProcessRunning(child));
    for (const int fd : {to_child[0], to_child[1], to_parent[0], to_parent[1]}) {
        close(fd);
    }
}

TEST(ProcessInfo, ReadingStatisticsLeaksNoFileDescriptors) {
    auto open_descriptors = [] {
        std::size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            (void)entry;
            ++count;
        }
        return count;
    };
    const std::size_t before = open_descriptors();
    for (std::int32_t i = 0; i < 5000; ++i) {
        IsProcessRunning(GetOwnProcessId());
        IsProcessRunning(0x7FFFFFFF - i);
    }
    EXPECT_EQ(before, open_descriptors());
}

}  // namespace
}  // namespace qel
