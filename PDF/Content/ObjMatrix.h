// A matrix read from a /Matrix array, together with the array it came from.
#pragma once

#include "Common/Matrix2D.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

class ObjMatrix : public Matrix2D {
public:
    // The identity, backed by no array.
    ObjMatrix() = default;

    // Sets the identity and remembers `array`; with an array, reads its elements 0 to 5 into
    // a, b, c, d, h, v. A short array raises "Array::GetAt - Index is out of range" and a
    // non-number the object model's error, leaving the matrix partly assigned.
    void Init(SDF::Obj* array);
    // Nothing for none; otherwise remembers `array` and reads it as Init does.
    void Load(SDF::Obj* array);

    SDF::Obj* GetArray() const { return mp_array; }

private:
    void Read(SDF::Obj& array);

    SDF::Obj* mp_array = nullptr;
};

}  // namespace PDF
}  // namespace qel
