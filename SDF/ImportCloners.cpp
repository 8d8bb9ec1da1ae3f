/*
 * Looks up the target copies of source objects by object number and decides by pointer identity
 * which objects an import leaves out.
 */
#include "SDF/ImportCloners.h"

#include "SDF/Indirect.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

Indirect* ImportObjClonerBase::FindIndirect(const Obj* obj) const {
    if (obj == nullptr || !obj->IsIndirect()) {
        return nullptr;
    }
    // A plain find, unlike CopySlot, adds no empty slot for a number that was never reached.
    const CopyMap::const_iterator pos = m_copies.find(obj->GetObjNum());
    return pos != m_copies.end() ? pos->second : nullptr;
}

bool ImportObjClonerSet::IsExcluded(const Obj*, const Obj* obj) const {
    return m_excluded.count(obj) != 0;
}

bool ImportObjClonerMap::IsExcluded(const Obj* container, const Obj* obj) const {
    const ExcludedPairs::const_iterator pos = m_excluded_pairs.find(container);
    // The pairs apply only to this container; an object not listed there can still be excluded by
    // the general set.
    if (pos != m_excluded_pairs.end() && pos->second.count(obj) != 0) {
        return true;
    }
    return m_excluded.count(obj) != 0;
}

void RemapObjPairs(const ObjPairMap& source, const ImportObjClonerBase& cloner,
                   ObjPairMap& target) {
    for (const ObjPairMap::value_type& pair : source) {
        target.emplace(cloner.FindIndirect(pair.first), cloner.FindIndirect(pair.second));
    }
}

}  // namespace SDF
}  // namespace qel
