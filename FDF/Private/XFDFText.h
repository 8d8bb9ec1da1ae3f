// Small helpers the XFDF reader's files share: attribute lookups in Expat's attribute list,
// entries found or made, and the start of rebuilt rich text.
#pragma once

#include <cstring>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace FDF {

// The start of the body of rich text the reader rebuilds; its start tag is closed by the
// reader. The difference count recognises rich text of the reader by it.
constexpr const char* kRichTextBodyPrefix =
    "<?xml version=\"1.0\"?><body xmlns=\"http://www.w3.org/1999/xhtml\" "
    "xmlns:xfa=\"http://www.xfa.org/schema/xfa-data/1.0/\" xfa:APIVersion=\"Acrobat:10.1.3\" "
    "xfa:spec=\"2.0.2\"";

// The value of the first attribute (Expat's list: name, value, ..., a null name), or none when
// the element has no attribute.
inline const char* FirstAttributeValue(const char** attributes) {
    return attributes != nullptr && attributes[0] != nullptr ? attributes[1] : nullptr;
}

// The value of the first attribute named `name`, or none.
inline const char* FindAttribute(const char** attributes, const char* name) {
    for (const char** a = attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (std::strcmp(a[0], name) == 0) {
            return a[1];
        }
    }
    return nullptr;
}

// The entry under `key`, or a new direct dictionary (array) put there when it is missing.
inline SDF::Obj* FindOrPutDict(SDF::Obj& dict, const char* key) {
    SDF::Obj* found = dict.FindObj(SDF::Name(key));
    return found != nullptr ? found : static_cast<SDF::Obj*>(dict.PutDict(key));
}

inline SDF::Obj* FindOrPutArray(SDF::Obj& dict, const char* key) {
    SDF::Obj* found = dict.FindObj(SDF::Name(key));
    return found != nullptr ? found : static_cast<SDF::Obj*>(dict.PutArray(key));
}

// Whether the dictionary's entry under `key` is the name `value`.
inline bool HasName(const SDF::Obj& dict, const char* key, const char* value) {
    const SDF::Obj* found = dict.FindObj(SDF::Name(key));
    return found != nullptr && found->IsName() && std::strcmp(found->GetName(), value) == 0;
}

}  // namespace FDF
}  // namespace qel
