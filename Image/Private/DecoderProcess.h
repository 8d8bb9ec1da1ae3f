// A decoder run in a child process, so that a third-party decoder that crashes, hangs or prints
// on damaged input costs only the child: the child writes what it decodes to a pipe and ends,
// and the parent reads the bytes back within a time limit and learns how the child ended. The
// parent's process-wide state (signal handlers, standard streams) stays as it is.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>

namespace qel {
namespace Img {

class DecoderProcess {
public:
    enum class ReadResult {
        // Every byte asked for arrived.
        Complete,
        // The child's data ended before the first byte.
        End,
        // The child's data ended part of the way.
        Short,
        // The time limit passed; the child is killed.
        TimedOut,
        // Reading the pipe failed.
        Failed,
    };

    DecoderProcess() = default;
    DecoderProcess(const DecoderProcess&) = delete;
    DecoderProcess& operator=(const DecoderProcess&) = delete;
    // Kills a child that still runs and waits for it, so that no child outlives the object.
    ~DecoderProcess();

    // Starts `work` in a child process and gives whether it started (pipe and fork worked). The
    // child gets the write end of the pipe as `work`'s argument, its standard output and error
    // go to /dev/null, every signal has its default action (a fault ends it by the signal, and
    // no handler of the parent runs in it), SIGPIPE is ignored (a write to a parent that stopped
    // reading fails), and only the standard descriptors and the pipe stay open; it ends with
    // `_exit` of what `work` gives, never returning into the caller's code. `work` runs in a
    // copy of a process whose other threads are gone: it must take no lock that one of them may
    // have held (malloc's are safe with glibc) and should raise nothing.
    bool Start(const std::function<int(int fd)>& work);

    // Allows waiting for the child's data for `limit` from now on; until the first call, for 5 s
    // from the object's making.
    void SetTimeLimit(std::chrono::milliseconds limit);

    // Reads `size` bytes of the child's data into `buffer`, waiting at most until the limit.
    ReadResult Read(void* buffer, std::size_t size);

    // Stops reading and waits for the child to end (meant for after the end of its data, when
    // it ends by itself): its exit status, or -1 when a signal ended it (also the kill after a
    // time limit) or it could not be waited for.
    int Wait();

private:
    void Kill();

    pid_t m_child = -1;
    int m_read = -1;
    std::chrono::steady_clock::time_point m_deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

}  // namespace Img
}  // namespace qel
