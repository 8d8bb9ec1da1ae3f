/*
 * Visits, copies and changes numbers, and gives back a kept token text.
 */
#include "SDF/Number.h"

#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

void Number::Accept(ObjVisitor& visitor) {
    visitor.VisitNumber(*this);
}

Obj* Number::Clone() const {
    // OriginalStringNumber does not override this, so its clone loses the token text.
    return new Number(m_value);
}

void Number::SetNumber(double value) {
    if (value == m_value) {
        return;
    }
    m_value = value;
    // Null names this number as the changed object.
    SetDirty(true, nullptr);
}

OriginalStringNumber::OriginalStringNumber(double value, StringRef token)
    : Number(value), m_token(token) {}

StringRef OriginalStringNumber::GetOriginalText() const {
    return StringRef(m_token.GetData(), m_token.GetCount());
}

}  // namespace SDF
}  // namespace qel
