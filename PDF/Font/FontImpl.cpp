// The font implementation base: construction and destruction, the conformance checks of a font
// dictionary, the font kind by Subtype, and the defaults of the operations that need no program.
#include "PDF/Font/FontImpl.h"

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/CMap.h"
#include "PDF/Font/PlatformFontSubst.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

// Provides what the font kinds share: the kind by Subtype, the conformance checks, and names,
// units and weight from the best source at hand. The constructor reads the descriptor first and
// then checks the dictionary if the document has an active conformance level. Queries try the
// loaded program, then a substitute or the descriptor, and end with a fixed default. The
// substitute's kind and pointers and m_name_cache are shared state under m_font_mutex. FreeType
// calls made here take the library's lock as well.
constexpr const char* kFile = "PDF/Font/FontImpl";

// The Subtype names in the order they are tested, with their kinds.
struct SubtypeKind {
    const char* name;
    Font::Type type;
};

// An OpenType font is handled as TrueType. A name that is not in the table makes GetFontType
// answer e_Type1.
constexpr SubtypeKind kSubtypeKinds[] = {
    {"Type1", Font::e_Type1},           {"TrueType", Font::e_TrueType},
    {"OpenType", Font::e_TrueType},     {"Type0", Font::e_Type0},
    {"Type3", Font::e_Type3},           {"MMType1", Font::e_MMType1},
    {"CIDFontType0", Font::e_CIDType0}, {"CIDFontType2", Font::e_CIDType2},
};

// The Subtype names a conforming file may use.
bool IsConformingSubtype(const char* name) {
    // OpenType is absent although the table above accepts it: under an active conformance level
    // such a font is recorded as an issue and still opened as TrueType.
    static const char* const kNames[] = {"Type1", "MMType1",      "TrueType",    "Type3",
                                         "Type0", "CIDFontType0", "CIDFontType2"};
    for (const char* known : kNames) {
        if (std::strcmp(known, name) == 0) {
            return true;
        }
    }
    return false;
}

// Being marked as not returning, it lets the callers below end without a return statement although
// they have a result type.
[[noreturn]] void ThrowType0Only(const char* function, std::int32_t line) {
    throw Common::FormatException("false", line, kFile, function,
                                  "This method can be used only on Type0 font");
}

}  // namespace

namespace Fnt {

// Levels 1 to 12 count as active; any other value, or no document, switches the checks off.
bool HasActiveConformanceLevel(const SDF::SDFDoc* doc) {
    if (doc == nullptr) {
        return false;
    }
    const std::int32_t level = doc->GetConformanceLevel();
    return level >= 1 && level <= 12;
}

void RecordConformance(SDF::SDFDoc* doc, std::int32_t code, const SDF::Obj* obj) {
    if (doc == nullptr) {
        return;
    }
    doc->RecordConformanceIssue(code, obj);
}

// The dictionary must not be null. An unknown Subtype is recorded under an active level and then
// treated as Type 1, so damaged files still give a font.
Font::Type GetFontType(SDF::Obj* font_dict) {
    const char* const subtype = font_dict->Get(SDF::Name("Subtype")).Value()->GetName();
    SDF::SDFDoc* const doc = font_dict->GetDoc();
    if (HasActiveConformanceLevel(doc) && !IsConformingSubtype(subtype)) {
        RecordConformance(doc, 323, font_dict);
    }
    for (const SubtypeKind& kind : kSubtypeKinds) {
        if (std::strcmp(kind.name, subtype) == 0) {
            return kind.type;
        }
    }
    return Font::e_Type1;
}

}  // namespace Fnt

