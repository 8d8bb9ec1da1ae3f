// The font handle that the rest of the library holds: a shared FontImpl, found in the
// document's resource cache or made by the font factory from a font dictionary. Copies share the
// implementation. Every operation of an empty handle but GetSDFObj raises "Bad font".
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/RefCountedPtr.h"
#include "Common/UString.h"
#include "PDF/Font/FontRect.h"
#include "SDF/ResourceHandle.h"

struct FT_FaceRec_;

namespace qel {

namespace Filters {
class Filter;
}  // namespace Filters

namespace FT {
class FreeTypeFace;
}  // namespace FT

namespace FontSupport {
class FontRequest;
}  // namespace FontSupport

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class FontImpl;
class iShapedText;

// A position among the char codes a font program maps: the face and the code, or the end (no
// face, code -1).
class CharMapIterator {
public:
    CharMapIterator() = default;
    CharMapIterator(FT_FaceRec_* face, std::int64_t code) : m_face(face), m_code(code) {}

    // The code, -1 at the end.
    std::int64_t Current() const { return m_code; }
    // Moves to the next mapped code, or to the end after the last.
    CharMapIterator& operator++();
    bool operator==(const CharMapIterator& other) const {
        return m_face == other.m_face && m_code == other.m_code;
    }
    bool operator!=(const CharMapIterator& other) const { return !(*this == other); }

private:
    FT_FaceRec_* m_face = nullptr;
    std::int64_t m_code = -1;
};

class Font : private SDF::ResourceHandle {
public:
    enum Type : std::int32_t {
        e_Type1 = 0,
        e_TrueType = 1,
        e_MMType1 = 2,
        e_Type3 = 3,
        e_Type0 = 4,
        e_CIDType0 = 5,
        e_CIDType2 = 6,
    };

    enum StandardType1Font : std::int32_t {
        e_times_roman = 0,
        e_times_bold = 1,
        e_times_italic = 2,
        e_times_bolditalic = 3,
        e_helvetica = 4,
        e_helvetica_bold = 5,
        e_helvetica_oblique = 6,
        e_helvetica_boldoblique = 7,
        e_courier = 8,
        e_courier_bold = 9,
        e_courier_oblique = 10,
        e_courier_boldoblique = 11,
        e_symbol = 12,
        e_zapf_dingbats = 13,
        e_null = 14,
    };

    Font() = default;
    // The font of a font dictionary (none: an empty handle): the implementation the document
    // has cached for it, else a new one from the font factory, cached when the dictionary is
    // indirect. Raises "Bad font" when the cached resource is no font; the factory's errors
    // pass.
    explicit Font(SDF::Obj* font_dict);
    // The first handle on a new implementation (none: an empty handle); cached in its
    // document when its dictionary is indirect, else owned by the handles alone.
    explicit Font(FontImpl* impl);
    Font(const Font& other) = default;
    Font& operator=(const Font& other) = default;
    virtual ~Font() = default;

    // Fonts made by the library (FontFromRequest.cpp). A composite font for the request, not
    // embedded: a Type 0 dictionary with a CIDFontType0 descendant drawn by a substitute face
    // while the document is open and marked (an empty "_Subst") for the pre-save font pass.
    // Equal requests share one font through the document's registry. `base_font` replaces the
    // PostScript name made from the request when it is at least as long; CID mode 0 adds
    // /ToUnicode /Identity-H, mode 1 /CIDToGIDMap /Identity, -1 neither.
    static Font CreateFromRequest(SDF::SDFDoc& doc, const FontSupport::FontRequest& request,
                                  const UString& base_font, std::int32_t cid_mode);
    // CreateFromRequest for the request of a family name (parsed), covering the characters of
    // `text` when one is given; the name is the base font when it looks like a PostScript name.
    static Font CreateByName(SDF::SDFDoc& doc, const char* family, const UString* text,
                             std::int32_t cid_mode);
    // The composite TrueType font of the face (CIDTrueTypeEmbedding.cpp): its bytes opened
    // again at face 0 (a later face of a collection taken out of it first), embedded when asked
    // (as they are and marked for subsetting at save with `subset`; a face of CFF outlines is
    // always marked, since its bytes are no TrueType program), CIDs the glyph indices in
    // CID mode 1, else the codes of the face's best character map. Raises "The font file could
    // not be opened or read" when FreeType refuses the bytes and "Failed to extract ttf from
    // ttc" for a later face of a collection that cannot be taken out; the creation's errors
    // pass.
    static Font CreateCIDTrueTypeFont(SDF::SDFDoc& doc, const FT::FreeTypeFace& face, bool embed,
                                      bool subset, std::int32_t cid_mode);

