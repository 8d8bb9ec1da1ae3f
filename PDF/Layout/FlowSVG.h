// SVG drawings of the flow output: the drawing rendered by the SVG kit as a one-page PDF in
// memory, imported as a form scaled to the unit square.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FontSupport/FontRequest.h"

namespace qel {
namespace PDF {

class Element;
class ElementBuilder;
class PDFDoc;
class iSVGKit;
struct ObjectCacheEntry;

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

// The element of `builder` that shows the drawing's form in the unit square: the form of the
// entry, else the drawing converted by `kit` and imported into `doc`, then kept in the entry
// with its scale. The kit is given a font outline option for each of CollectSVGFontOutlines
// and a search path option for each resource search path of the settings, in order. Raises "The
// page does not exist" when the kit gave no page; errors of the import pass.
Element* ConvertSVGToPDFPage(ElementBuilder& builder, PDFDoc& doc, const std::uint8_t* data,
                             std::size_t length, ObjectCacheEntry& entry, iSVGKit& kit);

}  // namespace PDF
}  // namespace qel
