// CID fonts, the descendants of Type 0 fonts: widths and vertical metrics by CID (/DW, /W, /DW2,
// /W2), the CID-to-glyph map, the character collection, and the glyphs of the program in use.
// The two kinds differ in their type and in how they collect the glyphs in use.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Common/NonOverlappingRangedMap.h"
#include "PDF/Font/FontImpl.h"

namespace qel {
namespace PDF {
namespace Fnt {

// The vertical metrics of one CID: the vertical displacement and the position vector.
struct CIDVerticalMetrics {
    std::int32_t w1y = 0;
    std::int32_t vx = 0;
    std::int32_t vy = 0;

    bool operator==(const CIDVerticalMetrics& other) const {
        return w1y == other.w1y && vx == other.vx && vy == other.vy;
    }
};

class CIDFont : public FontImpl {
public:
    // Reads the widths and the CID-to-glyph map. Raises "The font is missing a FontDescriptor",
    // the errors of malformed width arrays and those of decoding the map stream.
    explicit CIDFont(SDF::Obj* font_dict);

    bool IsHorizontalMode() const override { return m_horizontal; }
    void SetHMode(bool horizontal) override { m_horizontal = horizontal; }
    // The width of the CID in 1/1000 em (the flag is not used).
    double GetWidth(std::uint32_t cid, std::uint32_t flag) override;
    // The width of the CID; on a font the library made (/_CharSet), a CID without a width is
    // measured on the substitute (by `unicode` when given) and joins /W.
    double GetCIDWidth(std::uint32_t cid, const std::uint32_t* unicode);
    // The largest width of /W, at least 0.
    double GetMaxWidth() override;
    double GetMissingWidth() const override { return m_default_width; }
    // The vertical displacement of the CID; `vx`, `vy` get its position vector.
    double GetVerticalAdvance(std::uint32_t cid, double& vx, double& vy) override;
    // Raises "MapToUnicode() can't be applied to CIDFont font.".
    bool MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                      std::int32_t capacity, std::int32_t& count, std::uint8_t flags) override;
    // Raises "GetEncoding() can't be applied to CIDFont font.".
    const char* const* GetEncoding() override;
    bool IsIdentityCIDToGIDMap() override;
    std::string GetCIDOrdering() override;
    // Whether the descriptor's FontFile3 is a stream of Subtype CIDFontType0C. Raises
    // "CIDFont is missing required FontDescriptor".
    bool IsCFF() override;
    // The glyph of a CID: through the map of an embedded program, else the CID itself; glyph 0
    // and false past the map or when no program loads.
    bool GetGlyphIndex(std::uint32_t cid, std::uint32_t& glyph_index) override;
    // The glyphs of the open face in use: glyph 0 and the space-like glyphs unless
    // `skip_blank`, and every glyph with an outline. `unicode_font` maps each glyph index.
    virtual std::set<std::uint16_t> CollectUsedGlyphs(const Font& unicode_font, bool skip_blank);

    // Sizes at which the tables stop.
    static constexpr std::size_t kMaxCIDToGIDEntries = 65536;

protected:
    std::int32_t m_default_width = 1000;
    std::int32_t m_default_w1y = -1000;
    std::int32_t m_default_vy = 880;
    NonOverlappingRangedMap<double> m_widths;
    NonOverlappingRangedMap<CIDVerticalMetrics> m_vertical_metrics;
    std::vector<std::uint16_t> m_cid_to_gid;
    bool m_horizontal = true;

private:
    void ReadWidths();
    void ReadVerticalMetrics();
    void ReadCIDToGIDMap();
};

// CID fonts with CFF or Type 1 glyphs (/CIDFontType0).
class CIDType0Font : public CIDFont {
public:
    using CIDFont::CIDFont;
    Font::Type GetType() const override { return Font::e_CIDType0; }
};

// CID fonts with TrueType glyphs (/CIDFontType2).
class CIDType2Font : public CIDFont {
public:
    using CIDFont::CIDFont;
    Font::Type GetType() const override { return Font::e_CIDType2; }
    // The base set narrowed to the glyphs the CID-to-glyph map reaches, when there is a map.
    std::set<std::uint16_t> CollectUsedGlyphs(const Font& unicode_font, bool skip_blank) override;
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
