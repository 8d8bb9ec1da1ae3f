/*
 * Tests each visited array for the Separation shape and keeps a pointer, not a copy, to the first
 * one per colorant name.
 */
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
    if (!family->IsName() || std::strcmp(family->GetName(), "Separation") != 0) {
        return;
    }
    SDF::Obj*& entry = m_separations[array.GetAt(1)->GetName()];
    // Null here means just inserted by the lookup above, or left by an earlier failed one.
    if (entry == nullptr) {
        entry = &array;
    }
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
