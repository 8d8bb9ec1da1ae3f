// A font outline option of the SVG drawings of the flow output: a font file of the system font
// configuration and the request its description makes.
#pragma once

#include <string>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace PDF {

// A font file of the system font configuration and the request its description makes.
struct SVGFontOutline {
    // UTF-8.
    std::string path;
    FontSupport::FontRequest request;
};

}  // namespace PDF
}  // namespace qel
