// The font factory: the implementation class of a font dictionary's kind, and new fonts of the
// 14 standard fonts in a document.
#include "Common/Exception.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/Private/CIDFont.h"
#include "PDF/Font/Private/TrueTypeFont.h"
#include "PDF/Font/Private/Type0Font.h"
#include "PDF/Font/Private/Type1Font.h"
#include "PDF/Font/Private/Type3Font.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Chooses the class that implements a font, either from an existing font dictionary or for a
// standard font that gets a new dictionary in the document. The first Create asks Fnt::GetFontType
// for the kind and passes the dictionary on; the second builds or imports the dictionary first and
// makes a Type1Font over it. The caller owns the returned object, while the dictionary stays with
// its document.
constexpr const char* kFile = "PDF/Font/FontImpl";

}  // namespace

// The dictionary must not be null, because GetFontType reads its Subtype without a test.
std::unique_ptr<FontImpl> FontImpl::Create(SDF::Obj* font_dict) {
    switch (Fnt::GetFontType(font_dict)) {
        case Font::e_Type1:
            return std::make_unique<Fnt::Type1Font>(font_dict);
        case Font::e_MMType1:
            return std::make_unique<Fnt::MMType1Font>(font_dict);
        case Font::e_TrueType:
            return std::make_unique<Fnt::TrueTypeFont>(font_dict);
        case Font::e_Type3:
            return std::make_unique<Fnt::Type3Font>(font_dict);
        case Font::e_Type0:
            return std::make_unique<Fnt::Type0Font>(font_dict);
        case Font::e_CIDType0:
            return std::make_unique<Fnt::CIDType0Font>(font_dict);
        case Font::e_CIDType2:
            return std::make_unique<Fnt::CIDType2Font>(font_dict);
    }
    // An unknown Subtype does not end here, since GetFontType answers e_Type1 for it. A kind added
    // to the enumeration needs a case above.
    throw Common::FormatException("false", 95, kFile, "Create", "Bad font");
}

std::unique_ptr<FontImpl> FontImpl::Create(SDF::SDFDoc& doc, Font::StandardType1Font type,
                                           bool embed) {
    // A type without a standard name is refused before the document is touched, so a failed call
    // adds no object.
    const char* const name = Fnt::GetStandardFontName(type);
    if (name == nullptr) {
        throw Common::FormatException("false", 146, kFile, "Create", "Not a base14 font");
    }
    SDF::Obj* dict = nullptr;
    if (embed) {
        Fnt::UseBase14FontDict(name, [&](SDF::Obj* built_in) {
            if (built_in == nullptr) {
                throw Common::FormatException("ResImpl::gl_korvane_resources.get()", 84,
                                              "PDF/KorvaneResources", "GetBase14Font",
                                              "Cannot find or load Korvane resources");
            }
            // The import makes the dictionary part of this document, so later changes go to the
            // document's own copy and not to the shared built-in one.
            dict = doc.ImportObj(built_in);
        });
    }
    // Reached without embedding, and also if the callback left no dictionary. The three names
    // suffice for a standard font, which needs no descriptor or program.
    if (dict == nullptr) {
        dict = doc.AddObj(new SDF::Dict());
        dict->PutName("Type", "Font");
        dict->PutName("Subtype", "Type1");
        dict->PutName("BaseFont", name);
    }
    // The embedded copy writes the same codes as the one that is not: the built-in program's
    // own encoding (StandardEncoding) has no accented letters.
    if (type != Font::e_symbol && type != Font::e_zapf_dingbats &&
        dict->FindObj(SDF::Name("Encoding")) == nullptr) {
        // The two symbol fonts keep the encoding of their own programs, and an Encoding that came
        // with the imported dictionary is not replaced.
        dict->PutName("Encoding", "WinAnsiEncoding");
    }
    return std::make_unique<Fnt::Type1Font>(dict);
}

}  // namespace PDF
}  // namespace qel
