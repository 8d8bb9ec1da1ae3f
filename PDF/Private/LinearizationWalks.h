// The walks of the object graph that hand out the object numbers of a linearized file: each
// keeps a work list of the indirect objects it reached and visits their values in turn, and
// numbers (or groups for object streams) what it reaches in the order it reaches it.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "SDF/ContainerVisitor.h"
#include "SDF/LinearPlacement.h"

namespace qel {
namespace SDF {

class Indirect;
class SDFDoc;

namespace lindetail {

// States of an object number during one walk.
enum WalkState : std::uint8_t {
    e_unseen = 0,
    e_seen = 1,
    e_shared = 2,
    e_page_node = 3,
};

// What the walks of one run share: the document, the next number to hand out and one state byte
// per object number (moved with the objects as they are renumbered).
struct WalkContext {
    explicit WalkContext(SDFDoc& doc);
    // Sets every state but e_page_node back to e_unseen. Only the states reached through State()
    // and PlaceOrDefer() since the last reset can differ, so only those are looked at.
    void ResetStates();
    std::uint8_t& State(std::uint32_t obj_num);
    // PlaceOrDefer at this context's counter, with the states moved along.
    bool PlaceOrDefer(Obj& obj, DeferredList* groups);
    // The entry of the table that `obj` is, or none for a reference outside the table.
    bool IsTableEntry(const Indirect& obj) const;
    // A free entry becomes an in-use null, marked modified, so that references to it stay valid.
    void MakeNull(Indirect& obj);

    SDFDoc& doc;
    std::uint32_t counter = 1;
    SectionTags states;
    std::vector<std::uint32_t> touched;  // the numbers whose state may have changed since a reset
};

// Whether a dictionary value stands for no entry: none, null, or a reference to an object whose
// value is null (a missing or unreadable object). Readers treat such an entry as absent, and so
// does a checker of linearized files when it works out which page uses an object; an array's
// null elements do count.
bool IsAbsentValue(Obj* value);
// The value of `key` in the dictionary, or none when it stands for no entry.
Obj* FindPresentValue(Obj& dict, const char* key);

// A container visitor that passes over the dictionary values that stand for no entry: the walks
// that give objects to pages do not reach an object through them. (An object reached only so
// keeps a place of its own with the objects no page uses.)
class PresentEntriesVisitor : public ContainerVisitor {
public:
    void VisitDict(Dict& obj) override;
    void VisitStream(Stream& obj) override;

private:
    void VisitPresentEntries(Dict& dict);
};

// Numbers every object it reaches that has no place yet (or defers it to `groups`). Page-tree
// nodes and pages are never entered; marked objects are neither numbered nor entered.
class ObjLinVisitor : public PresentEntriesVisitor {
public:
    ObjLinVisitor(WalkContext& context, DeferredList* groups);

    void VisitIndirect(Indirect& obj) override;
    // Visits `value` (an indirect object is reached like any reference), then the values of
    // everything reached, until the work list is empty.
    void Walk(Obj* value);

protected:
    // Whether the walk passes over the object without touching it.
    virtual bool HoldsBack(Indirect& obj);

    WalkContext& m_context;
    DeferredList* m_groups;
    std::deque<Indirect*> m_work;
};

// Walks a page's resources without their images and font programs: it passes over these heavy
// streams and lists them in `held_back`, so that they (and what they reach) are numbered after
// the page's content by walking the list itself. The list, not a second walk of the resources,
// reaches them: in stream mode a resource dictionary that went into an object-stream group is
// marked and no later walk enters it.
class ResourceLinVisitor : public ObjLinVisitor {
public:
    ResourceLinVisitor(WalkContext& context, DeferredList* groups,
                       std::vector<Indirect*>& held_back);

protected:
    bool HoldsBack(Indirect& obj) override;

private:
    std::vector<Indirect*>& m_held_back;
};

// The last walk, from the trailer: everything still reachable gets a number (or a group) unless
// it is already in one of the object-stream groups.
class RemainingObjLinearizer : public ContainerVisitor {
public:
    RemainingObjLinearizer(WalkContext& context, DeferredList* groups,
                           const std::set<Obj*>& grouped);

    void VisitIndirect(Indirect& obj) override;
    void Walk(Obj* value);

private:
    WalkContext& m_context;
    DeferredList* m_groups;
    const std::set<Obj*>& m_grouped;
    std::deque<Indirect*> m_work;
};

// Numbers the object at the cursor or defers it to `groups` (PlaceOrDefer), except that with a
// group list an object that may go into an object stream is grouped even when it already sits
// at the cursor: a walk's groups then hold all of its non-stream objects. True when the object
// took a number.
bool NumberOrGroup(WalkContext& context, Indirect& obj, DeferredList* groups);

// Whether the object is a dictionary of /Type /Page or /Pages.
bool IsPageTreeNode(Obj& obj);

// Visits `value` (none: nothing), then the value of each indirect object the visits put on
// `work`, first queued first, until the queue is empty: the breadth-first order of the walks.
void WalkQueued(ContainerVisitor& visitor, Obj* value, std::deque<Indirect*>& work);

}  // namespace lindetail
}  // namespace SDF
}  // namespace qel
