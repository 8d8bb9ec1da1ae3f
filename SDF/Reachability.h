// Walks of the object graph along indirect references that mark what a document still uses,
// and the freeing of one object in the object table.
#pragma once

#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "SDF/ContainerVisitor.h"

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;
class TransientValues;

// Marks every indirect object it meets and queues it for its value to be walked. A reference to
// a free object (other than object 0) is reported and made an in-use null, so that a saved file
// has no dangling reference. A stream the save loaded for the walk is given back once walked.
class MarkReferencedVst : public ContainerVisitor {
public:
    explicit MarkReferencedVst(const TransientValues& transient) : m_transient(transient) {}

    void VisitIndirect(Indirect& obj) override;

    // Takes the queued objects in order, loads each value and walks it, until none is left.
    // An object that fails to load or walk with the library's own exception is skipped.
    void Drain();

private:
    const TransientValues& m_transient;
    std::deque<Indirect*> m_work;
};

// Collects every indirect object reachable from what accepts it, each once; free entries are left
// out. The walk keeps its own stack, so a long chain of references does not deepen the call
// stack; an object whose value cannot be read is collected without its children.
class ReachableObjects : public ContainerVisitor {
public:
    void VisitIndirect(Indirect& obj) override;

    const std::set<Indirect*>& Seen() const { return m_seen; }

private:
    std::set<Indirect*> m_seen;
    // The objects collected whose values are still to be walked.
    std::vector<Indirect*> m_pending;
    bool m_walking = false;
};

// Frees every indirect object reachable from what accepts it, each once and the objects a value
// refers to before the object that holds it, except the objects of the set it was given and what
// is reachable only through them. A freed object keeps its value until the document closes
// (RetireObject), so that a handle over it goes on reading it, and its changed-since-the-last-
// undo-increment mark is cleared; the modified mark stays, so that a save writes it free. Free
// entries, entry 0 and the shared null are left alone. The walk keeps its own stack, so a long
// chain of references does not deepen the call stack; a value that cannot be read is freed
// without its children.
class DeletingDirtCleaner : public ContainerVisitor {
public:
    explicit DeletingDirtCleaner(DocImpl& doc, std::set<Indirect*> kept = {})
        : m_doc(doc), m_seen(std::move(kept)) {}

    void VisitIndirect(Indirect& obj) override;

private:
    DocImpl& m_doc;
    // The objects visited or kept.
    std::set<Indirect*> m_seen;
    // The references met while one value is walked.
    std::vector<Indirect*> m_met;
    bool m_walking = false;
};

// Marks every object reachable from the trailer (entry 0); every other mark is cleared first.
// The streams that `transient` names as the save's own are given back once walked. What the
// save's object-stream walk walked is marked without being read again, and this walk goes on
// from what that walk met but did not walk, and from the trailer: the same objects are marked.
void MarkReferencedObjects(DocImpl& doc, const TransientValues& transient);

// Frees one object: its value is released, it is marked changed and its number is pushed on the
// head of the free list. The generation does not change.
void FreeObject(DocImpl& doc, Indirect& entry);

// Frees one object as FreeObject does, except that its loaded value is not deleted: the
// document keeps it until it closes, so that a handle over it (a font implementation of an
// object that a new one replaced) goes on reading it. References to the entry read as none.
void RetireObject(DocImpl& doc, Indirect& entry);

// Deletes the entry's loaded value (shared objects are left alone); the entry keeps no value
// afterwards.
void ReleaseEntryValue(DocImpl& doc, Indirect& entry);

// Gives a free entry the null value and makes it in use, marked changed and marked, so that the
// references to it stay valid and read as null.
void MakeInUseNull(DocImpl& doc, Indirect& entry);

}  // namespace SDF
}  // namespace qel
