// Type 0 fonts: construction from the encoding CMap and the descendant, the operations handed
// to the descendant, widths and glyph paths by CID or by Unicode, and the ToUnicode map.
#include "PDF/Font/Private/Type0Font.h"

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "PDF/Font/Private/CIDFont.h"
#include "PDF/Font/SubstituteNames.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Puts a character code through the encoding CMap to a CID and asks the descendant font for
// metrics, flags and outlines. An embedded descendant is asked by CID. For one that is not
// embedded, GetWidth and GetGlyphPath first try MapToUnicode and announce through SetGIDMap which
// kind of value follows, holding the descendant's font mutex so that the setting and the request
// stay together. A null m_encoding, left when the CMap is not found, stands for horizontal
// writing, one-byte codes and CID 0.
constexpr const char* kFile = "PDF/Font/Type0Font";
// Families whose CIDs under an Identity CMap are the glyph order of the family's own program, so
// that a substitute face of the same family draws them by CID.
constexpr const char* kFamiliesDrawnByCID[] = {"GGothicBBBPro"};

}  // namespace

// Reads the encoding first because the descendant's writing mode depends on it.
Type0Font::Type0Font(SDF::Obj* font_dict) : FontImpl(font_dict) {
    try {
        m_encoding = CMap::Create(font_dict->Get(SDF::Name("Encoding")).Value());
    } catch (const CMap::CMapNotFoundExc&) {
        // A CMap that is not found is tolerated, and the other methods test for null. Other errors
        // of CMap::Create end the construction.
        m_encoding.reset();
    }
    // The first entry of the array is the descendant; further entries are not looked at.
    SDF::Obj* const descendant = font_dict->Get(SDF::Name("DescendantFonts")).Value()->GetAt(0);
    const Font::Type type = GetFontType(descendant);
    // DescendantCID and the lookups by CID rely on a CID font, so other types are refused before
    // the descendant is made.
    if (type != Font::e_CIDType0 && type != Font::e_CIDType2) {
        throw Common::FormatException("type == Font::e_CIDType0 || type == Font::e_CIDType2", 118,
                                      kFile, "Type0Font", "Wrong type of the descendant font");
    }
    m_descendant = Font(descendant);
    m_descendant.SetHMode(m_encoding == nullptr || m_encoding->IsHorizontal());
    // Kept for LoadUnicodeMaps, which picks a predefined CMap by this name.
    m_collection = ReadCharacterCollection(descendant);
}

// Joins registry and ordering: "Adobe" and "Japan1" give "Adobe-Japan1"; the supplement number is
// left out. An entry that is no string, or a library exception during the lookup, gives an empty
// string, which matches no predefined collection.
std::string Type0Font::ReadCharacterCollection(SDF::Obj* descendant_dict) {
    try {
        const SDF::Obj* const info = descendant_dict->Get(SDF::Name("CIDSystemInfo")).Value();
        const SDF::Obj* const registry = info->Get(SDF::Name("Registry")).Value();
        const SDF::Obj* const ordering = info->Get(SDF::Name("Ordering")).Value();
        if (!registry->IsString() || !ordering->IsString()) {
            return std::string();
        }
        // The length comes from Size(), so a zero byte inside the string does not end it.
        std::string collection(reinterpret_cast<const char*>(registry->GetBuffer()),
                               registry->Size());
        collection += '-';
        collection.append(reinterpret_cast<const char*>(ordering->GetBuffer()), ordering->Size());
        return collection;
    } catch (const Common::Exception&) {
        return std::string();
    }
}

// Null when the implementation is not a CIDFont; GetWidth then falls back to the plain width by
// CID.
CIDFont* Type0Font::DescendantCID() const {
    return dynamic_cast<CIDFont*>(m_descendant.GetImpl());
}

bool Type0Font::IsSimple() const {
    return m_encoding == nullptr || m_encoding->IsSingleByte();
}

