// The descriptor values of fonts made from FreeType faces.
#include "PDF/Font/Private/FaceDescriptor.h"

#include <cmath>
#include <cstring>

#include "FontSupport/LibFreeType.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {

// Scales font units to 1000 per em and rounds to a whole number: 1491 at 2048 units per em is
// 728.03 and gives 728. A face without an em size gives 0 instead of a division by zero.
double ToThousandths(double value, double units_per_em) {
    return units_per_em > 0 ? std::nearbyint(value * 1000 / units_per_em) : 0;
}

// The scaled ascent is returned as well as stored, in the form PutCapHeightAndStemV takes for its
// fallback height.
double PutFaceMetrics(SDF::Obj* descriptor, FT_Face face) {
    const double units = face->units_per_EM;
    const double ascent = ToThousandths(face->ascender, units);
    descriptor->PutNumber("Ascent", ascent);
    descriptor->PutNumber("Descent", ToThousandths(face->descender, units));
    SDF::Obj* const bbox = descriptor->PutArray("FontBBox");
    // A PDF rectangle lists left, bottom, right, top, so the order of these four values matters.
    for (const FT_Pos value :
         {face->bbox.xMin, face->bbox.yMin, face->bbox.xMax, face->bbox.yMax}) {
        bbox->PushBackNumber(ToThousandths(static_cast<double>(value), units));
    }
    const TT_Postscript* const post = static_cast<const TT_Postscript*>(
        FontSupport::LibFreeType().FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    // The angle is 16.16 fixed point: -786432 / 65536.0 gives -12 degrees. A face without a post
    // table counts as upright.
    descriptor->PutNumber("ItalicAngle", post != nullptr ? post->italicAngle / 65536.0 : 0);
    return ascent;
}

std::int32_t FaceFlags(FT_Face face) {
    // Starts from the Symbolic bit of the PDF font flags; FixedPitch adds 1 and Italic 64, so a
    // fixed-width italic face gives 69.
    std::int32_t flags = 4;
    if (FT_IS_FIXED_WIDTH(face)) {
        flags += 1;
    }
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) {
        flags += 64;
    }
    return flags;
}

void PutCapHeightAndStemV(SDF::Obj* descriptor, FT_Face face, double ascent) {
    // Loading replaces what the face's glyph slot held. The metrics are 26.6 fixed point at the
    // size set on the face beforehand, so that size decides the result; the division drops the
    // fraction, and 45900 / 64 gives 717.
    const auto metric = [&](char c, bool height, double fallback) {
        // An unmapped letter would measure .notdef.
        const FT_UInt glyph =
            FontSupport::LibFreeType().FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
        if (glyph == 0 ||
            FontSupport::LibFreeType().FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) {
            return fallback;
        }
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        return static_cast<double>(static_cast<std::int64_t>((height ? m.height : m.width) / 64));
    };
    // The height of "X" stands for the cap height, with the ascent as fallback; the width of "l"
    // stands for the stem, with 0.
    descriptor->PutNumber("CapHeight", metric('X', true, ascent));
    descriptor->PutNumber("StemV", metric('l', false, 0));
}

bool HasCFFOutlines(FT_Face face) {
    const char* const format = FontSupport::LibFreeType().FT_Get_Font_Format(face);
    return format != nullptr && std::strcmp(format, "CFF") == 0;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
