// The child process of a contained decoder: fork and pipe, the child's descriptors and signals,
// reading with a time limit, and waiting for the child on every way out.
#include "Image/Private/DecoderProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace qel {
namespace Img {

namespace {

// The exit status of a child that could not set itself up.
constexpr int kChildSetupFailed = 125;
// The descriptor the child's pipe end gets.
constexpr int kChildPipe = 3;

[[noreturn]] void RunChild(const std::function<int(int)>& work, int pipe_end) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = SIG_DFL;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (signal_number != SIGKILL && signal_number != SIGSTOP) {
            sigaction(signal_number, &action, nullptr);
        }
    }
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    const int null_device = open("/dev/null", O_WRONLY);
    // The pipe end moves above the standard descriptors before they are replaced (it may be
    // one of them when the parent had closed its own).
    const int moved = fcntl(pipe_end, F_DUPFD, kChildPipe + 1);
    if (null_device < 0 || moved < 0 || dup2(null_device, STDOUT_FILENO) < 0 ||
        dup2(null_device, STDERR_FILENO) < 0 || dup2(moved, kChildPipe) < 0) {
        _exit(kChildSetupFailed);
    }
    // Other descriptors (another decoder's pipe among them) would keep their files open while
    // this child runs. A kernel without close_range leaves them: they only delay an end of data.
    close_range(kChildPipe + 1, ~0u, 0);
    _exit(work(kChildPipe));
}

}  // namespace

DecoderProcess::~DecoderProcess() {
    Kill();
}

bool DecoderProcess::Start(const std::function<int(int)>& work) {
    int ends[2];
    // Close-on-exec keeps the pipe out of programs that other threads start meanwhile.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        RunChild(work, ends[1]);
    }
    close(ends[1]);
    if (child < 0) {
        close(ends[0]);
        return false;
    }
    m_child = child;
    m_read = ends[0];
    return true;
}

void DecoderProcess::SetTimeLimit(std::chrono::milliseconds limit) {
    m_deadline = std::chrono::steady_clock::now() + limit;
}

DecoderProcess::ReadResult DecoderProcess::Read(void* buffer, std::size_t size) {
    if (m_read < 0) {
        return ReadResult::Failed;
    }
    auto* const bytes = static_cast<std::uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Kill();
            return ReadResult::TimedOut;
        }
        pollfd ready{m_read, POLLIN, 0};
        const int polled =
            poll(&ready, 1, static_cast<int>(std::min<std::int64_t>(left.count() + 1, INT_MAX)));
        if (polled < 0 && errno != EINTR) {
            return ReadResult::Failed;
        }
        if (polled <= 0) {
            continue;
        }
        const ssize_t n = read(m_read, bytes + done, std::min<std::size_t>(size - done, SSIZE_MAX));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            return ReadResult::Failed;
        }
        if (n == 0) {
            return done == 0 ? ReadResult::End : ReadResult::Short;
        }
        done += static_cast<std::size_t>(n);
    }
    return ReadResult::Complete;
}

int DecoderProcess::Wait() {
    if (m_read >= 0) {
        // A child still writing gets EPIPE and ends.
        close(m_read);
        m_read = -1;
    }
    if (m_child < 0) {
        return -1;
    }
    int status = 0;
    pid_t waited = waitpid(m_child, &status, 0);
    while (waited < 0 && errno == EINTR) {
        waited = waitpid(m_child, &status, 0);
    }
    m_child = -1;
    return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DecoderProcess::Kill() {
    if (m_child > 0) {
        // The child is not waited for yet, so its process identifier is still its own.
        kill(m_child, SIGKILL);
    }
    Wait();
}

}  // namespace Img
}  // namespace qel