SDF::Obj* Type0Font::GetDescriptor() const {
    return m_descendant.GetDescriptor();
}

const char* Type0Font::GetFamilyName() {
    return m_descendant.GetFamilyName();
}

std::uint16_t Type0Font::GetUnitsPerEm() {
    return m_descendant.GetUnitsPerEm();
}

bool Type0Font::IsFixedWidth() const {
    return m_descendant.IsFixedWidth();
}

bool Type0Font::IsSerif() const {
    return m_descendant.IsSerif();
}

bool Type0Font::IsSymbolic() const {
    return m_descendant.IsSymbolic();
}

bool Type0Font::IsItalic() const {
    return m_descendant.IsItalic();
}

bool Type0Font::IsAllCap() const {
    return m_descendant.IsAllCap();
}

bool Type0Font::IsForceBold() const {
    return m_descendant.IsForceBold();
}

bool Type0Font::IsHorizontalMode() const {
    return m_encoding == nullptr || m_encoding->IsHorizontal();
}

// Takes the width by CID from an embedded descendant. Otherwise a substitute face may supply it,
// so the character is handed along when one is known.
double Type0Font::GetWidth(std::uint32_t char_code, std::uint32_t) {
    // Held to the end, so that no other thread taking this mutex changes the GID map setting
    // between SetGIDMap and the width request.
    const std::lock_guard<std::recursive_mutex> lock(m_descendant.GetFontMutex());
    const std::uint32_t cid = MapToCID(char_code);
    CIDFont* const cid_font = DescendantCID();
    if (m_descendant.IsEmbedded() || cid_font == nullptr) {
        return m_descendant.GetWidth(cid);
    }
    std::uint32_t glyph_value = char_code;
    std::uint16_t units[4];
    std::int32_t count = 0;
    // Both tests are needed: MapToUnicode answers true with count 0 for a code mapped to no
    // character, and such a code takes the CID route below.
    if (MapToUnicode(char_code, glyph_value, units, 4, count, 1) && count >= 1) {
        cid_font->SetGIDMap(false, cid);
        return cid_font->GetCIDWidth(cid, &glyph_value);
    }
    cid_font->SetGIDMap(true, cid);
    return cid_font->GetCIDWidth(cid, nullptr);
}

double Type0Font::GetMaxWidth() {
    return m_descendant.GetMaxWidth();
}

double Type0Font::GetMissingWidth() const {
    return m_descendant.GetMissingWidth();
}

// The descendant knows CIDs and not codes, so the code is converted first; GetBuiltInWidth does
// the same.
double Type0Font::GetVerticalAdvance(std::uint32_t char_code, double& vx, double& vy) {
    return m_descendant.GetVerticalAdvance(MapToCID(char_code), vx, vy);
}

CharMapIterator Type0Font::CharCodeBegin() {
    return m_descendant.CharCodeBegin();
}

CharMapIterator Type0Font::CharCodeEnd() {
    return m_descendant.CharCodeEnd();
}

// Follows the same choice as GetWidth between character and CID, with two exceptions: families
// drawn by CID skip the character route, and code 0 can end without a path.
bool Type0Font::GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                             std::vector<double>& points, bool conics_to_cubics,
                             const Matrix2D* transform, bool code_is_glyph_index,
                             std::uint32_t* glyph_index) {
    const std::lock_guard<std::recursive_mutex> lock(m_descendant.GetFontMutex());
    const std::uint32_t cid = MapToCID(char_code);
    if (!m_descendant.IsEmbedded()) {
        std::uint32_t glyph_value = char_code;
        std::uint16_t units[4];
        std::int32_t count = 0;
        if (!IsDrawnByCID() && MapToUnicode(char_code, glyph_value, units, 4, count, 1) &&
            count >= 1) {
            // Code 0 mapped to just U+FFFD, the replacement character, draws nothing instead of a
            // substitute face's replacement sign.
            if (char_code == 0 && count == 1 && units[0] == 0xFFFD) {
                return false;
            }
            m_descendant.SetGIDMap(false, cid);
            // The value passed is a character and no CID, matching the false given to SetGIDMap,
            // and the caller's code_is_glyph_index is replaced by false.
            return m_descendant.GetGlyphPath(glyph_value, operators, points, conics_to_cubics,
                                             transform, false, glyph_index);
        }
        m_descendant.SetGIDMap(true, cid);
    }
    return m_descendant.GetGlyphPath(cid, operators, points, conics_to_cubics, transform,
                                     code_is_glyph_index, glyph_index);
}

