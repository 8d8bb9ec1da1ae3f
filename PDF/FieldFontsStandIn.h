// Stand-in for the font creation that the field appearances need until the font subsystem
// gives it (fonts made like another, by name, from a request): each gives a standard Type 1
// font, not embedded, chosen from the name, so text outside its encoding is not covered.
#pragma once

#include <string>

#include "Common/UString.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class SDFDoc;
}

namespace PDF {

// A font with the name and style of `like` for the text: the standard font its name names,
// else Helvetica.
Font CreateCoveringFont(const Font& like, SDF::SDFDoc& doc, const UString& text);
// A font of the family name for the text: the standard font the name names, else Helvetica.
Font CreateFontByName(SDF::SDFDoc& doc, const std::string& family, const UString& text);
// A font of the family, bold when asked, for the text: the standard font of that style.
Font CreateFontFromRequest(SDF::SDFDoc& doc, const std::string& family, bool bold,
                           const UString& text);

}  // namespace PDF
}  // namespace qel
