// The document's listener for changes of its indirect objects: every marked change and every
// object that is unloaded or destroyed is reported here. Cache identifiers register with it and
// ask it whether a change they care about happened since they were made or last checked.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace qel {
namespace SDF {

class CacheIdentifier;
class Indirect;
class Obj;

class CacheInvalidator {
public:
    // A change tracker: the changes recorded since it was made, read by the identifiers that
    // were registered or re-based while it was current.
    class InvalidationState {
    public:
        // Enters the invalidator's live trackers; the caller holds the invalidator's mutex.
        explicit InvalidationState(CacheInvalidator& invalidator);
        // Leaves the live trackers; the caller holds the invalidator's mutex.
        ~InvalidationState();
        InvalidationState(const InvalidationState&) = delete;
        InvalidationState& operator=(const InvalidationState&) = delete;

        // (indirect object, changed object) pairs, by identity.
        std::set<std::pair<Indirect*, Obj*>> m_changes;

    private:
        CacheInvalidator& m_invalidator;
    };

    CacheInvalidator();
    // Orphans every registered identifier: each answers invalid from then on.
    ~CacheInvalidator();
    CacheInvalidator(const CacheInvalidator&) = delete;
    CacheInvalidator& operator=(const CacheInvalidator&) = delete;

    // `changed` (a direct object inside `obj`, or none) changed.
    void RecordChange(Indirect& obj, Obj* changed);
    // `obj` (an indirect object being destroyed, or a value being unloaded) goes away: the
    // identifiers rooted at it are orphaned.
    void DropObject(Obj& obj);

    // Used by the identifiers: registering with a fresh tracker, removing every registration,
    // and the check behind CacheIdentifier::IsInvalid.
    void Register(CacheIdentifier& id);
    void Unregister(CacheIdentifier& id);
    bool IsInvalid(CacheIdentifier& id);

private:
    using Tracker = std::shared_ptr<InvalidationState>;

    // The current tracker, replaced by a new one when it has recorded changes. The caller holds
    // the mutex.
    Tracker& FreshTracker();
    void UnregisterLocked(CacheIdentifier& id);

    std::mutex m_mutex;
    std::map<CacheIdentifier*, Tracker> m_trackers;
    std::set<std::pair<Obj*, CacheIdentifier*>> m_registrations;
    std::set<InvalidationState*> m_live_trackers;
    Tracker m_current;
};

}  // namespace SDF
}  // namespace qel
