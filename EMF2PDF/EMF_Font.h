// The logical fonts of the metafile converter: the list of PDF fonts made for the picture's
// logical fonts, and the font entries of the object table that refer to them by position.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "FontSupport/LogFont.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace EMF {

struct EMF_GdiObject;

// One list per conversion. Fonts are only appended, so that a position stays valid for the
// whole conversion, also after the entry that named it is deleted or replaced.
class EMF_FontManager {
public:
    // Makes the PDF font of `logfont` in `doc` (codes the text's UTF-16 units), appends it and
    // fills `entry` as a font entry of it. Nothing without a logical font or a document.
    // Raises "Font::CreateCIDTrueTypeFont failed to load the font" when no face draws the font;
    // the fonts' errors pass.
    void LoadGdiLogfont(const FontSupport::LogFont* logfont, SDF::SDFDoc* doc,
                        EMF_GdiObject& entry);
    // Makes the entry's font again for glyph indexes or for UTF-16 units, from the request of
    // the font it holds, appends it and points the entry at it in that mode; every other value
    // of the entry is kept. Raises "The metafile text's font is not realised" for an entry
    // whose position is not in the list; the fonts' errors pass.
    void RemakeForGlyphMode(SDF::SDFDoc& doc, EMF_GdiObject& entry, bool glyph_index_mode);

    // The font at a position; raises "The metafile text's font is not realised" outside the
    // list.
    const Font& GetFont(std::uint32_t index) const;
    std::size_t GetCount() const { return m_fonts.size(); }

private:
    // The request with the family of the installed face that the font configuration gives in
    // place of a family that is not installed (asked once per family, weight and slant).
    FontSupport::FontRequest InstalledRequest(const FontSupport::FontRequest& request);

    std::vector<Font> m_fonts;
    std::map<std::string, std::string> m_substitutes;
};

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
