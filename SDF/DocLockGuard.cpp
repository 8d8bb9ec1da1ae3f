/*
 * Hands a document's lock from guard to guard and gains the exclusive one by repeated tries.
 * Moving transfers the lock flag and the follow-up together, so one guard is left to release them.
 * Destructor and move assignment both release through DocImpl::LockGuardRelease.
 */
#include "SDF/DocLockGuard.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Common/RecursiveSharedMutex.h"
#include "Common/Task.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

// The pauses before the retries of the exclusive lock; the last one repeats.
constexpr std::int32_t kRetryPauses[] = {5, 5, 50, 100};
constexpr std::size_t kRetryPauseCount = sizeof(kRetryPauses) / sizeof(kRetryPauses[0]);
constexpr std::int32_t kRetryLimit = 10;

}  // namespace

iDocLockFollowUp::~iDocLockFollowUp() = default;

DocLockGuard::DocLockGuard(DocLockGuard&& other) noexcept
    : m_doc(other.m_doc),
      m_locked(other.m_locked),
      m_exclusive(other.m_exclusive),
      m_follow_up(other.m_follow_up),
      m_run_follow_up(other.m_run_follow_up) {
    // The source's destructor still calls LockGuardRelease; these resets keep it from unlocking or
    // running the follow-up a second time.
    other.m_locked = false;
    other.m_follow_up = nullptr;
    other.m_run_follow_up = false;
}

DocLockGuard& DocLockGuard::operator=(DocLockGuard&& other) {
    if (this != &other) {
        // Comes before the fields are overwritten, or the lock held here would lose its record.
        DocImpl::LockGuardRelease(*this);
        m_doc = other.m_doc;
        m_locked = other.m_locked;
        m_exclusive = other.m_exclusive;
        m_follow_up = other.m_follow_up;
        m_run_follow_up = other.m_run_follow_up;
        other.m_locked = false;
        other.m_follow_up = nullptr;
        other.m_run_follow_up = false;
    }
    return *this;
}

DocLockGuard::~DocLockGuard() {
    DocImpl::LockGuardRelease(*this);
}

DocLockGuard LockDocumentWithRetries(SDFDoc& doc, const CancelCheck& is_cancelled) {
    DocLockGuard guard;
    guard.m_doc = doc.GetImpl();
    guard.m_exclusive = true;
    std::size_t retry = 0;
    bool locked = guard.m_doc->TryLockExclusive(guard, 0);
    while (!locked) {
        // Retry 3 pauses 100 ms; from retry 4 on the index stays at 3.
        SleepMilliseconds(kRetryPauses[retry < kRetryPauseCount ? retry : kRetryPauseCount - 1]);
        ++retry;
        locked = guard.m_doc->TryLockExclusive(guard, kRetryLimit);
        // Asked only after a failed try, so a lock just gained is returned even when the work was
        // cancelled.
        if (!locked && is_cancelled && is_cancelled()) {
            break;
        }
    }
    return guard;
}

}  // namespace SDF
}  // namespace qel
