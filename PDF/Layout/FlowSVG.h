// SVG drawings of the flow output: the drawing rendered by the SVG kit as a one-page PDF in
// memory, imported as a form scaled to the unit square.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace PDF {

class Element;
class ElementBuilder;
class PDFDoc;
class iSVGKit;
struct ObjectCacheEntry;

// The element of `builder` that shows the drawing's form in the unit square: the form of the
// entry, else the drawing converted by `kit` and imported into `doc`, then kept in the entry
// with its scale. The kit is given a font outline option for each font file of the system font
// configuration (FlowToPDFStream::CollectSVGFontOutlines) and a search path option for each
// resource search path of the settings, in order. Raises "The page does not exist" when the kit
// gave no page; errors of the import pass.
Element* ConvertSVGToPDFPage(ElementBuilder& builder, PDFDoc& doc, const std::uint8_t* data,
                             std::size_t length, ObjectCacheEntry& entry, iSVGKit& kit);

}  // namespace PDF
}  // namespace qel
