/*
 * Tells whether a signature field, or any field in a document's form, carries a cryptographic
 * signature. The document check walks the field tree, wraps each signature field in a handle on
 * its dictionary, and stops at the first whose value has a Contents entry. Only the presence of
 * that entry is tested; the signature is not verified.
 */
#include "PDF/DigitalSignatureField.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/FieldTreeIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/DigitalSignatureField";

}  // namespace

bool IsSignatureField(const Field& field) {
    return field.IsValid() && field.GetType() == Field::e_signature;
}

DigitalSignatureField::DigitalSignatureField(const Field& field) {
    if (!IsSignatureField(field)) {
        throw Common::FormatException(
            "in_field.IsValid() && in_field.GetType() == Field::e_signature", 45, kFile,
            "DigitalSignatureField",
            "Field argument to DigitalSignatureField constructor is not valid or not a Signature "
            "field");
    }
    // The handle keeps the dictionary of the actual field, which may differ from the field passed
    // in, as a plain pointer that it does not own.
    mp_field_dict_obj = field.GetActualField().GetSDFObj();
    if (mp_field_dict_obj == nullptr || !mp_field_dict_obj->IsDict()) {
        throw Common::FormatException("mp_field_dict_obj && mp_field_dict_obj->IsDict()", 49, kFile,
                                      "DigitalSignatureField", "Field dictionary is invalid");
    }
}

bool DigitalSignatureField::HasCryptographicSignature() const {
    if (mp_field_dict_obj == nullptr) {
        throw Common::FormatException("mp_field_dict_obj", 97, kFile, "HasCryptographicSignature",
                                      "Digital signature field is invalid");
    }
    const SDF::Obj* value = mp_field_dict_obj->FindObj(SDF::Name("V"));
    return SDF::ObjIsDict(value) && value->FindObj(SDF::Name("Contents")) != nullptr;
}

}  // namespace PDF

bool IMPL_QEL_PDFDocHasCryptographicSignatures(SDF::SDFDoc& doc) {
    for (PDF::FieldTreeIterator fields = PDF::FieldTreeIterator::Begin(doc); !fields.IsEnd();
         fields.Next()) {
        // The try block sits inside the loop so that a field that raises costs one warning and the
        // walk goes on to the next.
        try {
            // The type test comes first because the constructor raises for other kinds of field,
            // which would turn every text field into a warning.
            if (PDF::IsSignatureField(fields.Current()) &&
                PDF::DigitalSignatureField(fields.Current()).HasCryptographicSignature()) {
                return true;
            }
        } catch (const Common::Exception& e) {
            Common::ReportWarning("false", 1392, "PDF/PDFDoc",
                                  "IMPL_QEL_PDFDocHasCryptographicSignatures",
                                  e.GetFullText().c_str());
        }
    }
    return false;
}

}  // namespace qel
