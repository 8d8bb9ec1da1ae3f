// Type 3 fonts: their encoding, widths, font matrix and glyph procedures.
#include "PDF/Font/Private/Type3Font.h"

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {

Type3Font::Type3Font(SDF::Obj* font_dict) : SimpleFont(font_dict) {
    ReadBaseEncoding();
    AddEncodingDifferences();
    InitWidths();
}

Matrix2D Type3Font::GetType3FontMatrix() {
    const SDF::Obj* const array = m_font_dict->FindObj(SDF::Name("FontMatrix"));
    if (!SDF::ObjIsArray(array) || array->Size() != 6) {
        return Matrix2D();
    }
    double m[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
        const SDF::Obj* const item = array->GetAt(i);
        if (!SDF::ObjIsNumber(item)) {
            return Matrix2D();
        }
        m[i] = item->GetNumber();
    }
    return Matrix2D(m[0], m[1], m[2], m[3], m[4], m[5]);
}

SDF::Obj* Type3Font::GetType3GlyphStream(std::uint32_t char_code) {
    const char* const* const encoding = GetEncoding();
    if (char_code > 255 || encoding == nullptr || encoding[char_code] == nullptr) {
        return nullptr;
    }
    SDF::Obj* const procs = m_font_dict->FindObj(SDF::Name("CharProcs"));
    SDF::Obj* const glyph =
        SDF::ObjIsDict(procs) ? procs->FindObj(SDF::Name(encoding[char_code])) : nullptr;
    return SDF::ObjIsStream(glyph) ? glyph : nullptr;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
