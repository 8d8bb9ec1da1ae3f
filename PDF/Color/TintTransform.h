// The tint transforms of Separation and DeviceN spaces: evaluation into a colour of the
// alternate space, the Domain and Range that a written tint transform gets, and the calculator
// code written for the tint transform of an NChannel space over DeviceCMYK.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Function/Function.h"

namespace qel {

namespace CMS {
class ColorTransform;
}  // namespace CMS

namespace SDF {
class Obj;
class SDFDoc;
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

// One channel of a written NChannel tint transform: its Lab colour when it has one.
struct TintChannel {
    bool has_lab = false;
    double l = 0;
    double a = 0;
    double b = 0;
};

// The calculator code of the tint transform from the channels' tints to DeviceCMYK: each tint
// times its channel's CMYK equivalent, added up (and clipped to 0..1 by the Range). A channel
// with a Lab colour is worth `lab_to_cmyk` of (L / 100, (a + 128) / 256, (b + 128) / 256), or
// nothing without a transform; one without, at position 0 to 3, is the pure process component
// of its position; a later one is worth nothing.
std::string WriteNChannelTintCode(const std::vector<TintChannel>& channels,
                                  const CMS::ColorTransform* lab_to_cmyk);

// A new indirect function stream of the document holding WriteNChannelTintCode, with
// FunctionType 4, Domain [0 1] per channel and Range [0 1 0 1 0 1 0 1].
SDF::Obj* CreateNChannelTintTransform(SDF::SDFDoc& doc, const std::vector<TintChannel>& channels,
                                      const CMS::ColorTransform* lab_to_cmyk);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
