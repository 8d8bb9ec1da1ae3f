// A scoped hold on a document's reader/writer lock, shared or exclusive, and the exclusive hold
// taken with a retry schedule for work that writes into a document from another thread.
#pragma once

#include <functional>

namespace qel {
namespace SDF {

class DocImpl;
class SDFDoc;

// Work that the holder of a guard wants run right after the lock is released.
class iDocLockFollowUp {
public:
    virtual ~iDocLockFollowUp();
    virtual void FollowUp() = 0;
};

// Releasing the guard (its destructor, or DocImpl::LockGuardRelease) releases the lock it holds
// and then, when both are set, runs the follow-up. A guard can be moved, never copied.
struct DocLockGuard {
    DocLockGuard() = default;
    DocLockGuard(DocLockGuard&& other) noexcept;
    DocLockGuard& operator=(DocLockGuard&& other);
    DocLockGuard(const DocLockGuard&) = delete;
    DocLockGuard& operator=(const DocLockGuard&) = delete;
    ~DocLockGuard();

    DocImpl* m_doc = nullptr;
    bool m_locked = false;
    bool m_exclusive = false;
    // Not owned.
    iDocLockFollowUp* m_follow_up = nullptr;
    bool m_run_follow_up = false;
};

// True when the caller's work was cancelled.
using CancelCheck = std::function<bool()>;

// The exclusive lock of the document: a try, then, until it is had or the work is cancelled,
// pauses of 5, 5, 50 and then 100 milliseconds, each followed by a try of at most 10
// milliseconds. The guard tells whether the lock was had.
DocLockGuard LockDocumentWithRetries(SDFDoc& doc, const CancelCheck& is_cancelled);

}  // namespace SDF
}  // namespace qel
