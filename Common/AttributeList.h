// The attributes of an XML element as views of name and value, built from the array of C
// strings in which the XML parser hands them over.
#pragma once

#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {

// Views into the caller's strings, owned by nobody.
struct AttributeRef {
    StringRef name;
    StringRef value;
};

// Up to 16 attributes inline.
using AttributeList = FlexVector<AttributeRef, 16>;

// `attributes` holds name, value, name, value, ... and ends at a null name; a null value gives
// the empty view, a null array an empty list. The views are valid as long as the strings are.
AttributeList MakeAttributeList(const char* const* attributes);

}  // namespace qel
