// Test support for the form and page-tree tests: nodes made as indirect dictionaries of a new
// document, linked through "Kids" and "Parent", texts in UTF-8, and a recorder of warnings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "PDF/PDFDoc.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace testing {

inline UString U(const std::string& utf8) {
    return StdStringToUString(utf8);
}

inline std::string TextOf(const SDF::Obj* obj) {
    return obj != nullptr ? obj->GetAsPDFText() : std::string("<none>");
}

// A new indirect dictionary; with a name, its "T".
inline SDF::Obj* Node(PDFDoc& doc, const char* name = nullptr) {
    SDF::Obj* node = doc.CreateIndirectDict();
    if (name != nullptr) {
        node->PutText("T", U(name));
    }
    return node;
}

// Appends `kid` to the "Kids" of `parent` (made when missing) and makes `parent` its "Parent".
inline SDF::Obj* AddKid(SDF::Obj* parent, SDF::Obj* kid) {
    SDF::Obj* kids = parent->FindObj(SDF::Name("Kids"));
    if (kids == nullptr) {
        kids = parent->PutArray("Kids");
    }
    kids->PushBack(kid);
    kid->Put(SDF::Name("Parent"), parent);
    return kid;
}

// The form's "Fields" array, with "AcroForm" made when missing.
inline SDF::Obj* Fields(PDFDoc& doc) {
    SDF::Obj* form = PDFDoc::GetAcroForm(doc);
    if (form == nullptr) {
        form = doc.CreateIndirectDict();
        doc.GetSDFDoc().GetRoot()->Put(SDF::Name("AcroForm"), form);
    }
    SDF::Obj* fields = form->FindObj(SDF::Name("Fields"));
    return fields != nullptr ? fields : form->PutArray("Fields");
}

inline SDF::Obj* Entry(const SDF::Obj* node, const char* key) {
    return node->FindObj(SDF::Name(key));
}

inline bool Has(const SDF::Obj* node, const char* key) {
    return Entry(node, key) != nullptr;
}

inline std::int32_t IntOf(const SDF::Obj* node, const char* key) {
    const SDF::Obj* value = Entry(node, key);
    return value != nullptr ? static_cast<std::int32_t>(value->GetNumber()) : -999;
}

using TestSupport::WarningRecorder;

}  // namespace testing
}  // namespace PDF
}  // namespace qel
