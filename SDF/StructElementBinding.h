// A structure element with its "K" entry, as the ID-tree lookup and the structure walks use it.
#pragma once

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

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
