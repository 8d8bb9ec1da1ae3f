// Binds a tree of direct objects to the indirect object that holds it: every direct object,
// keys included, names that indirect object as its owner. References keep their identity and
// their targets are not entered.
#pragma once

#include "SDF/ContainerVisitor.h"

namespace qel {
namespace SDF {

class AssocIndirectVst : public ContainerVisitor {
public:
    explicit AssocIndirectVst(Indirect& owner) : m_owner(owner) {}

    // Sets the owner (every scalar kind comes here).
    void Visit(Obj& obj) override;
    // Sets the owner of the stream and of its dictionary, then visits the dictionary's keys
    // and values.
    void VisitStream(Stream& obj) override;
    // Does nothing.
    void VisitIndirect(Indirect& obj) override;
    // Sets the owner of the array or dictionary before its children.
    void VisitContainer(Obj& obj) override;

private:
    Indirect& m_owner;
};

}  // namespace SDF
}  // namespace qel
