// Collects the indirect objects that an object depends on: every indirect object reachable
// from it through containers and references, each entered once. A listener hears of each
// indirect object met and may name objects the walk must not enter.
#pragma once

#include <cstdint>
#include <set>

#include "SDF/ContainerVisitor.h"

namespace qel {
namespace SDF {

// The party that asked for a dependency walk.
class iDependencyListener {
public:
    virtual ~iDependencyListener() = default;
    // Called for every indirect object the walk meets, before it is entered; objects put into
    // `stop_set` are neither entered nor counted.
    virtual void OnDependency(Indirect& obj, std::set<Obj*>& stop_set) = 0;
};

class DependencyVisitor : public ContainerVisitor {
public:
    // The deepest nesting of containers and references the walk enters; a deeper graph (only a
    // damaged or hostile file has one) raises "Exceeds maximum nesting level".
    static constexpr std::uint32_t kMaxNesting = 1000;

    // Found indirect objects go into `result` (which the caller owns).
    DependencyVisitor(std::set<Indirect*>& result, iDependencyListener& listener)
        : m_result(result), m_listener(listener) {}

    void VisitArray(Array& obj) override;
    void VisitDict(Dict& obj) override;
    void VisitStream(Stream& obj) override;
    // Adds the indirect object to the result and walks its value; the first indirect object is
    // always entered, later ones only when they are neither found already nor stopped.
    void VisitIndirect(Indirect& obj) override;

private:
    std::set<Indirect*>& m_result;
    std::set<Obj*> m_stop_set;
    bool m_entered_first = false;
    iDependencyListener& m_listener;
    std::uint32_t m_depth = 0;
};

}  // namespace SDF
}  // namespace qel
