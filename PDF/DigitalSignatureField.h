// A signature field of the interactive form, and whether it or any field of a document holds
// a cryptographic signature.
#pragma once

#include <cstddef>
#include <vector>

#include "PDF/FieldStandIn.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class DigitalSignatureField {
public:
    // Raises "Field argument to DigitalSignatureField constructor is not valid or not a
    // Signature field" for anything but a valid signature field, and "Field dictionary is
    // invalid" when the field owning the name is not a dictionary.
    explicit DigitalSignatureField(const Field& field);

    SDF::Obj* GetSDFObj() const { return mp_field_dict_obj; }
    // Whether the field's own "V" (not inherited) is a dictionary with "Contents".
    bool HasCryptographicSignature() const;

private:
    SDF::Obj* mp_field_dict_obj;
};

// The signature fields of a document's form, in the depth-first order of its field tree.
class DigitalSignatureFieldIterator {
public:
    explicit DigitalSignatureFieldIterator(std::vector<SDF::Obj*> fields)
        : m_fields(std::move(fields)) {}

    bool HasNext() const { return m_index < m_fields.size(); }
    DigitalSignatureField Current() const {
        return DigitalSignatureField(Field(m_fields[m_index]));
    }
    void Next() { ++m_index; }

private:
    std::vector<SDF::Obj*> m_fields;
    std::size_t m_index = 0;
};

// Positioned on the first signature field (at the end without any).
DigitalSignatureFieldIterator GetDigitalSignatureFieldIterator(SDF::SDFDoc& doc);

}  // namespace PDF

// Whether any signature field of the document holds a signature; a field that fails to answer
// is reported and passed over.
bool IMPL_QEL_PDFDocHasCryptographicSignatures(SDF::SDFDoc& doc);

}  // namespace qel
