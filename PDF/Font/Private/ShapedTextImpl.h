// The shaped text that Font::GetShapedText gives: the shaper's glyph records, the indices of the
// records that are glyphs of the run, and the status of the shaping.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Common/UString.h"
#include "FontSupport/ShapedGlyph.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/ShapedText.h"

namespace qel {
namespace PDF {

class ShapedTextImpl : public iShapedText {
public:
    // Positions are in 1/4000 em.
    static constexpr double kScale = 4000.0;

    // The run of the records: every record but those that have no glyph and do not begin a
    // cluster is a glyph of it. Keeps `font` alive as long as the run lives.
    ShapedTextImpl(const FontSupport::ShapedGlyph* records, std::uint32_t count,
                   const UString& text, const Font& font, std::int32_t status, std::int32_t reason);

    const char* GetTypeName() const override { return "ShapedTextImpl"; }
    double GetScale() const override { return kScale; }
    std::int32_t GetStatus() const override { return m_status; }
    std::int32_t GetStatusReason() const override { return m_reason; }
    UString GetText() const override { return m_text; }
    std::uint32_t GetGlyphCount() const override { return m_glyphs.GetCount(); }
    std::uint32_t GetGlyph(std::uint32_t index) const override;
    double GetGlyphXPos(std::uint32_t index) const override;
    double GetGlyphYPos(std::uint32_t index) const override;

private:
    // The record of glyph `index`; raises "Index out of range" (from `function`) past the end.
    const FontSupport::ShapedGlyph& Record(std::uint32_t index, const char* function) const;

    FlexVector<FontSupport::ShapedGlyph> m_records;
    FlexVector<std::uint32_t> m_glyphs;
    UString m_text;
    Font m_font;
    std::int32_t m_status;
    std::int32_t m_reason;
};

}  // namespace PDF
}  // namespace qel