// True when a substitute face can be drawn by CID: the descendant is of type CIDType0, the CMap is
// one of the two Identity maps, the requested name contains a listed family, and the face picked
// really belongs to that family. Otherwise the character route applies.
bool Type0Font::IsDrawnByCID() {
    if (m_descendant.GetType() != Font::e_CIDType0 || m_encoding == nullptr) {
        return false;
    }
    const std::string encoding = m_encoding->GetName();
    // Under Identity the CID equals the two-byte code: code 0x0123 is CID 0x0123.
    if (encoding != "Identity-H" && encoding != "Identity-V") {
        return false;
    }
    FontImpl* const descendant = m_descendant.GetImpl();
    const char* const name = descendant->GetName();
    // The name may be null, and std::string must not be built from a null pointer.
    const std::string requested = name != nullptr ? name : "";
    for (const char* const family : kFamiliesDrawnByCID) {
        if (requested.find(family) == std::string::npos) {
            continue;
        }
        try {
            // The substitute is made here rather than by the glyph request that follows, so
            // that the first glyph takes the same route as the later ones.
            descendant->SelectSubstitute();
            const SmallString<128> face = descendant->GetSubstFontName();
            return FaceMatchesFamily(face.AsStringRef(), StringRef(""), StringRef(requested));
        } catch (const Common::Exception&) {
            // Without a substitute to compare, the glyph is sought by character.
            return false;
        }
    }
    return false;
}

bool Type0Font::IsIdentityCIDToGIDMap() {
    return m_descendant.GetImpl() != nullptr && m_descendant.GetImpl()->IsIdentityCIDToGIDMap();
}

std::string Type0Font::GetCIDOrdering() {
    return m_descendant.GetImpl() != nullptr ? m_descendant.GetImpl()->GetCIDOrdering()
                                             : std::string();
}

// A table of 256 glyph names cannot describe multi-byte codes, so callers must check the font type
// before asking.
const char* const* Type0Font::GetEncoding() {
    throw Common::FormatException("false", 297, kFile, "GetEncoding",
                                  "GetEncoding() can't be applied to Type0 font.");
}

bool Type0Font::IsEmbedded() const {
    return m_descendant.IsEmbedded();
}

double Type0Font::GetAscent() {
    return m_descendant.GetAscent();
}

double Type0Font::GetDescent() {
    return m_descendant.GetDescent();
}

FontRect Type0Font::GetBBox() {
    return m_descendant.GetBBox();
}

FontRect Type0Font::GetBBoxForSelection() {
    return m_descendant.GetBBoxForSelection();
}

bool Type0Font::IsCFF() {
    return m_descendant.IsCFF();
}

// Without a CMap each code becomes CID 0, the undefined glyph.
std::uint32_t Type0Font::MapToCID(std::uint32_t char_code) {
    return m_encoding != nullptr ? m_encoding->MapToCID(char_code) : 0;
}

std::uint32_t Type0Font::MapToCID(const std::uint8_t* bytes, std::int32_t count,
                                  std::uint32_t& char_code, std::uint32_t& cid) {
    if (m_encoding == nullptr) {
        // Matches IsSimple, which reports one-byte codes when there is no CMap; the bytes are not
        // read.
        char_code = 0;
        cid = 0;
        return 1;
    }
    return m_encoding->MapToCID(bytes, count, char_code, cid);
}

