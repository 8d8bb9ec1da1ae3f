// NChannel DeviceN colour spaces over DeviceCMYK for images with named channels: the spot
// colorants keep the Separation spaces the document already has, new ones get a Separation
// space of their Lab colour.
#pragma once

#include <string>
#include <vector>

#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/TintTransform.h"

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

class SepCollector;

// A handle on a new indirect array [/DeviceN names /DeviceCMYK tint attributes] of the
// document: the names of the channels (an empty one becomes "Color<i>"), the calculator tint
// transform of the tint colours (the colorant colours when the two lists differ in length), and
// attributes filled by FillNChannelAttributes with the Separation arrays the document holds as
// indirect objects. Every call makes new objects. Errors of the object model pass.
ColorSpace CreateNChannelColorSpace(SDF::SDFDoc& doc, const std::vector<std::string>& names,
                                    const std::vector<TintChannel>& colorant_colours,
                                    const std::vector<TintChannel>& tint_colours);

// Puts into `attributes` "Process" (DeviceCMYK and its four components), "Colorants" and
// "Subtype" /NChannel. Colorants gets for each name of `names` other than the process colorants
// and "Alpha" a copy of the document's Separation array of that name (from `collector`), else
// a new one of the colorant colour through `lab_to_cmyk` (CMYK 0 0 0 0 without a colour or a
// transform).
void FillNChannelAttributes(SDF::SDFDoc& doc, const SDF::Obj& names, SDF::Obj& attributes,
                            SepCollector& collector,
                            const std::vector<TintChannel>& colorant_colours,
                            const CMS::ColorTransform* lab_to_cmyk);

// A new indirect array [/Separation name /DeviceCMYK f] with f a new indirect exponential
// function from 0 0 0 0 to `cmyk` (0 0 0 0 for none).
SDF::Obj* CreateSeparationColorSpace(SDF::SDFDoc& doc, const char* name, const double* cmyk);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
