// Type 0 (composite) fonts: the encoding CMap that turns the bytes of a string into char codes
// and CIDs, the descendant CID font that answers metrics and glyphs, and the Unicode mapping
// through /ToUnicode, the "-UCS2" CMap of the character collection or "__toUnicodeSup".
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "PDF/Font/CMap.h"
#include "PDF/Font/FontImpl.h"

namespace qel {
namespace PDF {
namespace Fnt {

class CIDFont;

class Type0Font : public FontImpl {
public:
    // Raises the strict lookup's error for a missing /Encoding or /DescendantFonts, "Wrong type
    // of the descendant font" for a descendant that is no CID font, and the descendant's
    // errors. An /Encoding that names no predefined CMap leaves the font without encoding.
    explicit Type0Font(SDF::Obj* font_dict);

    Font::Type GetType() const override { return Font::e_Type0; }
    bool IsSimple() const override;
    SDF::Obj* GetDescriptor() const override;
    const char* GetFamilyName() override;
    std::uint16_t GetUnitsPerEm() override;
    bool IsFixedWidth() const override;
    bool IsSerif() const override;
    bool IsSymbolic() const override;
    bool IsItalic() const override;
    bool IsAllCap() const override;
    bool IsForceBold() const override;
    bool IsHorizontalMode() const override;
    // The descendant's width of the code's CID; for a program that is not embedded, of the
    // code's Unicode value when it has one.
    double GetWidth(std::uint32_t char_code, std::uint32_t flag) override;
    double GetMaxWidth() override;
    double GetMissingWidth() const override;
    double GetVerticalAdvance(std::uint32_t char_code, double& vx, double& vy) override;
    CharMapIterator CharCodeBegin() override;
    CharMapIterator CharCodeEnd() override;
    bool GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool conics_to_cubics, const Matrix2D* transform,
                      bool code_is_glyph_index, std::uint32_t* glyph_index) override;
    // The code's text: through /ToUnicode, else the "-UCS2" CMap of an Adobe collection, else
    // "__toUnicodeSup"; otherwise false with U+E000 plus the code (below 6399) or U+FFFD. A code
    // of the range given to characters above U+FFFF (SupplementaryCodes.h) that the supplement
    // holds takes the supplement's text first, and a character above U+FFFF as its glyph value.
    bool MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                      std::int32_t capacity, std::int32_t& count, std::uint8_t flags) override;
    bool IsIdentityCIDToGIDMap() override;
    std::string GetCIDOrdering() override;
    // Raises "GetEncoding() can't be applied to Type0 font.".
    const char* const* GetEncoding() override;
    bool IsEmbedded() const override;
    double GetAscent() override;
    double GetDescent() override;
    FontRect GetBBox() override;
    FontRect GetBBoxForSelection() override;
    bool IsCFF() override;
    Font GetDescendant() override { return m_descendant; }
    std::uint32_t MapToCID(std::uint32_t char_code) override;
    std::uint32_t MapToCID(const std::uint8_t* bytes, std::int32_t count, std::uint32_t& char_code,
                           std::uint32_t& cid) override;
    // The descendant's glyph of the value taken as a CID (the code is not mapped).
    bool GetGlyphIndex(std::uint32_t cid, std::uint32_t& glyph_index) override;
    double GetBuiltInWidth(std::uint32_t char_code) override;
    std::unique_ptr<Filters::Filter> GetSubstFontData() override;
    std::shared_ptr<FT::FreeTypeFace> GetActiveFace() override;
    std::uint32_t GetWeight() override;
    double GetGIDHorzAdvance(std::uint32_t glyph_index) override;
    double GetGIDVertAdvance(std::uint32_t glyph_index) override;
    double GetGIDDescender(std::uint32_t glyph_index) override;
    // Puts the object under /ToUnicode and reads it as the font's ToUnicode map; a CMap name
    // that is not predefined raises CMapNotFoundExc after the dictionary changed.
    void SetToUnicode(SDF::Obj* to_unicode) override;
    void ReadFontDescriptor() override;
    void SetSubstituteMark(const FontSupport::FontRequest& request) override;
    void ClearGlyphWidthKeys() override;
    SDF::Obj* InitSubstFontDescriptor() override;
    // Forwarded to the descendant, whose characters' Unicode values come from this font (its
    // ToUnicode maps) unless `unicode_font` names another.
    void PrepareSubstChars(const std::uint8_t* begin, const std::uint8_t* end,
                           std::uint32_t code_length, FontImpl* unicode_font) override;
    void PrepareToRenderText(const UString& text) override;
    std::uint32_t GetSubstIDNumber() override;
    // The descendant's substitute width of the value.
    std::int32_t GetDescendantSubstGlyphWidth(std::uint32_t value);

    // The descendant's character collection: "/Registry-/Ordering" when both are strings, else
    // empty (also when an entry is missing).
    static std::string ReadCharacterCollection(SDF::Obj* descendant_dict);

private:
    // The descendant's CID font, none when the cached implementation is of another kind.
    CIDFont* DescendantCID() const;
    // Whether a descendant without program is drawn by CID even where the code has Unicode: a
    // CIDFontType0 under an Identity CMap, of a family whose CIDs are its glyph order, whose
    // substitute face is that family. The descendant's substitute is made first.
    bool IsDrawnByCID();
    // Creates the ToUnicode or "-UCS2" map once; the caller holds m_mutex.
    void LoadUnicodeMaps();
    // The text of the code in "__toUnicodeSup"; false when it has none.
    bool MapBySupplement(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                         std::int32_t capacity, std::int32_t& count);

    std::mutex m_mutex;
    std::unique_ptr<CMap> m_encoding;
    std::unique_ptr<CMap> m_ucs2_cmap;
    std::string m_collection;
    Font m_descendant;
};

// The glyph value of a Unicode answer: the first unit, or for a text that begins with a
// surrogate (DC00-DFFF or D800-D8FF) its first later unit that is neither, else the char code.
std::uint32_t GlyphValueOfUnits(const std::uint16_t* units, std::int32_t count,
                                std::uint32_t char_code);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
