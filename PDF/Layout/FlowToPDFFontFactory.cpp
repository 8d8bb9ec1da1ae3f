// The flow output's font cache.
#include "PDF/Layout/FlowToPDFFontFactory.h"

#include "Common/UString.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"

namespace qel {
namespace PDF {

void FlowToPDFFontFactory::Reset(SDF::SDFDoc* doc) {
    m_fonts.clear();
    mp_doc = doc;
}

Font FlowToPDFFontFactory::GetFontForRequest(const FontSupport::FontRequest& request,
                                             const char* suffix) {
    const SmallString<128> text = request.ToString();
    std::string key(text.Data(), text.Length());
    key += suffix;
    Font& font = m_fonts[key];
    if (font.GetImpl() == nullptr) {
        FontSupport::FontRequest copy = request;
        copy.SetFuzzyName();
        font = Font::CreateFromRequest(*mp_doc, copy, UString(), 0);
    }
    return font;
}

Font FlowToPDFFontFactory::GetFontForFace(const FT::FreeTypeFace& face) {
    const std::string name = face.GetPostScriptName();
    const std::string key = name + " [" + std::to_string(face.GetFaceRecord().GetFaceIndex()) + "]";
    Font& font = m_fonts[key];
    if (font.GetImpl() == nullptr) {
        font = face.CoversChosenText() ? Font::CreateCIDTrueTypeFont(*mp_doc, face, true, true, 1)
                                       : Font::CreateByName(*mp_doc, name.c_str(), nullptr, 0);
    }
    return font;
}

}  // namespace PDF
}  // namespace qel
