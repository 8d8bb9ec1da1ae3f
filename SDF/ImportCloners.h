// The state of one import of objects from one document into another: the maps from source
// object numbers to the copies made in the target document, and the rule deciding which
// reached objects are left out of the copy. A cloner owns none of the objects it maps.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;
class Obj;

class ImportObjClonerBase {
public:
    // Source object number to the indirect object made for it in the target (none until made).
    using CopyMap = std::map<std::uint32_t, Indirect*>;

    explicit ImportObjClonerBase(DocImpl* target) : m_target(target) {}
    virtual ~ImportObjClonerBase() = default;
    ImportObjClonerBase(const ImportObjClonerBase&) = delete;
    ImportObjClonerBase& operator=(const ImportObjClonerBase&) = delete;

    // The document the copies are made in.
    DocImpl* GetTarget() const { return m_target; }
    // The slot of a source object number in the copy map, or in the import driver's map; a
    // missing number gets an empty slot.
    Indirect*& CopySlot(std::uint32_t obj_num) { return m_copies[obj_num]; }
    Indirect*& DriverSlot(std::uint32_t obj_num) { return m_driver_copies[obj_num]; }

    // Whether `obj`, reached from `container`, is left out of the copy.
    virtual bool IsExcluded(const Obj* container, const Obj* obj) const = 0;

    // The copy made for an indirect object; none for a direct object or one not (yet) copied.
    Indirect* FindIndirect(const Obj* obj) const;

private:
    DocImpl* m_target;
    CopyMap m_copies;
    CopyMap m_driver_copies;
};

// Objects compared by identity.
using ObjSet = std::set<const Obj*>;

// Leaves out the objects of a set, wherever they are reached.
class ImportObjClonerSet : public ImportObjClonerBase {
public:
    ImportObjClonerSet(DocImpl* target, ObjSet excluded)
        : ImportObjClonerBase(target), m_excluded(std::move(excluded)) {}

    bool IsExcluded(const Obj* container, const Obj* obj) const override;

private:
    ObjSet m_excluded;
};

// Leaves out objects reached from particular containers, and the objects of a set wherever
// they are reached.
class ImportObjClonerMap : public ImportObjClonerBase {
public:
    using ExcludedPairs = std::map<const Obj*, ObjSet>;

    ImportObjClonerMap(DocImpl* target, ExcludedPairs excluded_pairs, ObjSet excluded)
        : ImportObjClonerBase(target),
          m_excluded_pairs(std::move(excluded_pairs)),
          m_excluded(std::move(excluded)) {}

    bool IsExcluded(const Obj* container, const Obj* obj) const override;

private:
    ExcludedPairs m_excluded_pairs;
    ObjSet m_excluded;
};

// Pairs of objects keyed by the identity of the first.
using ObjPairMap = std::map<Obj*, Obj*>;

// Inserts FindIndirect(A) -> FindIndirect(B) into `target` for every A -> B of `source`, in
// key order; a key already in `target` (none included) keeps its entry.
void RemapObjPairs(const ObjPairMap& source, const ImportObjClonerBase& cloner, ObjPairMap& target);

}  // namespace SDF
}  // namespace qel
