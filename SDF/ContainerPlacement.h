// How objects go into containers: the checks and the owner hand-down shared by the array and
// dictionary operations, how a container drops a child, and a holder for values not yet
// placed.
#pragma once

#include <memory>

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

// Prepares `value` to be taken over by `container`. A reference must belong to the container's
// document when the container has one (else throws `different_documents` as `function` of
// `file`); a direct object, and every direct object inside it, takes the container's owner when
// that is set.
void PlaceIntoContainer(Obj& container, Obj& value, const char* different_documents,
                        const char* function, const char* file);

// How a container drops a child: a direct object goes by DeleteDirectObj, a reference (and
// none) is left alone.
inline void DisposeOfChild(Obj* obj) {
    if (obj != nullptr && !obj->IsIndirect()) {
        DeleteDirectObj(obj);
    }
}

// Holds a value that was made but not yet placed, and drops it as a container would.
struct UnplacedObjDeleter {
    void operator()(Obj* obj) const { DisposeOfChild(obj); }
};
using UnplacedObj = std::unique_ptr<Obj, UnplacedObjDeleter>;

}  // namespace SDF
}  // namespace qel
