// A structure element with its "K" entry, as the ID-tree lookup and the structure walks use it.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {
namespace Struct {

struct StructElementBinding {
    SDF::Obj* m_element = nullptr;
    SDF::Obj* m_kids = nullptr;
};

// The element becomes `element` (none allowed); its kids are its "K" entry when it is a
// dictionary, else none.
void BindStructElement(StructElementBinding& binding, SDF::Obj* element);

// The structure element stored under `key` in the name tree of `dict`'s "IDTree" entry (a
// structure tree root), bound with its kids; an empty binding when the key is absent, `dict` is
// not a dictionary or it has no "IDTree".
StructElementBinding FindIDTreeValue(SDF::Obj* dict, const std::uint8_t* key, std::uint32_t length);

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
