#include "SDF/Private/CacheInvalidator.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <vector>

#include "Common/Warning.h"
#include "SDF/CacheIdentifier.h"
#include "SDF/DocLockGuard.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

// The hold on the invalidator's mutex: every entry a document drops or changes takes it, and a
// process that has only ever had one thread needs none.
using InvalidatorLock = LockOnceThreaded<std::mutex>;

}  // namespace

CacheInvalidator::InvalidationState::InvalidationState(CacheInvalidator& invalidator)
    : m_invalidator(invalidator) {
    m_invalidator.m_live_trackers.insert(this);
}

CacheInvalidator::InvalidationState::~InvalidationState() {
    m_invalidator.m_live_trackers.erase(this);
}

CacheInvalidator::CacheInvalidator() : m_current(std::make_shared<InvalidationState>(*this)) {}

CacheInvalidator::~CacheInvalidator() {
    const InvalidatorLock lock(m_mutex);
    for (const auto& registration : m_registrations) {
        registration.second->m_root = nullptr;
    }
    m_registrations.clear();
    // The identifiers outlive this invalidator only as orphans: their trackers go now, while
    // the set of live trackers they leave still exists.
    m_trackers.clear();
    m_current.reset();
}

CacheInvalidator::Tracker& CacheInvalidator::FreshTracker() {
    if (!m_current->m_changes.empty()) {
        m_current = std::make_shared<InvalidationState>(*this);
    }
    return m_current;
}

void CacheInvalidator::RecordChange(Indirect& obj, Obj* changed) {
    const InvalidatorLock lock(m_mutex);
    if (m_registrations.empty()) {
        return;
    }
    for (InvalidationState* tracker : m_live_trackers) {
        tracker->m_changes.emplace(&obj, changed);
    }
}

void CacheInvalidator::DropObject(Obj& obj) {
    if (obj.IsIndirect()) {
        obj.SetDirty(true, nullptr);
    }
    std::vector<CacheIdentifier*> orphans;
    {
        const InvalidatorLock lock(m_mutex);
        auto pos = m_registrations.lower_bound({&obj, nullptr});
        while (pos != m_registrations.end() && pos->first == &obj) {
            orphans.push_back(pos->second);
            pos = m_registrations.erase(pos);
        }
    }
    for (auto pos = orphans.rbegin(); pos != orphans.rend(); ++pos) {
        (*pos)->m_root = nullptr;
        Unregister(**pos);
    }
}

void CacheInvalidator::Register(CacheIdentifier& id) {
    const InvalidatorLock lock(m_mutex);
    m_trackers[&id] = FreshTracker();
    m_registrations.emplace(id.m_root, &id);
}

void CacheInvalidator::Unregister(CacheIdentifier& id) {
    const InvalidatorLock lock(m_mutex);
    UnregisterLocked(id);
}

void CacheInvalidator::UnregisterLocked(CacheIdentifier& id) {
    for (auto pos = m_registrations.begin(); pos != m_registrations.end();) {
        pos = pos->second == &id ? m_registrations.erase(pos) : std::next(pos);
    }
    m_trackers.erase(&id);
}

bool CacheInvalidator::IsInvalid(CacheIdentifier& id) {
    try {
        Obj* const root = id.m_root;
        SDFDoc* const doc = root->GetDoc();
        DocLockGuard guard;
        DocImpl::LockGuardShared(guard, doc != nullptr ? doc->GetImpl() : nullptr);
        const InvalidatorLock lock(m_mutex);

        Tracker& tracker = m_trackers[&id];
        if (tracker == nullptr) {
            tracker = FreshTracker();
        }
        std::set<Indirect*> changed;
        for (const auto& change : tracker->m_changes) {
            if (changed.count(change.first) == 0 && !id.IgnoresChange(*change.first)) {
                changed.insert(change.first);
            }
        }
        if (!changed.empty()) {
            if (id.m_dependencies.empty()) {
                DependencyVisitor walk(id.m_dependencies, id);
                root->Accept(walk);
            }
            const std::set<Indirect*> dependencies = id.m_dependencies;
            std::vector<Indirect*> touched;
            std::set_intersection(changed.begin(), changed.end(), dependencies.begin(),
                                  dependencies.end(), std::back_inserter(touched));
            if (!touched.empty()) {
                return true;
            }
        }
        tracker = FreshTracker();
        return false;
    } catch (const std::exception& error) {
        Common::ReportWarning("", 0, "", "IsInvalid", error.what());
        return true;
    }
}

}  // namespace SDF
}  // namespace qel
