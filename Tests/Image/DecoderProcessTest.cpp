#include "Image/Private/DecoderProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>

namespace qel {
namespace Img {
namespace {

using Result = DecoderProcess::ReadResult;

// Whether this process has no child left to wait for (none runs, none is a zombie).
bool NoChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST(DecoderProcess, ReadsTheChildsDataAndHowItEnded) {
    testing::internal::CaptureStdout();
    DecoderProcess child;
    ASSERT_TRUE(child.Start([](int fd) {
        // Neither print reaches this process's output.
        std::printf("to the standard output\n");
        std::fflush(stdout);
        return write(fd, "abcd", 4) == 4 ? 4 : 0;
    }));
    char bytes[4] = {};
    EXPECT_EQ(Result::Complete, child.Read(bytes, 3));
    EXPECT_EQ("abc", std::string(bytes, 3));
    EXPECT_EQ(Result::Short, child.Read(bytes, 2));
    EXPECT_EQ(Result::End, child.Read(bytes, 1));
    EXPECT_EQ(4, child.Wait());
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_TRUE(NoChildLeft());
}

TEST(DecoderProcess, ChildThatFaultsOrHangsEndsWithoutAStatus) {
    {
        // A handler of this process would survive the fault; the child's is the default one.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous {};
        sigaction(SIGTERM, &ignore, &previous);
        DecoderProcess child;
        ASSERT_TRUE(child.Start([](int) { return raise(SIGTERM); }));
        sigaction(SIGTERM, &previous, nullptr);
        char byte = 0;
        EXPECT_EQ(Result::End, child.Read(&byte, 1));
        EXPECT_EQ(-1, child.Wait());
    }
    {
        DecoderProcess child;
        ASSERT_TRUE(child.Start([](int) { return pause(); }));
        child.SetTimeLimit(std::chrono::milliseconds(50));
        char byte = 0;
        EXPECT_EQ(Result::TimedOut, child.Read(&byte, 1));
        EXPECT_EQ(-1, child.Wait());
    }
    {
        // Gone with its object, still running.
        DecoderProcess child;
        ASSERT_TRUE(child.Start([](int) { return pause(); }));
    }
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
}  // namespace Img
}  // namespace qel
