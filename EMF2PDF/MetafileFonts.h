// Fonts of the metafile converter's font objects: a logical font realised again as a font made
// from the request of the font it holds, for the CID mode its text needs.
#pragma once

#include <cstdint>
#include <vector>

#include "EMF2PDF/EmfTextAdvances.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace EMF {

// Makes the font of the record's font in `fonts` (its request rebuilt by the substitution's
// name rules) again as a font from that request in `doc` for `cid_mode`, without a base-font
// name, and appends it to `fonts`; the record becomes a font object (kEmfFontObject) at the new
// font's index in that mode, its size kept. Raises "The metafile text's font is not realised"
// when the record's index is not one of `fonts`; the fonts' errors pass.
void CreateFontForMetafileObject(std::vector<Font>& fonts, SDF::SDFDoc& doc, EmfFontRecord& record,
                                 std::int32_t cid_mode);

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
