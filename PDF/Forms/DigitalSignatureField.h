// A signature field of the interactive form, and whether it or any field of a document holds
// a cryptographic signature.
#pragma once

#include "PDF/Forms/Field.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// A valid field (present, with an inheritable "FT") of the signature type.
bool IsSignatureField(const Field& field);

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

// The actual field of the form, the first in field-tree order, whose value (/V, inherited) is
// the signature dictionary `signature`; none when no field has it.
SDF::Obj* FindSignatureFieldOf(SDF::SDFDoc& doc, SDF::Obj& signature);

// Applies a signature field's lock dictionary to the form: "Action" All makes every field
// read-only, Include the fields whose fully qualified names "Fields" lists, Exclude every other
// field. Other actions, an "Action" that is not a name, or Include and Exclude without a
// "Fields" array change nothing.
void ApplySignatureFieldLock(SDF::SDFDoc& doc, SDF::Obj& lock);

}  // namespace PDF

// Whether any signature field of the document holds a signature; a field that fails to answer
// is reported and passed over.
bool IMPL_QEL_PDFDocHasCryptographicSignatures(SDF::SDFDoc& doc);

}  // namespace qel
