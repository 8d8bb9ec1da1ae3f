// The document's locks: the reader/writer lock, made on first use, and the shared and exclusive
// holds on it through a DocLockGuard.
#include "SDF/Private/DocImpl.h"

#include <cstdint>
#include <memory>

#include "Common/RecursiveSharedMutex.h"
#include "SDF/DocLockGuard.h"

namespace qel {
namespace SDF {

// The creation is not synchronized here; the constructor calls this once, so the lock exists
// before threads can share the document.
Common::RecursiveSharedMutex& DocImpl::GetLock() {
    if (m_lock == nullptr) {
        m_lock = std::make_unique<Common::RecursiveSharedMutex>();
    }
    return *m_lock;
}

// Every field is set before the wait, so a guard whose locking fails counts as unlocked. A null
// document gives a guard that holds nothing.
void DocImpl::LockGuardShared(DocLockGuard& guard, DocImpl* doc) {
    guard.m_doc = doc;
    guard.m_locked = false;
    guard.m_exclusive = false;
    guard.m_follow_up = nullptr;
    guard.m_run_follow_up = false;
    if (doc != nullptr) {
        doc->GetLock().lock_shared();
        guard.m_locked = true;
    }
}

// Sets neither m_doc nor m_exclusive, which LockGuardRelease relies on, so the caller must have
// filled them in.
bool DocImpl::TryLockExclusive(DocLockGuard& guard, std::int32_t milliseconds) {
    if (!GetLock().timed_lock(milliseconds)) {
        return false;
    }
    ++m_exclusive_lock_depth;
    guard.m_locked = true;
    return true;
}

void DocImpl::LockGuardRelease(DocLockGuard& guard) {
    if (!guard.m_locked) {
        return;
    }
    // Cleared first, so a second release does nothing.
    guard.m_locked = false;
    DocImpl& doc = *guard.m_doc;
    if (guard.m_exclusive) {
        doc.GetLock().unlock();
        --doc.m_exclusive_lock_depth;
    } else {
        doc.GetLock().unlock_shared();
    }
    // Runs after this hold is given up, not under it.
    if (guard.m_follow_up != nullptr && guard.m_run_follow_up) {
        guard.m_follow_up->FollowUp();
    }
}

}  // namespace SDF
}  // namespace qel
