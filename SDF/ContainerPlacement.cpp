/*
 * Prepares a value before a container stores it: references are checked, direct values are given
 * an owner.
 */
#include "SDF/ContainerPlacement.h"

#include "Common/Exception.h"
#include "SDF/AssocIndirectVst.h"

namespace qel {
namespace SDF {

void PlaceIntoContainer(Obj& container, Obj& value, const char* different_documents,
                        const char* function, const char* file) {
    if (value.IsIndirect()) {
        const SDFDoc* doc = container.GetDoc();
        if (doc != nullptr && doc != value.GetDoc()) {
            throw Common::FormatException("this_doc == obj->GetDoc()", 14, file, function, "%s",
                                          different_documents);
        }
        return;
    }
    // Without an owner nothing is handed down yet; that happens when the container itself is
    // placed, as the visitor then reaches its children too.
    Indirect* owner = container.GetIndirectObj();
    if (owner != nullptr) {
        AssocIndirectVst binder(*owner);
        value.Accept(binder);
    }
}

}  // namespace SDF
}  // namespace qel