FontImpl::FontImpl(SDF::Obj* font_dict)
    : m_font_dict(font_dict), m_doc(font_dict != nullptr ? font_dict->GetDoc() : nullptr) {
    // Runs even without a dictionary, because it also sets the default values that the metric
    // queries rely on.
    ReadDescriptorValues();
    if (m_font_dict == nullptr || !Fnt::HasActiveConformanceLevel(m_doc)) {
        return;
    }
    const SDF::Obj* const type = m_font_dict->FindObj(SDF::Name("Type"));
    if (type == nullptr || !type->IsName() || std::strcmp(type->GetName(), "Font") != 0) {
        Fnt::RecordConformance(m_doc, 322, nullptr);
    }
    // A Type 3 font is drawn by content streams of its own and needs no BaseFont, so its absence
    // is recorded for the other kinds only.
    if (Fnt::GetFontType(m_font_dict) != Font::e_Type3 &&
        m_font_dict->FindObj(SDF::Name("BaseFont")) == nullptr) {
        Fnt::RecordConformance(m_doc, 324, nullptr);
    }
}

FontImpl::~FontImpl() {
    if (m_font_face != nullptr) {
        // Closing a face changes the library's list of faces, so it is done under the FreeType
        // lock.
        const FT::LockFreeType lock;
        FontSupport::LibFreeType().FT_Done_Face(m_font_face);
        m_font_face = nullptr;
    }
}

// For a name object the pointer comes from the dictionary. For a string it points into
// m_name_cache, which the next such call rewrites, so a caller that keeps the text should copy it.
// The result is an empty string, not null, when there is no usable BaseFont.
const char* FontImpl::GetName() {
    SDF::Obj* const base_font =
        m_font_dict != nullptr ? m_font_dict->FindObj(SDF::Name("BaseFont")) : nullptr;
    if (base_font == nullptr) {
        return "";
    }
    if (base_font->IsName()) {
        return base_font->GetName();
    }
    if (base_font->IsString()) {
        const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
        UString text;
        base_font->GetAsPDFText(text);
        m_name_cache = text.ConvertToUtf8();
        return m_name_cache.c_str();
    }
    return "";
}

const char* FontImpl::GetFamilyName() {
    if (LoadFont()) {
        const char* const family = m_font_face->family_name;
        return family != nullptr ? family : m_name_cache.c_str();
    }
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    // The fallback is looked up while the cache is empty and then reused. "unknown" stands for a
    // missing descriptor; a descriptor without a usable FontFamily leaves the name empty.
    if (m_name_cache.empty()) {
        if (mp_font_descriptor == nullptr) {
            m_name_cache = "unknown";
        } else if (const SDF::Obj* const family =
                       mp_font_descriptor->FindObj(SDF::Name("FontFamily"))) {
            if (family->IsName()) {
                m_name_cache = family->GetName();
            } else if (family->IsString()) {
                m_name_cache = family->GetAsPDFText();
            }
        }
    }
    return m_name_cache.c_str();
}

// Tries the font's own program, then a standard font already chosen as substitute, and then
// selects a substitute and asks that one. The mutex is held throughout, so the substitute's kind
// and its pointer belong together. The last resort is 1000.
std::uint16_t FontImpl::GetUnitsPerEm() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (LoadFont()) {
        return m_font_face->units_per_EM;
    }
    if (m_subst_kind == e_subst_base14) {
        const Font::StandardType1Font standard = GetStandardType1FontType();
        if (standard == Font::e_null) {
            throw Common::FormatException("m_font_face", 1163, kFile, "GetUnitsPerEm",
                                          "getting units per em on an invalid face");
        }
        // The built-in face is a FontImpl too, so the same method answers for it, this time from
        // its own program.
        FontImpl* const base = Fnt::GetBase14Face(standard);
        return base != nullptr ? base->GetUnitsPerEm() : 1000;
    }
    SelectSubstitute();
    if (m_subst_kind == e_subst_face && m_subst_face != nullptr &&
        m_subst_face->GetFTFace() != nullptr) {
        return m_subst_face->GetFTFace()->units_per_EM;
    }
    if (m_subst_kind == e_subst_chain && m_subst_fnt != nullptr) {
        const std::uint32_t units = m_subst_fnt->GetUnitsPerEm();
        // The chain's value is fitted into 16 bits: 0 becomes 1000, and 70000 would become 65535
        // instead of wrapping around.
        return units != 0 ? static_cast<std::uint16_t>(std::min<std::uint32_t>(units, 0xFFFF))
                          : 1000;
    }
    if (m_subst_kind == e_subst_base14) {
        FontImpl* const base = Fnt::GetBase14Face(m_std_subst_type);
        return base != nullptr ? base->GetUnitsPerEm() : 1000;
    }
    return 1000;
}