    // The implementation, or none for an empty handle.
    FontImpl* GetImpl() const;

    Type GetType() const;
    bool IsSimple() const;
    // The font dictionary; none for an empty handle.
    SDF::Obj* GetSDFObj() const;
    SDF::Obj* GetDescriptor() const;
    const char* GetName() const;
    StandardType1Font GetStandardType1FontType() const;
    double GetMissingWidth() const;
    bool IsFixedWidth() const;
    bool IsSerif() const;
    bool IsSymbolic() const;
    bool IsItalic() const;
    bool IsAllCap() const;
    bool IsForceBold() const;
    bool IsHorizontalMode() const;
    void SetHMode(bool horizontal) const;
    // In 1/1000 text space units.
    double GetWidth(std::uint32_t char_code) const;
    double GetMaxWidth() const;
    Fnt::FontRect GetBBox() const;
    Fnt::FontRect GetBBoxForSelection() const;
    double GetAscent() const;
    double GetDescent() const;
    bool IsEmbedded() const;
    bool IsCFF() const;
    CharMapIterator CharCodeBegin() const;
    CharMapIterator CharCodeEnd() const;
    bool GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool conics_to_cubics,
                      const Matrix2D* transform = nullptr, bool code_is_glyph_index = false,
                      std::uint32_t* glyph_index = nullptr) const;
    // GetGlyphPath with conic curves turned into cubic ones.
    bool GetGlyphPathWithMatrix(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                                std::vector<double>& points, const Matrix2D* transform,
                                bool code_is_glyph_index) const;
    bool MapToUnicode(std::uint32_t char_code, std::uint16_t* out, std::int32_t capacity,
                      std::int32_t& count, std::uint8_t flags = 0) const;
    bool MapToCharcode(std::uint16_t unicode, std::uint32_t& char_code) const;
    // Whether every UTF-16 unit of the text, one at a time, maps to a char code that has a glyph
    // (surrogate pairs are not combined).
    bool MapToCharcodes(const UString& text) const;
    bool CanMapToByteEncoding(const UString& text, std::uint8_t flags) const;
    const char* GetFamilyName() const;
    std::uint16_t GetUnitsPerEm() const;
    SDF::Obj* GetType3GlyphStream(std::uint32_t char_code) const;
    Matrix2D GetType3FontMatrix() const;
    double GetVerticalAdvance(std::uint32_t char_code, double& x, double& y) const;
    Font GetDescendant() const;
    std::uint32_t MapToCID(std::uint32_t char_code) const;
    std::uint32_t MapToCID(const std::uint8_t* bytes, std::int32_t count, std::uint32_t& char_code,
                           std::uint32_t& cid) const;
    double GetBuiltInWidth(std::uint32_t char_code) const;
    void SetGIDMap(bool glyph_index_mode, std::uint32_t glyph_index) const;
    void ReadFontDescriptor() const;
    bool GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) const;
    double GetGIDHorzAdvance(std::uint32_t glyph_index) const;
    double GetGIDVertAdvance(std::uint32_t glyph_index) const;
    double GetGIDDescender(std::uint32_t glyph_index) const;
    bool IsSubsetted() const;
    void InitSubstFontDescriptor() const;
    std::int32_t GetSubstGlyphWidth(std::uint32_t glyph) const;
    // The implementation's recursive mutex, for a caller that makes several calls in a row.
    std::recursive_mutex& GetFontMutex() const;
    // The characters that are about to be drawn, for the font's substitute (FontImpl).
    void PrepareToRenderText(const UString& text) const;
    std::uint32_t GetSubstIDNumber() const;
    // An input filter over the font data in use, or none.
    std::unique_ptr<Filters::Filter> GetSubstFontData() const;
    // The face a substitute draws with, or none.
    std::shared_ptr<FT::FreeTypeFace> GetActiveFace() const;

    // The text shaped into glyphs of the font's program (PDF/Font/ShapedText.h); a font other
    // than a Type 0 font gives a run without glyphs. Raises "Unable to read font data" for an
    // empty program; the errors of the face and of the shaper pass.
    virtual RefCountedPtr<iShapedText> GetShapedText(const UString& text) const;

private:
    FontImpl& Checked(const char* function) const;
};

}  // namespace PDF
}  // namespace qel
