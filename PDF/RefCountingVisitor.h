// Counts the references to chosen indirect objects within an object graph. The caller seeds the
// count map with the objects to count; a walk adds 1 for each reference to a seeded object and
// never enters it, and enters every other indirect object once.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <set>

#include "SDF/ContainerVisitor.h"

namespace qel {
namespace SDF {
class Indirect;
class Obj;
}  // namespace SDF

namespace PDF {

class RefCountingVisitor : public SDF::ContainerVisitor {
public:
    using Counts = std::map<SDF::Indirect*, std::int32_t>;

    explicit RefCountingVisitor(Counts& counts) : m_counts(counts) {}

    // Walks `start` and everything it reaches. Indirect objects are entered from a work list,
    // so the depth of the walk is bounded by the nesting of direct containers only.
    void Walk(SDF::Obj& start);
    // Counts a seeded object; queues any other object not met before.
    void VisitIndirect(SDF::Indirect& obj) override;
    // Records `obj` as already entered, so that a walk reaching it does not enter it.
    void MarkVisited(SDF::Indirect& obj) { m_visited.insert(&obj); }

private:
    Counts& m_counts;
    std::set<SDF::Indirect*> m_visited;
    std::deque<SDF::Indirect*> m_work;
};

}  // namespace PDF
}  // namespace qel
