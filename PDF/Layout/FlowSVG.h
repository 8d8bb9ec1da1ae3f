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
    std::string m_path;
    FontSupport::FontRequest m_request;
};

// The font files of the system font configuration, in its order; none when fontconfig is not
// set up.
std::vector<SVGFontOutline> CollectSVGFontOutlines();

// The kit's name of an outline's font: the family, then ",", the weight word (none for the
// normal weight) and ",Italic" or ",Oblique" as the request asks.
std::string SVGFontName(const FontSupport::FontRequest& request);

// The element of `builder` that shows the drawing's form in the unit square: the form of the
// entry, else the drawing converted by `kit` and imported into `doc`, then kept in the entry
// with its scale. Raises "The page does not exist" when the kit gave no page; errors of the
// import pass.
Element* ConvertSVGToPDFPage(ElementBuilder& builder, PDFDoc& doc, const std::uint8_t* data,
                             std::size_t length, ObjectCacheEntry& entry, iSVGKit& kit);

}  // namespace PDF
}  // namespace qel
