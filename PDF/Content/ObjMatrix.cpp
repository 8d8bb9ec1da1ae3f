/*
 * Turns a six-number array into matrix coefficients; Init falls back to the identity when given no
 * array, whereas Load then keeps the current values and array.
 */
#include "PDF/Content/ObjMatrix.h"

#include "SDF/Obj.h"

namespace qel {
namespace PDF {

void ObjMatrix::Init(SDF::Obj* array) {
    Set(1, 0, 0, 1, 0, 0);
    mp_array = array;
    if (array != nullptr) {
        Read(*array);
    }
}

void ObjMatrix::Load(SDF::Obj* array) {
    if (array == nullptr) {
        return;
    }
    // Assigned before reading, so GetArray returns the new array even if Read throws.
    mp_array = array;
    Read(*array);
}

void ObjMatrix::Read(SDF::Obj& array) {
    m_a = array.GetAt(0)->GetNumber();
    m_b = array.GetAt(1)->GetNumber();
    m_c = array.GetAt(2)->GetNumber();
    m_d = array.GetAt(3)->GetNumber();
    m_h = array.GetAt(4)->GetNumber();
    m_v = array.GetAt(5)->GetNumber();
}

}  // namespace PDF
}  // namespace qel
