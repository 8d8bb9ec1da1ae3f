// The font handle: construction through the document's resource cache and the font factory, and
// the forwarding of every operation to the shared implementation.
#include "PDF/Font/Font.h"

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// The source name given to the exceptions raised by the constructor and by Checked.
constexpr const char* kFile = "PDF/Font";

}  // namespace

Font::Font(SDF::Obj* font_dict) {
    if (font_dict == nullptr) {
        return;
    }
    // On a hit the cached resource is already in this handle, which is why GetResource can be
    // asked right away.
    if (FindCached(font_dict)) {
        // The cache may hold a resource of another kind under this dictionary. GetImpl later casts
        // without a check, so this test is what keeps a resource that is no FontImpl out of a
        // Font.
        if (dynamic_cast<FontImpl*>(GetResource()) == nullptr) {
            Release();
            throw Common::FormatException("v", 30, kFile, "Font", "Bad font");
        }
        return;
    }
    // The unique_ptr owns the new implementation until release() hands it to the constructor
    // below, which chooses between the cache and plain shared ownership. An error from the factory
    // passes with this handle still empty.
    std::unique_ptr<FontImpl> impl = FontImpl::Create(font_dict);
    *this = Font(impl.release());
}

Font::Font(FontImpl* impl) {
    if (impl == nullptr) {
        return;
    }
    // The cache entry of an indirect dictionary keeps the implementation until the cache
    // evicts it or the document goes; otherwise the handles alone own it.
    SDF::Obj* const dict = impl->GetSDFObj();
    // The order counts: AttachCached is tried only for an indirect dictionary. When it gives
    // false, control falls through and the implementation is still owned by this handle.
    if (dict != nullptr && dict->IsIndirect() && AttachCached(*impl)) {
        return;
    }
    // The base operator is named because Font's own assignment takes a Font, while this assigns a
    // bare ResourceHandle.
    SDF::ResourceHandle::operator=(SDF::ResourceHandle(impl));
}

// The unchecked cast relies on both constructors storing nothing but a FontImpl. An empty handle
// gives a null pointer, so callers test the result or go through Checked.
FontImpl* Font::GetImpl() const {
    return static_cast<FontImpl*>(GetResource());
}

// The gate in front of the forwarding methods: it turns an empty handle into an exception that
// carries the name of the calling operation. The reference stays usable only while a handle or the
// cache keeps the implementation, so it should not be stored.
FontImpl& Font::Checked(const char* function) const {
    FontImpl* const impl = GetImpl();
    if (impl == nullptr) {
        throw Common::FormatException("mp_impl", 51, kFile, function, "Bad font");
    }
    return *impl;
}

Font::Type Font::GetType() const {
    return Checked("GetType").GetType();
}

bool Font::IsSimple() const {
    return Checked("IsSimple").IsSimple();
}

// Uses GetImpl instead of Checked, so a caller can ask any handle for its dictionary and take none
// as the sign of an empty one.
SDF::Obj* Font::GetSDFObj() const {
    const FontImpl* const impl = GetImpl();
    return impl != nullptr ? impl->GetSDFObj() : nullptr;
}

SDF::Obj* Font::GetDescriptor() const {
    return Checked("GetDescriptor").GetDescriptor();
}

const char* Font::GetName() const {
    return Checked("GetName").GetName();
}

Font::StandardType1Font Font::GetStandardType1FontType() const {
    return Checked("GetStandardType1FontType").GetStandardType1FontType();
}

double Font::GetMissingWidth() const {
    return Checked("GetMissingWidth").GetMissingWidth();
}

bool Font::IsFixedWidth() const {
    return Checked("IsFixedWidth").IsFixedWidth();
}

bool Font::IsSerif() const {
    return Checked("IsSerif").IsSerif();
}

bool Font::IsSymbolic() const {
    return Checked("IsSymbolic").IsSymbolic();
}

bool Font::IsItalic() const {
    return Checked("IsItalic").IsItalic();
}

bool Font::IsAllCap() const {
    return Checked("IsAllCap").IsAllCap();
}

