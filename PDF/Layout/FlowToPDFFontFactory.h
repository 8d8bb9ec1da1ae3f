// The fonts of the flow output: one PDF font per font request (with the suffix of how it was
// asked for) or per shaped face, created in the document once between two resets.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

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
    // The font of the face, keyed by its PostScript name, face index and source (the path and
    // provider of its file, or its bytes when no path is known), so that two files of one name
    // get a font each: the face embedded when it covers the text it was chosen for, else a font
    // by its PostScript name.
    Font GetFontForFace(const FT::FreeTypeFace& face);
    // The number of keys asked for since the last reset.
    std::size_t GetFontCount() const { return m_fonts.size(); }

private:
    std::map<std::string, Font> m_fonts;
    // What the face keys name by address, kept alive until the reset so that no other source
    // takes an address that a key holds.
    std::vector<std::shared_ptr<const void>> m_sources;
    SDF::SDFDoc* mp_doc = nullptr;
};

}  // namespace PDF
}  // namespace qel
