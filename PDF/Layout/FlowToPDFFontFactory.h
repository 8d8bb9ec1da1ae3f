// The fonts of the flow output: one PDF font per font request (with the suffix of how it was
// asked for) or per shaped face, created in the document once between two resets.
#pragma once

#include <map>
#include <string>

#include "PDF/Font/Font.h"

namespace qel {

namespace FontSupport {
class FontRequest;
}
namespace FT {
class FreeTypeFace;
}
namespace SDF {
class SDFDoc;
}

namespace PDF {

class FlowToPDFFontFactory {
public:
    // Forgets every font and creates the next ones in `doc` (not owned).
    void Reset(SDF::SDFDoc* doc);

    // The font of the request, keyed by its text form followed by `suffix`. A request that
    // gives no font is asked again at the next lookup; the result is then empty.
    Font GetFontForRequest(const FontSupport::FontRequest& request, const char* suffix);
    // The font of the face, keyed by its PostScript name and face index: the face embedded
    // when it covers the text it was chosen for, else a font by its PostScript name.
    Font GetFontForFace(const FT::FreeTypeFace& face);
    // The number of keys asked for since the last reset.
    std::size_t GetFontCount() const { return m_fonts.size(); }

private:
    std::map<std::string, Font> m_fonts;
    SDF::SDFDoc* mp_doc = nullptr;
};

}  // namespace PDF
}  // namespace qel
