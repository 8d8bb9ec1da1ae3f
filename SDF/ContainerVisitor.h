// A visitor that descends into containers: the children of arrays, dictionaries (keys and
// values) and stream dictionaries are visited after a hook on the container itself. What
// happens at a reference is left to the subclass (by default its target is entered).
#pragma once

#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

class Obj;

class ContainerVisitor : public ObjVisitor {
public:
    // The hook, then each element in order.
    void VisitArray(Array& obj) override;
    // The hook, then in key order each key and its value.
    void VisitDict(Dict& obj) override;
    // The hook with the stream, then the entries of its dictionary as for a dictionary.
    void VisitStream(Stream& obj) override;
    // Called before a container's children are visited; does nothing.
    virtual void VisitContainer(Obj& obj);

protected:
    // Visits each key and present value of a dictionary, in key order.
    void VisitEntries(Dict& dict);
};

}  // namespace SDF
}  // namespace qel
