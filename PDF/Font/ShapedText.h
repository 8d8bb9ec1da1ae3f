// A Unicode text shaped into positioned glyphs of a font: the read-only, shared result of
// Font::GetShapedText.
#pragma once

#include <cstdint>

#include "Common/RefCountedObject.h"
#include "Common/UString.h"

namespace qel {
namespace PDF {

class iShapedText : public RefCountedObject {
public:
    // What the shaping could do.
    enum Status : std::int32_t {
        e_shaped = 0,
        // Shaped, but the font's CIDs are not its glyph indices.
        e_shaped_without_glyph_ids = 1,
        e_not_shaped = 2,
    };
    // Why the status is not e_shaped.
    enum StatusReason : std::int32_t {
        e_no_reason = 0,
        e_not_type0 = 1,
        e_cids_not_glyph_ids = 2,
        e_no_font_program = 3,
    };

    // Units per em of the glyph positions.
    virtual double GetScale() const = 0;
    virtual std::int32_t GetStatus() const = 0;
    virtual std::int32_t GetStatusReason() const = 0;
    // The text that was shaped.
    virtual UString GetText() const = 0;
    virtual std::uint32_t GetGlyphCount() const = 0;
    // The glyph index and the position of glyph `index`, in run order. Raise "Index out of
    // range" for an index not below GetGlyphCount().
    virtual std::uint32_t GetGlyph(std::uint32_t index) const = 0;
    virtual double GetGlyphXPos(std::uint32_t index) const = 0;
    virtual double GetGlyphYPos(std::uint32_t index) const = 0;
};

}  // namespace PDF
}  // namespace qel
