#include "PDF/FieldFontsStandIn.h"

#include "PDF/Font/FontImpl.h"
#include "PDF/Font/StandardFontNames.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The standard font a name names, Helvetica for none.
std::int32_t StandardOfName(const char* name) {
    const std::int32_t standard = Fnt::GetBase14TypeFromNameLoose(name != nullptr ? name : "");
    return standard >= 0 && standard < Font::e_null ? standard : Font::e_helvetica;
}

// The standard font in the document, its program not embedded.
Font CreateStandardType1Font(SDF::SDFDoc& doc, std::int32_t standard) {
    return Font(
        FontImpl::Create(doc, static_cast<Font::StandardType1Font>(standard), false).release());
}

}  // namespace

Font CreateCoveringFont(const Font& like, SDF::SDFDoc& doc, const UString& /*text*/) {
    return CreateStandardType1Font(doc, StandardOfName(like.GetName()));
}

Font CreateFontByName(SDF::SDFDoc& doc, const std::string& family, const UString& /*text*/) {
    return CreateStandardType1Font(doc, StandardOfName(family.c_str()));
}

Font CreateFontFromRequest(SDF::SDFDoc& doc, const std::string& family, bool bold,
                           const UString& /*text*/) {
    std::int32_t standard = StandardOfName(family.c_str());
    if (bold && standard <= Font::e_courier_boldoblique) {
        // Each family has four members: regular, bold, italic, bold italic.
        standard = standard - standard % 4 + 1;
    }
    return CreateStandardType1Font(doc, standard);
}

}  // namespace PDF
}  // namespace qel
