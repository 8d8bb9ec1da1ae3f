// Copying objects from one document into another. A cloner holds the state of one import: the
// table from source object numbers to the new indirect objects of the target, its inverse, and
// the list of new objects whose values still have to be copied. Indirect objects are copied
// once however often they are reached, so shared objects stay shared and cycles stay cycles;
// a skip test decides which reached objects are not copied at all. Values are copied from the
// pending list, never by recursion through references, so long reference chains need no stack.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;
class Obj;

// Objects compared by identity.
using ObjSet = std::set<const Obj*>;
// Per container (by identity): the objects not copied when reached from it.
using ObjSkipMap = std::unordered_map<const Obj*, ObjSet>;

// The objects left out of the copy when reached from one container: those of up to three sets.
struct ObjSkipSets {
    const ObjSet* sets[3] = {};
    bool Contains(const Obj* obj) const;
};

class ImportObjClonerBase {
public:
    explicit ImportObjClonerBase(DocImpl* target) : m_target(target) {}
    virtual ~ImportObjClonerBase() = default;
    ImportObjClonerBase(const ImportObjClonerBase&) = delete;
    ImportObjClonerBase& operator=(const ImportObjClonerBase&) = delete;

    // The document that receives the copies.
    DocImpl* GetTarget() const { return m_target; }

    // What is left out of the copy when reached from the direct container `parent` (none for a
    // top-level object of an import). Asked once per container, not once per child.
    virtual ObjSkipSets SkipSetsOf(const Obj* parent) const = 0;
    // Whether `obj` is left out of the copy when reached from the direct container `parent`
    // (none for a top-level object): whether one of the sets `SkipSetsOf(parent)` gives holds it.
    bool IsSkipped(const Obj* parent, const Obj* obj) const;

    // The copy of `obj` for the target, or none when it is skipped. An indirect object gives
    // its new indirect object (made on first sight and put on the pending list); a direct
    // object gives a new direct object that the caller places. A skipped indirect object of
    // the target itself comes back unchanged (a reference to itself).
    Obj* Import(const Obj* parent, Obj* obj);
    // Copies the values of the pending new objects, last made first, until none is left.
    void DrainPending();
    // After a failed copy: empties the pending list, resetting the offset fields it ran
    // through; those objects keep no value.
    void AbandonPending();

    // The new indirect object made for the indirect source object `src`; none when `src` is
    // direct or was not imported.
    Indirect* GetImportedObj(const Obj* src) const;

    // While set, DrainPending gives back the value of each object of `source` whose copy it
    // completed (Indirect::Unload), unless `kept` marks its number: source objects read only to
    // be copied then take no memory beside their copies, and a later use reads them again. The
    // caller keeps what it holds pointers into in `kept` (the objects loaded before the copy,
    // SDFDoc::LoadedObjects) and sets none before it follows source objects itself. A source
    // that is not read from a file gives nothing back. Both stay the caller's.
    void SetSourceRelease(DocImpl* source, const std::vector<bool>* kept);

private:
    Obj* ImportIndirect(Indirect& src);
    Obj* ImportStreamValue(Obj& stream, std::int32_t depth);
    Obj* ImportDirect(Obj* obj, std::int32_t depth);
    Obj* ImportChild(const ObjSkipSets& skips, Obj* obj, std::int32_t depth);
    void Record(Indirect& src, Indirect* copy);
    void PushPending(Indirect& copy);
    // Gives the copied source object's value back when SetSourceRelease asks for it.
    void ReleaseSource(Indirect& src) const;

    // Object number (in the target) of the newest pending object; 0: none. The list runs
    // through the offset fields of the pending objects.
    std::uint32_t m_pending_head = 0;
    DocImpl* m_target;
    // Indexed by object number (none where nothing is recorded): the copy of each source
    // object, and the source of each copy. Object numbers are bounded by the cross-reference
    // tables of their documents, which are as dense.
    std::vector<Indirect*> m_copied;
    std::vector<Indirect*> m_origin;
    DocImpl* mp_release_source = nullptr;
    const std::vector<bool>* mp_release_kept = nullptr;
};

// Skips the objects of a caller-owned set (none: nothing), wherever they are reached.
class ImportObjClonerSet : public ImportObjClonerBase {
public:
    explicit ImportObjClonerSet(DocImpl* target, const ObjSet* skip_set = nullptr)
        : ImportObjClonerBase(target), mp_skip_set(skip_set) {}

    ObjSkipSets SkipSetsOf(const Obj* parent) const override;

private:
    const ObjSet* mp_skip_set;
};

// Skips objects reached from particular containers, and the objects of a global set wherever
// they are reached. Both containers belong to the caller and may be pointed at and away
// between imports. A container is matched by itself and, when it is the value of an indirect
// object, by that indirect object too.
class ImportObjClonerMap : public ImportObjClonerBase {
public:
    explicit ImportObjClonerMap(DocImpl* target) : ImportObjClonerBase(target) {}

    void SetSkipMap(const ObjSkipMap* skip_map) { mp_skip_map = skip_map; }
    void SetSkipSet(const ObjSet* skip_set) { mp_skip_set = skip_set; }

    ObjSkipSets SkipSetsOf(const Obj* parent) const override;

private:
    const ObjSkipMap* mp_skip_map = nullptr;
    const ObjSet* mp_skip_set = nullptr;
};

// Pairs of objects keyed by the identity of the first.
using ObjPairMap = std::map<Obj*, Obj*>;

// Inserts GetImportedObj(A) -> GetImportedObj(B) into `target` for every A -> B of `source`,
// in key order; a key already in `target` (none included) keeps its entry.
void RemapObjPairs(const ObjPairMap& source, const ImportObjClonerBase& cloner, ObjPairMap& target);

}  // namespace SDF
}  // namespace qel
