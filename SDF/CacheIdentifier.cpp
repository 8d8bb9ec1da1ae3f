/*
 * Ties a derived result to the invalidator of its root's document: construction registers,
 * destruction unregisters, and IsInvalid asks for a verdict. When no invalidator can be found the
 * answer is invalid. Subclasses influence the verdict through two hooks, one that narrows which
 * objects are depended on and one that discounts changes.
 */
#include "SDF/CacheIdentifier.h"

#include <cstring>

#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/CacheInvalidator.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

CacheIdentifier::CacheIdentifier(Obj* root) : m_root(root) {
    CacheInvalidator* const invalidator = FindInvalidator();
    if (invalidator == nullptr) {
        // Dropping the root makes later lookups find none, so an identifier that never registered
        // is not unregistered either.
        m_root = nullptr;
        return;
    }
    invalidator->Register(*this);
}

CacheIdentifier::~CacheIdentifier() {
    CacheInvalidator* const invalidator = FindInvalidator();
    if (invalidator != nullptr) {
        invalidator->Unregister(*this);
    }
}

CacheInvalidator* CacheIdentifier::FindInvalidator() const {
    if (m_root == nullptr) {
        return nullptr;
    }
    SDFDoc* const doc = m_root->GetDoc();
    if (doc == nullptr || doc->GetImpl() == nullptr) {
        return nullptr;
    }
    return &doc->GetImpl()->GetCacheInvalidator();
}

bool CacheIdentifier::IsInvalid() {
    CacheInvalidator* const invalidator = FindInvalidator();
    return invalidator == nullptr || invalidator->IsInvalid(*this);
}

bool CacheIdentifier::IgnoresChange(Indirect&) {
    return false;
}

void CacheIdentifier::OnDependency(Indirect&, std::set<Obj*>&) {}

void SkipPagesCacheIdentifier::OnDependency(Indirect& obj, std::set<Obj*>& stop_set) {
    Obj* value = obj.GetRefObj();
    // A stream keeps its entries, the type included, in its own dictionary.
    if (value->IsStream()) {
        value = &static_cast<Stream*>(value)->GetStreamDict();
    }
    if (!value->IsDict()) {
        return;
    }
    const Obj* const type = value->FindObj(Name(e_Type));
    if (type == nullptr || !type->IsName()) {
        return;
    }
    if (std::strcmp(type->GetName(), "Page") == 0) {
        // Stops at the page object itself; "Pages" nodes match neither branch, so the walk goes on
        // through them.
        stop_set.insert(&obj);
    } else if (std::strcmp(type->GetName(), "Catalog") == 0) {
        for (DictIterator pos = value->DictBegin(); pos.HasNext(); pos.Next()) {
            // A catalog with "Pages" and "Outlines" puts the outlines value into the stop set and
            // leaves the page tree open.
            if (pos.Value() != nullptr && std::strcmp(pos.Key()->GetName(), "Pages") != 0) {
                stop_set.insert(pos.Value());
            }
        }
    }
}

bool DummyObjectIdentifier::IgnoresChange(Indirect&) {
    return true;
}

}  // namespace SDF
}  // namespace qel
