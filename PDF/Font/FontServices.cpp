#include "PDF/Font/FontServices.h"

#include "Common/Exception.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Font/SubstituteNames.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

FontFileRecord GetFontFile(const Font& font) {
    // A Type 0 font has no descriptor of its own; the one that leads to the program belongs to its
    // descendant.
    const Font owner = font.GetType() == Font::e_Type0 ? font.GetDescendant() : font;
    SDF::Obj* const descriptor = owner.GetDescriptor();
    if (descriptor == nullptr) {
        throw Common::FormatException("font_descriptor", 0, "PDF/Font/FontMiscUtils", "GetFontFile",
                                      "Font missing FontDescriptor");
    }
    // The first key present wins, so the order matters: a descriptor with both /FontFile2 and
    // /FontFile3 answers with /FontFile2.
    for (const char* key : {"FontFile", "FontFile2", "FontFile3"}) {
        SDF::Obj* const stream = descriptor->FindObj(SDF::Name(key));
        if (stream != nullptr) {
            return FontFileRecord{true, key, stream};
        }
    }
    return FontFileRecord{};
}

std::pair<double, double> GetFontScaling(const Font& replacement, const Font& font) {
    std::pair<double, double> scaling(1, 1);
    SDF::Obj* const descriptor = font.GetDescriptor();
    SDF::Obj* const table =
        SDF::ObjIsDict(descriptor) ? descriptor->FindObj(SDF::Name("__qelScaling")) : nullptr;
    // The table is keyed by the replacement's name, so one font can hold a different scaling for
    // each font that may replace it.
    const char* const name = replacement.GetName();
    if (!SDF::ObjIsDict(table) || name == nullptr) {
        return scaling;
    }
    SDF::Obj* const value = table->FindObj(SDF::Name(name));
    // Both entries are checked before either is taken, so a malformed pair leaves (1, 1) and never
    // a mixture.
    if (value != nullptr && value->IsArray() && value->Size() == 2 && value->GetAt(0)->IsNumber() &&
        value->GetAt(1)->IsNumber()) {
        scaling.first = value->GetAt(0)->GetNumber();
        scaling.second = value->GetAt(1)->GetNumber();
    }
    return scaling;
}

Font CreateFontLike(SDF::SDFDoc& doc, const Font& font, const UString* text) {
    FontSupport::FontRequest request = SubstituteFamilyFromHandle(font);
    if (text != nullptr) {
        request.AddCoverageFromText(*text);
    }
    const char* const name = font.GetName();
    // CID mode 0: the text writers write Unicode values as the codes of a composite font, which
    // the identity ToUnicode lets the substitute face draw.
    return Font::CreateFromRequest(doc, request, UString(StringRef(name != nullptr ? name : "")),
                                   0);
}

}  // namespace PDF
}  // namespace qel
