// Guards of results derived from a document's objects (the page list above all). An identifier
// names the root object a result was derived from and answers whether a change that counts has
// touched the indirect objects reachable from that root since it was made or last checked.
#pragma once

#include <set>

#include "SDF/DependencyVisitor.h"

namespace qel {
namespace SDF {

class CacheInvalidator;

class CacheIdentifier : public iDependencyListener {
public:
    // Registers with the invalidator of the root's document (none: the identifier is orphaned
    // from the start).
    explicit CacheIdentifier(Obj* root);
    ~CacheIdentifier() override;
    CacheIdentifier(const CacheIdentifier&) = delete;
    CacheIdentifier& operator=(const CacheIdentifier&) = delete;

    // Whether a counted change touched the dependencies; true also once the root is gone. A
    // check that finds nothing that matters forgets the changes seen so far. Never raises.
    bool IsInvalid();

    // Whether a change of `obj` does not count.
    virtual bool IgnoresChange(Indirect& obj);
    // Narrows the dependency walk: objects put into `stop_set` are neither entered nor counted.
    void OnDependency(Indirect& obj, std::set<Obj*>& stop_set) override;

    Obj* GetRoot() const { return m_root; }

private:
    friend class CacheInvalidator;
    // The invalidator of the root's document, or none.
    CacheInvalidator* FindInvalidator() const;

    Obj* m_root;
    std::set<Indirect*> m_dependencies;
};

// Depends on the catalog and the page tree nodes only: inserting, removing or reordering pages
// counts, edits inside a page do not.
class SkipPagesCacheIdentifier : public CacheIdentifier {
public:
    using CacheIdentifier::CacheIdentifier;
    void OnDependency(Indirect& obj, std::set<Obj*>& stop_set) override;
};

// Keeps a registration without ever becoming invalid through changes.
class DummyObjectIdentifier : public CacheIdentifier {
public:
    using CacheIdentifier::CacheIdentifier;
    bool IgnoresChange(Indirect& obj) override;
};

}  // namespace SDF
}  // namespace qel