// Takes a CID, unlike GetWidth and GetGlyphPath, so a caller holding a character code must run
// MapToCID first.
bool Type0Font::GetGlyphIndex(std::uint32_t cid, std::uint32_t& glyph_index) {
    return m_descendant.GetGlyphIndex(cid, glyph_index);
}

double Type0Font::GetBuiltInWidth(std::uint32_t char_code) {
    return m_descendant.GetBuiltInWidth(MapToCID(char_code));
}

std::unique_ptr<Filters::Filter> Type0Font::GetSubstFontData() {
    return m_descendant.GetSubstFontData();
}

std::shared_ptr<FT::FreeTypeFace> Type0Font::GetActiveFace() {
    return m_descendant.GetActiveFace();
}

std::uint32_t Type0Font::GetWeight() {
    // 400 is the usual number for a regular weight.
    return m_descendant.GetImpl() != nullptr ? m_descendant.GetImpl()->GetWeight() : 400;
}

double Type0Font::GetGIDHorzAdvance(std::uint32_t glyph_index) {
    return m_descendant.GetGIDHorzAdvance(glyph_index);
}

double Type0Font::GetGIDVertAdvance(std::uint32_t glyph_index) {
    return m_descendant.GetGIDVertAdvance(glyph_index);
}

double Type0Font::GetGIDDescender(std::uint32_t glyph_index) {
    return m_descendant.GetGIDDescender(glyph_index);
}

// Takes the mutex that MapToUnicode holds while it reads the maps, so a lookup does not meet a
// half-replaced one.
void Type0Font::SetToUnicode(SDF::Obj* to_unicode) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_font_dict->Put(SDF::Name("ToUnicode"), to_unicode);
    // The CMap is made from the object found in the dictionary after the Put, so it reflects what
    // was stored and not the argument.
    SDF::Obj* const stored = m_font_dict->FindObj(SDF::Name("ToUnicode"));
    if (stored != nullptr) {
        m_to_unicode = CMap::Create(stored);
        // Keeps LoadUnicodeMaps from reading the entry a second time.
        m_to_unicode_loaded = true;
    }
}

void Type0Font::ReadFontDescriptor() {
    m_descendant.ReadFontDescriptor();
}

// The mark is set on this font and on the descendant, since substitution happens in the descendant
// while callers hold this one. ClearGlyphWidthKeys reaches both for the same reason.
void Type0Font::SetSubstituteMark(const FontSupport::FontRequest& request) {
    FontImpl::SetSubstituteMark(request);
    m_descendant.GetImpl()->SetSubstituteMark(request);
}

void Type0Font::ClearGlyphWidthKeys() {
    FontImpl::ClearGlyphWidthKeys();
    m_descendant.GetImpl()->ClearGlyphWidthKeys();
}

SDF::Obj* Type0Font::InitSubstFontDescriptor() {
    return m_descendant.GetImpl()->InitSubstFontDescriptor();
}

void Type0Font::PrepareSubstChars(const std::uint8_t* begin, const std::uint8_t* end,
                                  std::uint32_t code_length, FontImpl* unicode_font) {
    // The descendant works with CIDs, so when the caller names no font for the Unicode mapping,
    // this one, which has the maps, is passed.
    m_descendant.GetImpl()->PrepareSubstChars(begin, end, code_length,
                                              unicode_font != nullptr ? unicode_font : this);
}

void Type0Font::PrepareToRenderText(const UString& text) {
    m_descendant.GetImpl()->PrepareToRenderText(text);
}

std::uint32_t Type0Font::GetSubstIDNumber() {
    return m_descendant.GetSubstIDNumber();
}

std::int32_t Type0Font::GetDescendantSubstGlyphWidth(std::uint32_t value) {
    return m_descendant.GetSubstGlyphWidth(value);
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
