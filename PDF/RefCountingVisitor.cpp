/*
 * Counts references by walking containers and then a first-in, first-out queue of indirect
 * objects, with the seeded counts checked before anything is queued.
 */
#include "PDF/RefCountingVisitor.h"

#include "SDF/Indirect.h"

namespace qel {
namespace PDF {

void RefCountingVisitor::VisitIndirect(SDF::Indirect& obj) {
    const auto counted = m_counts.find(&obj);
    if (counted != m_counts.end()) {
        ++counted->second;
        return;
    }
    // The insert succeeds only the first time, so cyclic references cannot queue an object twice
    // and the walk ends.
    if (m_visited.insert(&obj).second) {
        m_work.push_back(&obj);
    }
}

void RefCountingVisitor::Walk(SDF::Obj& start) {
    start.Accept(*this);
    while (!m_work.empty()) {
        SDF::Indirect* const entry = m_work.front();
        m_work.pop_front();
        if (!entry->IsFree()) {
            entry->GetRefObj()->Accept(*this);
        }
    }
}

}  // namespace PDF
}  // namespace qel
