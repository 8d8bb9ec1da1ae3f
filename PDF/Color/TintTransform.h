// The tint transforms of Separation and DeviceN spaces: evaluation into a colour of the
// alternate space, and the Domain and Range that a written tint transform gets.
#pragma once

#include <cstdint>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Function/Function.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Color {

// The tint transform of the n tints as a colour of the alternate space. Inputs the function
// reads beyond n are 0, and the colour holds at least as many components as the alternate
// reads (0 where the function gives none), so that a function of the wrong shape in a damaged
// file reads and writes no memory outside the values. An empty tint transform gives zeros.
ColorComponents EvalTint(const Function& tint, const ColorSpace& alternate, const double* tints,
                         std::int32_t n);

// Sets Domain of the function dictionary to k pairs 0 1, and Range to 4 pairs 0 1 when the
// output family has more than 3 components, else to 3 pairs.
void WriteTintDomainRange(SDF::Obj& function, std::int32_t k, std::int32_t family_size);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
