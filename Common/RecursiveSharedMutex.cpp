/*
 * Keeps a pair of counts per thread in thread-local storage and calls the boost mutex only when
 * those counts show that the thread's hold begins, changes kind or ends. Acquiring methods take
 * the mutex first and count afterwards; releasing ones count down first and then decide what the
 * mutex needs. The counts need no locking of their own, but a lock must be released on the thread
 * that took it.
 */
#include "Common/RecursiveSharedMutex.h"

#include <boost/date_time/posix_time/posix_time_types.hpp>
#include <boost/thread/thread_time.hpp>

#include "Common/Exception.h"

namespace qel {
namespace Common {

namespace {

// An absolute wall-clock deadline; a limit of 0 or less has passed already.
boost::system_time DeadlineAfter(std::int32_t milliseconds) {
    return boost::get_system_time() + boost::posix_time::milliseconds(milliseconds);
}

}  // namespace

RecursiveSharedMutex::LockCount& RecursiveSharedMutex::GetLockCount() {
    // The slot is empty until this thread's first acquisition, which starts it with both counts at
    // 0.
    if (!m_lock_count.get()) {
        m_lock_count.reset(new LockCount);
    }
    return *m_lock_count;
}

void RecursiveSharedMutex::lock_shared() {
    LockCount& count = GetLockCount();
    if (count.m_read_count == 0 && count.m_write_count == 0) {
        m_mutex.lock_shared();
    }
    ++count.m_read_count;
}

bool RecursiveSharedMutex::timed_lock_shared(std::int32_t milliseconds) {
    LockCount& count = GetLockCount();
    if (count.m_read_count == 0 && count.m_write_count == 0 &&
        !m_mutex.timed_lock_shared(DeadlineAfter(milliseconds))) {
        return false;
    }
    ++count.m_read_count;
    return true;
}

bool RecursiveSharedMutex::timed_lock(std::int32_t milliseconds) {
    LockCount& count = GetLockCount();
    if (count.m_write_count == 0) {
        // Waiting here could never succeed: the exclusive lock needs this thread's own shared hold
        // to end first.
        if (count.m_read_count != 0) {
            throw FormatException(
                "m_lock_count->m_read_count==0", 119, "Common/RecursiveSharedMutex", "timed_lock",
                "Calling PDFDoc.Lock() is not allowed when owning a read lock obtained by calling "
                "PDFDoc.LockRead(). Possible workarounds are to unlock the read lock before "
                "calling this function using PDFDoc.UnlockRead() or obtain a write lock "
                "originally using PDFDoc.Lock().");
        }
        if (!m_mutex.timed_lock(DeadlineAfter(milliseconds))) {
            return false;
        }
    }
    ++count.m_write_count;
    return true;
}

void RecursiveSharedMutex::unlock() {
    // Reads the slot directly, so a stray unlock raises without creating counts for the thread.
    LockCount* count = m_lock_count.get();
    if (!count || count->m_write_count == 0) {
        throw FormatException("m_lock_count.get() && m_lock_count->m_write_count", 77,
                              "Common/RecursiveSharedMutex", "unlock",
                              "This thread does not have an exclusive lock.");
    }
    if (--count->m_write_count > 0) {
        return;
    }
    // After timed_lock, lock_shared, unlock the counts are 0 writes and 1 read, so the hold
    // becomes shared and the later unlock_shared ends it.
    if (count->m_read_count < 1) {
        m_mutex.unlock();
    } else {
        // The read locks taken while writing now stand on their own.
        m_mutex.unlock_and_lock_shared();
    }
}

void RecursiveSharedMutex::unlock_shared() {
    LockCount* count = m_lock_count.get();
    if (!count || count->m_read_count == 0) {
        throw FormatException("m_lock_count.get() && m_lock_count->m_read_count", 98,
                              "Common/RecursiveSharedMutex", "unlock_shared",
                              "This thread does not have a read lock.");
    }
    // With a write count left, the mutex is held exclusively, and unlock() is what releases it.
    if (--count->m_read_count > 0 || count->m_write_count != 0) {
        return;
    }
    m_mutex.unlock_shared();
}

}  // namespace Common
}  // namespace qel
