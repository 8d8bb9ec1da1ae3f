// Type 3 fonts: one-byte codes named through /Encoding, glyph procedures in /CharProcs, widths
// in glyph space and the font matrix that maps glyph space to text space.
#pragma once

#include <cstdint>

#include "PDF/Font/Private/SimpleFont.h"

namespace qel {
namespace PDF {
namespace Fnt {

class Type3Font : public SimpleFont {
public:
    // Raises the errors of the Differences and the widths.
    explicit Type3Font(SDF::Obj* font_dict);

    Font::Type GetType() const override { return Font::e_Type3; }
    // /FontMatrix; the identity when it is no array of six numbers.
    Matrix2D GetType3FontMatrix() override;
    // The /CharProcs stream of the code's glyph name, or none.
    SDF::Obj* GetType3GlyphStream(std::uint32_t char_code) override;
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
