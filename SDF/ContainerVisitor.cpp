/*
 * Walks an object tree depth first, each child's Accept leading back into the Visit methods here.
 */
#include "SDF/ContainerVisitor.h"

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

void ContainerVisitor::VisitArray(Array& obj) {
    VisitContainer(obj);
    for (std::uint32_t i = 0; i < obj.Size(); ++i) {
        Obj* element = obj.GetAt(i);
        if (element != nullptr) {
            element->Accept(*this);
        }
    }
}

void ContainerVisitor::VisitDict(Dict& obj) {
    VisitContainer(obj);
    VisitEntries(obj);
}

// The dictionary goes to VisitEntries and not to VisitDict, so the hook runs once, for the stream,
// and not again for its dictionary.
void ContainerVisitor::VisitStream(Stream& obj) {
    VisitContainer(obj);
    VisitEntries(obj.GetStreamDict());
}

void ContainerVisitor::VisitContainer(Obj&) {}

void ContainerVisitor::VisitEntries(Dict& dict) {
    for (DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
        pos.Key()->Accept(*this);
        if (pos.Value() != nullptr) {
            pos.Value()->Accept(*this);
        }
    }
}

}  // namespace SDF
}  // namespace qel