bool FontImpl::IsSubsetted() {
    const char* const name = GetName();
    const char* const plus = std::strchr(name, '+');
    // A subset tag is six characters and a plus sign, followed by at least one more character:
    // "ABCDEF+Arial" passes, while "ABCDEF+" with its length of 7 does not. The six characters
    // themselves are not checked.
    return plus != nullptr && plus - name == 6 && std::strlen(name) > 7;
}

double FontImpl::GetVerticalAdvance(std::uint32_t, double&, double&) {
    ThrowType0Only("GetVerticalAdvance", 179);
}

Font FontImpl::GetDescendant() {
    ThrowType0Only("GetDescendant", 183);
}

std::uint32_t FontImpl::MapToCID(std::uint32_t) {
    ThrowType0Only("MapToCID", 187);
}

std::uint32_t FontImpl::MapToCID(const std::uint8_t*, std::int32_t, std::uint32_t&,
                                 std::uint32_t&) {
    ThrowType0Only("MapToCID", 192);
}

const char* FontImpl::GetDescriptorFontName() const {
    const SDF::Obj* const name = mp_font_descriptor != nullptr
                                     ? mp_font_descriptor->FindObj(SDF::Name("FontName"))
                                     : nullptr;
    return name != nullptr && name->IsName() ? name->GetName() : "";
}

// Gives the face of a chain substitute that was selected before; it selects none itself, so the
// answer is null until a call such as GetUnitsPerEm has done so.
std::shared_ptr<FT::FreeTypeFace> FontImpl::GetActiveFace() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    return m_subst_kind == e_subst_chain && m_subst_fnt != nullptr ? m_subst_fnt->GetFace()
                                                                   : nullptr;
}

std::uint32_t FontImpl::GetSubstIDNumber() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    return m_subst_kind != e_subst_face && m_subst_fnt != nullptr ? m_subst_fnt->GetSubstIDNumber()
                                                                  : 0;
}

// Prefers the weight class of the active substitute face, then the descriptor's FontWeight, then
// 400. The answer can therefore change once a substitute is selected.
std::uint32_t FontImpl::GetWeight() {
    if (const std::shared_ptr<FT::FreeTypeFace> face = GetActiveFace()) {
        const FT::LockFreeType lock;
        return static_cast<std::uint32_t>(std::max(face->GetWeightClass(), 0));
    }
    const SDF::Obj* const weight = mp_font_descriptor != nullptr
                                       ? mp_font_descriptor->FindObj(SDF::Name("FontWeight"))
                                       : nullptr;
    if (weight != nullptr && weight->IsNumber()) {
        // The negated test below also catches a NaN, which fails every comparison, so it gives 0
        // and does not reach the cast.
        const double value = weight->GetNumber();
        // Saturates: a weight read from a file may be anything.
        if (!(value > 0)) {
            return 0;
        }
        return value >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(value);
    }
    return 400;
}

// Writes the request as hexadecimal text into a private key of the font dictionary, so it stays
// with the font. An earlier mark is replaced.
void FontImpl::SetSubstituteMark(const FontSupport::FontRequest& request) {
    if (m_font_dict != nullptr) {
        const auto request_text = request.ToHexString();
        m_font_dict->PutNameStr("__qelSubst", request_text.AsStringRef());
    }
}

// Removes both private keys together, so widths and scaling from different states are not mixed.
void FontImpl::ClearGlyphWidthKeys() {
    if (m_font_dict != nullptr) {
        m_font_dict->Erase(SDF::Name("__qelGlyphWidths"));
        m_font_dict->Erase(SDF::Name("__qelScaling"));
    }
}

}  // namespace PDF
}  // namespace qel
