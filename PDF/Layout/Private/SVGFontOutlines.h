// The names of the font outline options that SVG drawings of the flow output give the SVG kit
// (the font files themselves come from FlowToPDFStream::CollectSVGFontOutlines).
#pragma once

#include <string>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace PDF {

// The name the kit's font outline option gives the request's font: the family, then "," and the
// weight word ("Bold", "Light" ...; the normal weight has none), then ",Italic" or ",Oblique"
// when the request is slanted.
std::string SVGFontOutlineName(const FontSupport::FontRequest& request);

}  // namespace PDF
}  // namespace qel
