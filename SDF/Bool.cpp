/*
 * Holds one boolean value, hands itself to visitors and clones by value.
 */
#include "SDF/Bool.h"

#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

void Bool::Accept(ObjVisitor& visitor) {
    visitor.VisitBool(*this);
}

Obj* Bool::Clone() const {
    return new Bool(m_value);
}

void Bool::SetBool(bool value) {
    if (value == m_value) {
        return;
    }
    // If the owner refuses the mark by throwing, the old value stays.
    SetDirty(true, nullptr);
    m_value = value;
}

}  // namespace SDF
}  // namespace qel
