// Holds on mutexes that a process with only one thread never needs. A process that has only ever
// run one thread cannot share a document or its object memory between threads, so there a hold
// takes nothing: following a reference costs no lock pair. Once a second thread has started (the
// C library tells, and never takes it back), every hold takes the mutex.
#pragma once

#include <sys/single_threaded.h>

#include <mutex>

namespace qel {
namespace SDF {

template <typename Mutex>
class LockOnceThreaded {
public:
    // Nothing for none.
    explicit LockOnceThreaded(Mutex* mutex) {
        if (mutex != nullptr && !__libc_single_threaded) {
            mutex->lock();
            m_mutex = mutex;
        }
    }
    explicit LockOnceThreaded(Mutex& mutex) : LockOnceThreaded(&mutex) {}
    LockOnceThreaded(const LockOnceThreaded&) = delete;
    LockOnceThreaded& operator=(const LockOnceThreaded&) = delete;
    ~LockOnceThreaded() {
        if (m_mutex != nullptr) {
            m_mutex->unlock();
        }
    }

private:
    Mutex* m_mutex = nullptr;
};

// The hold on a document's loading mutex, which guards the value field of every entry.
using LoadingLock = LockOnceThreaded<std::recursive_mutex>;

}  // namespace SDF
}  // namespace qel
