// The signature fields of a form: the field-tree walk advanced to each terminal node that is a
// signature field, with the signature-field handle of the current one.
#pragma once

#include <optional>

#include "PDF/Forms/DigitalSignatureField.h"
#include "PDF/Forms/FieldTreeIterator.h"

namespace qel {
namespace PDF {

class SignatureFieldIterator {
public:
    // On the first signature field at or after the position of `fields`.
    static SignatureFieldIterator Begin(const FieldTreeIterator& fields);
    // On the next signature field, or at the end.
    void Next();

    bool IsEnd() const { return m_fields.IsEnd(); }
    const FieldTreeIterator& GetFieldIterator() const { return m_fields; }
    // The current signature field; none at the end.
    const std::optional<DigitalSignatureField>& Current() const { return m_signature; }

private:
    explicit SignatureFieldIterator(const FieldTreeIterator& fields) : m_fields(fields) {}
    // Advances past nodes that are not signature fields and makes the handle of the node found.
    void Settle();

    FieldTreeIterator m_fields;
    std::optional<DigitalSignatureField> m_signature;
};

// The signature fields of the document's form from the first, in the depth-first order of its
// field tree; at the end at once when the document has no form or no signature field.
SignatureFieldIterator GetDigitalSignatureFieldIterator(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel
