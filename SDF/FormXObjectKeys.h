// The rotation of a widget's appearance, read from its appearance characteristics.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {

class Obj;

// 90, 180 or 270 when the "R" entry of the widget's "MK" dictionary is that number, else 0.
std::int32_t ReadMKRotation(const Obj& widget);

}  // namespace SDF
}  // namespace qel
