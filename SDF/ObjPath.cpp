// Reaching a nested value by a path of "/"-separated keys and indices.
#include <cstdint>
#include <cstring>
#include <limits>

#include "Common/StringRef.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace SDF {

namespace {

// The element of the array at the index written in `segment` (C integer syntax in automatic
// base), or none when the text is no integer or the index lies past the end. A negative index
// goes to GetAt, which rejects it.
Obj* ElementAt(const Obj& array, StringRef segment) {
    std::int32_t index = 0;
    if (!segment.ToLong(index)) {
        return nullptr;
    }
    // ToLong keeps only the low 32 bits of a larger number ("4294967297" would read 1). The text
    // read as a real number, which every integer text also is, tells such a number: above the
    // 32-bit range it lies past the end of any array, below it before the start.
    double magnitude = 0;
    if (segment.ToDouble(magnitude)) {
        if (magnitude > std::numeric_limits<std::int32_t>::max()) {
            return nullptr;
        }
        if (magnitude < std::numeric_limits<std::int32_t>::min()) {
            index = -1;
        }
    }
    if (index >= 0 && static_cast<std::uint32_t>(index) >= array.Size()) {
        return nullptr;
    }
    return array.GetAt(static_cast<std::uint32_t>(index));
}

}  // namespace

Obj* Obj::FindObjWithPath(const char* path) const {
    if (!IsContainer()) {
        ThrowUnsupported("FindObjWithPath");
    }
    Obj* current = const_cast<Obj*>(this);
    const StringRef text(path, path != nullptr ? static_cast<std::uint32_t>(std::strlen(path)) : 0);
    for (const StringRef segment : text.Split('/')) {
        if (current == nullptr) {
            break;
        }
        if (segment.IsEmpty()) {
            continue;
        }
        if (current->IsArray()) {
            current = ElementAt(*current, segment);
        } else if (current->IsDict() || current->IsStream()) {
            current = current->FindObj(Name(segment));
        } else {
            current = nullptr;
        }
    }
    return current;
}

}  // namespace SDF
}  // namespace qel
