/*
 * Creates, visits and copies null objects; a null made here has the shared flag clear.
 */
#include "SDF/Null.h"

#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

std::unique_ptr<Null> Null::Create() {
    return std::make_unique<Null>();
}

void Null::Accept(ObjVisitor& visitor) {
    visitor.VisitNull(*this);
}

Obj* Null::Clone() const {
    return new Null();
}

}  // namespace SDF
}  // namespace qel
