/*
 * Tells whether signature fields hold a signature, finds the field that a signature belongs to,
 * and makes fields read-only as a lock dictionary asks. The three document-wide functions walk the
 * field tree and go from each entry to the field that owns it, because an entry may be a nameless
 * widget. The class checks its field once, on construction, and afterwards works on the owner's
 * dictionary alone.
 */
#include "PDF/Forms/DigitalSignatureField.h"

#include <cstdint>
#include <set>
#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "PDF/Forms/FieldTreeIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/DigitalSignatureField";

}  // namespace

bool IsSignatureField(const Field& field) {
    // The order matters: GetType raises for a field without "FT", which IsValid rules out first.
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
    mp_field_dict_obj = field.GetActualField().GetSDFObj();
    // A nameless widget with its own "FT" but no parent dictionary passes the first check, yet has
    // no actual field, so the pointer is null here.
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

SDF::Obj* FindSignatureFieldOf(SDF::SDFDoc& doc, SDF::Obj& signature) {
    // Signatures are matched by indirect object, not by content. If this is null, no field can
    // match.
    const SDF::Indirect* const target = signature.GetIndirectObj();
    for (FieldTreeIterator fields = FieldTreeIterator::Begin(doc); !fields.IsEnd(); fields.Next()) {
        // A local copy is needed, because FindInheritableAttribute moves the pointer to the node
        // that holds the value.
        SDF::Obj* node = fields.Current().GetSDFObj();
        const SDF::Obj* const value = FindInheritableAttribute(node, "V");
        if (value != nullptr && target != nullptr && value->GetIndirectObj() == target) {
            return fields.Current().GetActualField().GetSDFObj();
        }
    }
    return nullptr;
}

void ApplySignatureFieldLock(SDF::SDFDoc& doc, SDF::Obj& lock) {
    const SDF::Obj* const action = lock.FindObj(SDF::Name("Action"));
    if (!SDF::ObjIsName(action)) {
        return;
    }
    const std::string name = action->GetName();
    const bool all = name == "All";
    const bool include = name == "Include";
    if (!all && !include && name != "Exclude") {
        return;
    }
    std::set<std::string> names;
    if (!all) {
        const SDF::Obj* const list = lock.FindObj(SDF::Name("Fields"));
        if (!SDF::ObjIsArray(list)) {
            return;
        }
        for (std::uint32_t i = 0; i < list->Size(); ++i) {
            const SDF::Obj* const element = list->GetAt(i);
            if (SDF::ObjIsString(element)) {
                UString text;
                element->GetAsPDFText(text);
                // Both sides are compared as UTF-8, so the string encoding used in the file does
                // not matter.
                names.insert(text.ConvertToUtf8());
            }
        }
    }
    for (FieldTreeIterator fields = FieldTreeIterator::Begin(doc); !fields.IsEnd(); fields.Next()) {
        Field field = fields.Current().GetActualField();
        if (field.IsEmpty()) {
            continue;
        }
        const bool listed = !all && names.count(field.GetFullyQualifiedName().ConvertToUtf8()) != 0;
        // With Include, listed must be true to match; with Exclude, include is false, so the
        // unlisted fields match.
        if (all || listed == include) {
            field.SetFlag(Field::e_read_only, true);
        }
    }
}

}  // namespace PDF

bool IMPL_QEL_PDFDocHasCryptographicSignatures(SDF::SDFDoc& doc) {
    for (PDF::FieldTreeIterator fields = PDF::FieldTreeIterator::Begin(doc); !fields.IsEnd();
         fields.Next()) {
        // The try block sits inside the loop so that one damaged field does not hide a signature
        // in a later one.
        try {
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
