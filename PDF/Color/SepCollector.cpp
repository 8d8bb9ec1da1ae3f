#include "PDF/Color/SepCollector.h"

#include <cstring>

#include "SDF/Array.h"

namespace qel {
namespace PDF {
namespace Color {

void SepCollector::VisitArray(SDF::Array& array) {
    if (array.Size() != 4) {
        return;
    }
    const SDF::Obj* const family = array.GetAt(0);
    const SDF::Obj* const name = array.GetAt(1);
    if (family->IsName() && std::strcmp(family->GetName(), "Separation") == 0 && name->IsName()) {
        m_separations.emplace(name->GetName(), &array);
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
