// Simple TrueType fonts made from font files: the face's metrics and widths of codes 0 to 255
// under its best one-byte character map, the program embedded (Flate-compressed, or as it is
// and marked for subsetting at save), and one font per face in the document's registry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// The font of a TrueType or OpenType file given as bytes (the first face of a collection, whose
// whole bytes are embedded), embedded when asked (as they are and marked for subsetting at save
// with `subset`; a face of CFF outlines is always marked, since its bytes are no TrueType
// program). Raises "The font file could not be opened or read" for no bytes or
// bytes FreeType refuses, "Failed to extract ttf from ttc" for a collection without a TrueType
// face, "Failed to select the charmap." for a face without a usable map and "There was an error
// reading the font" when the face cannot be sized.
Font ExtractFromCollection(SDF::SDFDoc& doc, const std::uint8_t* bytes, std::size_t count,
                           bool embed, bool subset);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
