/*
 * Gives a font object a new PDF font in another CID mode by rebuilding the request of the font it
 * holds; the new font is appended, so indexes held by other records keep their meaning.
 */
#include "EMF2PDF/MetafileFonts.h"

#include "Common/Exception.h"
#include "Common/UString.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Font/SubstituteNames.h"

namespace qel {
namespace PDF {
namespace EMF {

void CreateFontForMetafileObject(std::vector<Font>& fonts, SDF::SDFDoc& doc, EmfFontRecord& record,
                                 std::int32_t cid_mode) {
    if (record.font_index < 0 || static_cast<std::size_t>(record.font_index) >= fonts.size()) {
        throw Common::FormatException("font_index < fonts.size()", 0, "EMF2PDF/MetafileFonts",
                                      "CreateFontForMetafileObject",
                                      "The metafile text's font is not realised");
    }
    const FontSupport::FontRequest request =
        SubstituteFamilyFromHandle(fonts[static_cast<std::size_t>(record.font_index)]);
    // The record changes only after the new font is in the list, so an error here leaves it on its
    // old font.
    fonts.push_back(Font::CreateFromRequest(doc, request, UString(), cid_mode));
    record.kind = kEmfFontObject;
    record.font_index = static_cast<std::int32_t>(fonts.size() - 1);
    record.cid_mode = cid_mode;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
