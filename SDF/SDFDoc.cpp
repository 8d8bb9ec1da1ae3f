#include "SDF/SDFDoc.h"

#include <memory>

#include "Common/Exception.h"
#include "SDF/Array.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/SDFDocImpl.h"

namespace qel {
namespace SDF {

namespace {

// The private "Font" dictionary, made when it is missing.
Obj* PrivateFonts(DocImpl& doc) {
    Dict& private_dict = doc.GetPrivateDict();
    Obj* fonts = private_dict.FindObj(Name(e_Font));
    if (fonts == nullptr) {
        fonts = private_dict.PutDictForKeyId(e_Font);
    }
    return fonts;
}

}  // namespace

SDFDoc::SDFDoc() : m_impl(std::make_unique<DocImpl>(*this)) {}

SDFDoc::~SDFDoc() = default;

Indirect* SDFDoc::GetEntryOrNull(std::uint32_t obj_num) const {
    XRefTable& table = m_impl->GetXRef();
    return obj_num < table.GetSize() ? table.GetEntry(obj_num) : nullptr;
}

Obj* SDFDoc::GetRoot() const {
    return m_impl->GetRoot();
}

Obj* SDFDoc::FindPrivateFont(StringRef key) {
    return PrivateFonts(*m_impl)->FindObj(Name(key));
}

void SDFDoc::PutPrivateFont(StringRef key, Obj* font) {
    PrivateFonts(*m_impl)->Put(Name(key), font);
}

Obj* SDFDoc::CreateAndAddReplacementFontDictToResourceDict(Obj* resources, const char* name) {
    if (resources == nullptr || name == nullptr) {
        return nullptr;
    }
    if (m_replacement_font_dict == nullptr) {
        UnplacedObj font(new Dict());
        font->PutNameIdForKeyId(e_Type, e_Font);
        font->PutNameForKeyId(e_Subtype, "Type1");
        font->PutNameForKeyId(e_BaseFont, "Helvetica");
        font->PutNameForKeyId(e_Encoding, "WinAnsiEncoding");
        m_replacement_font_dict = m_impl->AddObj(font.get());
        font.release();
    }
    Obj* fonts = resources->FindObj(Name(e_Font));
    if (fonts == nullptr) {
        resources->PutDictForKeyId(e_Font);
        fonts = resources->FindObj(Name(e_Font));
        if (fonts == nullptr) {
            throw Common::FormatException("res_iter != resource_dict->DictEnd()", 64, "SDF/SDFDoc",
                                          "CreateAndAddReplacementFontDictToResourceDict",
                                          "Could not put Font dict into Resources");
        }
    }
    fonts->Put(Name(name), m_replacement_font_dict);
    return m_replacement_font_dict;
}

Obj* SDFDoc::CreateIndirectArray() {
    UnplacedObj array(new Array());
    Indirect* entry = m_impl->AddObj(array.get());
    array.release();
    return entry;
}

}  // namespace SDF
}  // namespace qel
