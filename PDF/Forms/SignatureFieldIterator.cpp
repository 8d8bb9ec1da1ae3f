/*
 * Narrows a field walk to its signature fields. Begin and Next both finish in Settle, which keeps
 * position and handle in step: a signature field with its handle, or the end with none.
 */
#include "PDF/Forms/SignatureFieldIterator.h"

#include "SDF/Obj.h"

namespace qel {
namespace PDF {

SignatureFieldIterator SignatureFieldIterator::Begin(const FieldTreeIterator& fields) {
    SignatureFieldIterator it(fields);
    it.Settle();
    return it;
}

void SignatureFieldIterator::Next() {
    // Steps off the current field first; Settle alone would find it again.
    m_fields.Next();
    Settle();
}

void SignatureFieldIterator::Settle() {
    for (; !m_fields.IsEnd(); m_fields.Next()) {
        const Field& field = m_fields.Current();
        SDF::Obj* node = field.GetSDFObj();
        // Freed nodes are ruled out before their "FT" is looked up.
        if (!node->IsFree() && Field::FindInheritableFT(node) &&
            field.GetType() == Field::e_signature) {
            m_signature.emplace(field);
            return;
        }
    }
    m_signature.reset();
}

SignatureFieldIterator GetDigitalSignatureFieldIterator(SDF::SDFDoc& doc) {
    return SignatureFieldIterator::Begin(FieldTreeIterator::Begin(doc));
}

}  // namespace PDF
}  // namespace qel
