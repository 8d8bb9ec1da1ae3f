// Object-stream compression of a full save: most non-stream objects reached from the catalog
// and the pages are packed, at most 100 at a time, into new compressed object streams.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

#include "SDF/ContainerVisitor.h"

namespace qel {
namespace SDF {

class DocImpl;
class Indirect;
class Obj;
class TransientStreams;

// Collects the objects it reaches into groups for object streams. Pages, signature widgets and
// objects already reached are marked and left alone; streams and objects of a generation above 0
// are walked but never grouped; a stream the save loaded for the walk is given back once walked.
class ObjStreamVisitor : public ContainerVisitor {
public:
    static constexpr std::size_t kGroupLimit = 100;

    ObjStreamVisitor(DocImpl& doc, std::set<std::uint32_t>& members,
                     const TransientStreams& transient);

    void VisitIndirect(Indirect& obj) override;
    // Walks the values of the queued objects until none is left.
    void Drain();
    // Starts a new group (an empty current group is kept).
    void StartGroup();
    std::vector<std::vector<Indirect*>>& Groups() { return m_groups; }

private:
    DocImpl& m_doc;
    std::set<std::uint32_t>& m_members;
    const TransientStreams& m_transient;
    std::deque<Indirect*> m_work;
    std::vector<std::vector<Indirect*>> m_groups;
};

// Fills object streams from the document; the numbers of every grouped object and of every new
// object stream join `members`. The streams that `transient` names as the save's own are given
// back once walked. Failures of the walk are reported, and the groups collected
// until then still become object streams.
void CompressObjects(DocImpl& doc, std::set<std::uint32_t>& members,
                     const TransientStreams& transient);

// A new object stream (/Type /ObjStm, Flate-encoded, numbered after the last entry with
// generation 0) of the first n objects of the group, whose entries become compressed entries
// pointing into it; none for n = 0.
Obj* MakeObjectStream(DocImpl& doc, const std::vector<Indirect*>& group, std::size_t n);

}  // namespace SDF
}  // namespace qel