bool Font::IsForceBold() const {
    return Checked("IsForceBold").IsForceBold();
}

bool Font::IsHorizontalMode() const {
    return Checked("IsHorizontalMode").IsHorizontalMode();
}

// const covers the handle, not the font: copies share one implementation, so a mode set through
// one of them applies to the others too.
void Font::SetHMode(bool horizontal) const {
    Checked("SetHMode").SetHMode(horizontal);
}

double Font::GetWidth(std::uint32_t char_code) const {
    // The implementation's second argument is fixed at 0 here; a caller that needs another value
    // has to go through GetImpl.
    return Checked("GetWidth").GetWidth(char_code, 0);
}

double Font::GetMaxWidth() const {
    return Checked("GetMaxWidth").GetMaxWidth();
}

Fnt::FontRect Font::GetBBox() const {
    return Checked("GetBBox").GetBBox();
}

Fnt::FontRect Font::GetBBoxForSelection() const {
    return Checked("GetBBoxForSelection").GetBBoxForSelection();
}

double Font::GetAscent() const {
    return Checked("GetAscent").GetAscent();
}

double Font::GetDescent() const {
    return Checked("GetDescent").GetDescent();
}

bool Font::IsEmbedded() const {
    return Checked("IsEmbedded").IsEmbedded();
}

bool Font::IsCFF() const {
    return Checked("IsCFF").IsCFF();
}

// The walk runs from here to CharCodeEnd. Iterators compare by face and code, so both ends must
// come from the same font.
CharMapIterator Font::CharCodeBegin() const {
    return Checked("CharCodeBegin").CharCodeBegin();
}

CharMapIterator Font::CharCodeEnd() const {
    return Checked("CharCodeEnd").CharCodeEnd();
}

bool Font::GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                        std::vector<double>& points, bool conics_to_cubics,
                        const Matrix2D* transform, bool code_is_glyph_index,
                        std::uint32_t* glyph_index) const {
    return Checked("GetGlyphPath")
        .GetGlyphPath(char_code, operators, points, conics_to_cubics, transform,
                      code_is_glyph_index, glyph_index);
}

bool Font::GetGlyphPathWithMatrix(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                                  std::vector<double>& points, const Matrix2D* transform,
                                  bool code_is_glyph_index) const {
    // Goes through this class's GetGlyphPath, so an empty handle raises under that name. The null
    // pointer means that the glyph index is not reported.
    return GetGlyphPath(char_code, operators, points, true, transform, code_is_glyph_index,
                        nullptr);
}

bool Font::MapToUnicode(std::uint32_t char_code, std::uint16_t* out, std::int32_t capacity,
                        std::int32_t& count, std::uint8_t flags) const {
    // The state starts at 0 on every call and is dropped afterwards, so nothing carries over from
    // one char code to the next.
    std::uint32_t state = 0;
    return Checked("MapToUnicode").MapToUnicode(char_code, state, out, capacity, count, flags);
}

bool Font::MapToCharcode(std::uint16_t unicode, std::uint32_t& char_code) const {
    return Checked("MapToCharcode").MapToCharcode(unicode, char_code);
}

// Stops at the first unit that fails. Empty text gives true without reaching the implementation,
// so an empty handle raises only once there is a unit to map.
bool Font::MapToCharcodes(const UString& text) const {
    const std::uint32_t length = text.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint32_t code = 0;
        std::uint32_t glyph = 0;
        // The code must be mapped before its glyph is looked up, and a code alone is not enough: a
        // unit that maps to a code without a glyph still fails. U+1F600 is tried as 0xD83D and
        // then 0xDE00, each by itself.
        if (!MapToCharcode(text.GetAt(i), code) || !GetGlyphIndex(code, glyph)) {
            return false;
        }
    }
    return true;
}

bool Font::CanMapToByteEncoding(const UString& text, std::uint8_t flags) const {
    return Checked("CanMapToByteEncoding").CanMapToByteEncoding(text, flags);
}

const char* Font::GetFamilyName() const {
    return Checked("GetFamilyName").GetFamilyName();
}

std::uint16_t Font::GetUnitsPerEm() const {
    return Checked("GetUnitsPerEm").GetUnitsPerEm();
}

