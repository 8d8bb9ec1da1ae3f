// The hold on a document's loading mutex, which guards the value field of every entry. A process
// that has only ever run one thread cannot share a document between threads, so there a hold
// takes nothing: following a reference costs no lock pair. Once a second thread has started
// (the C library tells, and never takes it back), every hold takes the mutex.
#pragma once

#include <sys/single_threaded.h>

#include <mutex>

namespace qel {
namespace SDF {

class LoadingLock {
public:
    // Nothing for none.
    explicit LoadingLock(std::recursive_mutex* mutex) {
        if (mutex != nullptr && !__libc_single_threaded) {
            mutex->lock();
            m_mutex = mutex;
        }
    }
    explicit LoadingLock(std::recursive_mutex& mutex) : LoadingLock(&mutex) {}
    LoadingLock(const LoadingLock&) = delete;
    LoadingLock& operator=(const LoadingLock&) = delete;
    ~LoadingLock() {
        if (m_mutex != nullptr) {
            m_mutex->unlock();
        }
    }

private:
    std::recursive_mutex* m_mutex = nullptr;
};

}  // namespace SDF
}  // namespace qel
