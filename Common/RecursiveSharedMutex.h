// The reader/writer lock of a whole document, re-entrant on each thread.
#pragma once

#include <cstdint>

#include <boost/thread/shared_mutex.hpp>
#include <boost/thread/tss.hpp>

namespace qel {
namespace Common {

// Readers take the lock blocking or with a time limit; writers only with a time limit in
// milliseconds (0 is a try). A thread counts its own acquisitions, and only its outermost
// acquisition and its last release touch the underlying writer-preferring lock, so a thread
// never blocks on itself: nested reads go through while a writer waits. A writer may take read
// locks too; when it gives up its last exclusive count while it still reads, its hold turns
// into a shared one with no writer in between. A thread that only reads may not ask for the
// exclusive lock.
class RecursiveSharedMutex {
public:
    RecursiveSharedMutex() = default;
    // No thread may hold the lock any more. The calling thread's counts go at once; those of
    // other threads when those threads end.
    ~RecursiveSharedMutex() = default;
    RecursiveSharedMutex(const RecursiveSharedMutex&) = delete;
    RecursiveSharedMutex& operator=(const RecursiveSharedMutex&) = delete;

    void lock_shared();
    // False when the lock could not be had before the limit; nothing changes then.
    bool timed_lock_shared(std::int32_t milliseconds);
    // Raises when the thread holds only read locks.
    bool timed_lock(std::int32_t milliseconds);
    bool try_lock() { return timed_lock(0); }
    // Each raises when the thread has no matching acquisition.
    void unlock();
    void unlock_shared();

private:
    // One thread's acquisitions of this lock not yet released.
    struct LockCount {
        std::int32_t m_read_count = 0;
        std::int32_t m_write_count = 0;
    };

    LockCount& GetLockCount();

    boost::shared_mutex m_mutex;
    boost::thread_specific_ptr<LockCount> m_lock_count;
};

}  // namespace Common
}  // namespace qel