SDF::Obj* Font::GetType3GlyphStream(std::uint32_t char_code) const {
    return Checked("GetType3GlyphStream").GetType3GlyphStream(char_code);
}

Matrix2D Font::GetType3FontMatrix() const {
    return Checked("GetType3FontMatrix").GetType3FontMatrix();
}

double Font::GetVerticalAdvance(std::uint32_t char_code, double& x, double& y) const {
    return Checked("GetVerticalAdvance").GetVerticalAdvance(char_code, x, y);
}

// The result is a handle of its own, so it can outlive this one.
Font Font::GetDescendant() const {
    return Checked("GetDescendant").GetDescendant();
}

std::uint32_t Font::MapToCID(std::uint32_t char_code) const {
    return Checked("MapToCID").MapToCID(char_code);
}

// Reads from raw bytes where the overload above takes a finished char code; the code and the CID
// come back through the references, apart from the returned number. Both overloads raise under the
// same name.
std::uint32_t Font::MapToCID(const std::uint8_t* bytes, std::int32_t count,
                             std::uint32_t& char_code, std::uint32_t& cid) const {
    return Checked("MapToCID").MapToCID(bytes, count, char_code, cid);
}

double Font::GetBuiltInWidth(std::uint32_t char_code) const {
    return Checked("GetBuiltInWidth").GetBuiltInWidth(char_code);
}

// Like SetHMode, this acts on the shared implementation and so reaches each copy of the handle.
void Font::SetGIDMap(bool glyph_index_mode, std::uint32_t glyph_index) const {
    Checked("SetGIDMap").SetGIDMap(glyph_index_mode, glyph_index);
}

void Font::ReadFontDescriptor() const {
    Checked("ReadFontDescriptor").ReadFontDescriptor();
}

bool Font::GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) const {
    return Checked("GetGlyphIndex").GetGlyphIndex(char_code, glyph_index);
}

// Takes a glyph index, such as GetGlyphIndex gives, and not a char code as GetWidth does; the two
// number spaces must not be mixed.
double Font::GetGIDHorzAdvance(std::uint32_t glyph_index) const {
    return Checked("GetGIDHorzAdvance").GetGIDHorzAdvance(glyph_index);
}

double Font::GetGIDVertAdvance(std::uint32_t glyph_index) const {
    return Checked("GetGIDVertAdvance").GetGIDVertAdvance(glyph_index);
}

double Font::GetGIDDescender(std::uint32_t glyph_index) const {
    return Checked("GetGIDDescender").GetGIDDescender(glyph_index);
}

bool Font::IsSubsetted() const {
    return Checked("IsSubsetted").IsSubsetted();
}

void Font::InitSubstFontDescriptor() const {
    Checked("InitSubstFontDescriptor").InitSubstFontDescriptor();
}

std::int32_t Font::GetSubstGlyphWidth(std::uint32_t glyph) const {
    return Checked("GetSubstGlyphWidth").GetSubstGlyphWidth(glyph);
}

// The mutex belongs to the implementation, so copies of a handle lock the same one. Being
// recursive, it lets the holder call methods that lock it again on the same thread. A handle must
// be kept for as long as the lock is held, or the mutex could go with the implementation.
std::recursive_mutex& Font::GetFontMutex() const {
    return Checked("GetFontMutex").GetFontMutex();
}

void Font::PrepareToRenderText(const UString& text) const {
    Checked("PrepareToRenderText").PrepareToRenderText(text);
}

std::uint32_t Font::GetSubstIDNumber() const {
    return Checked("GetSubstIDNumber").GetSubstIDNumber();
}

// The caller owns the returned filter.
std::unique_ptr<Filters::Filter> Font::GetSubstFontData() const {
    return Checked("GetSubstFontData").GetSubstFontData();
}

// The shared pointer keeps the face object alive even after the last font handle has gone.
std::shared_ptr<FT::FreeTypeFace> Font::GetActiveFace() const {
    return Checked("GetActiveFace").GetActiveFace();
}

}  // namespace PDF
}  // namespace qel
