/*
 * Walks a tree of direct objects through visitor dispatch and stamps the same owner on them,
 * stopping at references, which also keeps cyclic documents from looping the walk.
 */
#include "SDF/AssocIndirectVst.h"

#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Stream.h"

namespace qel {
namespace SDF {

void AssocIndirectVst::Visit(Obj& obj) {
    obj.SetOwner(&m_owner);
}

void AssocIndirectVst::VisitStream(Stream& obj) {
    obj.SetOwner(&m_owner);
    Dict& dict = obj.GetStreamDict();
    // The dictionary is not dispatched itself, so its owner is set by hand.
    dict.SetOwner(&m_owner);
    for (DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
        pos.Key()->Accept(*this);
        pos.Value()->Accept(*this);
    }
}

void AssocIndirectVst::VisitIndirect(Indirect&) {}

void AssocIndirectVst::VisitContainer(Obj& obj) {
    obj.SetOwner(&m_owner);
}

}  // namespace SDF
}  // namespace qel
