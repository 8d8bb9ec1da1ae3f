// The font outline options that SVG drawings of the flow output give the SVG kit: the font files
// of the system font configuration, each named after the request its description makes.
#pragma once

#include <string>
#include <vector>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace PDF {

// A font file of the system font configuration and the request its description makes.
struct SVGFontOutline {
    // UTF-8.
    std::string path;
    FontSupport::FontRequest request;
};

// The font files of the system font configuration in its order, each with its request; none
// when the configuration is not ready (a started set-up is waited for) or font configuration is
// off. Descriptions without a file are left out.
std::vector<SVGFontOutline> CollectSVGFontOutlines();

// The name the kit's font outline option gives the request's font: the family, then "," and the
// weight word ("Bold", "Light" ...; the normal weight has none), then ",Italic" or ",Oblique"
// when the request is slanted.
std::string SVGFontOutlineName(const FontSupport::FontRequest& request);

}  // namespace PDF
}  // namespace qel
