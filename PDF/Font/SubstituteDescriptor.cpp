// Font descriptors and advances from substitute faces.
#include "PDF/Font/SubstituteDescriptor.h"

#include <cmath>
#include <mutex>
#include <string>

#include "Common/Exception.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Private/EncodingTables.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// Fills PDF font descriptors and reads glyph advances from FreeType faces, and maps Unicode values
// to glyph names. Values in font units are scaled to 1/1000 em by dividing by the face's units, so
// 1434 of 2048 becomes 700. Values read from loaded glyphs depend on the size set on the face. The
// descriptor code sets that size and leaves it set; the advance code measures at whatever size it
// finds.
double InThousandths(double value, double units_per_em) {
    return std::nearbyint(value * 1000 / units_per_em);
}

}  // namespace

const std::map<std::uint16_t, const char*>& GetUnicodeToGlyphNameMap() {
    static std::map<std::uint16_t, const char*> map;
    static std::once_flag built;
    std::call_once(built, [] {
        for (const Fnt::GlyphListEntry& entry : Fnt::gl_glyph_list) {
            // emplace leaves an existing key alone, which is what lets the first name win.
            map.emplace(entry.m_value, entry.m_name);
        }
    });
    return map;
}

bool FreeTypeInitFontDescriptor(FT_Face face, SDF::Obj* descriptor) {
    const FT::LockFreeType lock;
    // A face that states no em size would cause a division by zero; with 1000 its units pass
    // through unchanged.
    const double u = face->units_per_EM != 0 ? face->units_per_EM : 1000;
    descriptor->PutName("Type", "FontDescriptor");
    std::string name = face->family_name != nullptr ? face->family_name : "";
    std::string packed;
    for (const char c : name) {
        if (c != ' ') {
            packed.push_back(c);
        }
    }
    if (!packed.empty()) {
        descriptor->PutNameStr("FontName", StringRef(packed));
    }
    const double ascent = InThousandths(face->ascender, u);
    descriptor->PutNumber("Ascent", ascent);
    descriptor->PutNumber("Descent", InThousandths(face->descender, u));
    SDF::Array* box = descriptor->PutArray("FontBBox");
    box->PushBackNumber(InThousandths(face->bbox.xMin, u));
    box->PushBackNumber(InThousandths(face->bbox.yMin, u));
    box->PushBackNumber(InThousandths(face->bbox.xMax, u));
    box->PushBackNumber(InThousandths(face->bbox.yMax, u));
    descriptor->PutNumber("ItalicAngle", 0);
    // The flags are separate bits, so a fixed-pitch italic face gives 4 + 1 + 64 = 69.
    std::int32_t flags = 4;
    if (FT_IS_FIXED_WIDTH(face)) {
        flags += 1;
    }
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) {
        flags += 64;
    }
    descriptor->PutNumber("Flags", flags);
    if (!FT_IS_SCALABLE(face)) {
        return false;
    }
    // 64000 is 1000 points in 26.6 fixed point. At 72 dpi that is 1000 pixels per em, so glyph
    // metrics divided by 64 are already in 1/1000 em.
    if (FontSupport::LibFreeType().FT_Set_Char_Size(face, 0, 64000, 72, 72) != 0) {
        throw Common::FormatException("!error", 2771, "PDF/Font/FontUtil",
                                      "FreeTypeInitFontDescriptor",
                                      "There was an error reading the font");
    }
    // Each load overwrites the face's single glyph slot, so its metrics are read before the next
    // load.
    if (FontSupport::LibFreeType().FT_Load_Char(face, 'X', FT_LOAD_DEFAULT) == 0) {
        descriptor->PutNumber("CapHeight", face->glyph->metrics.height / 64);
    } else {
        descriptor->PutNumber("CapHeight", ascent);
    }
    descriptor->PutNumber("StemV",
                          FontSupport::LibFreeType().FT_Load_Char(face, 'l', FT_LOAD_DEFAULT) == 0
                              ? face->glyph->metrics.width / 64
                              : 0);
    const double max_width = InThousandths(face->max_advance_width, u);
    const FT_UInt x_glyph = FontSupport::LibFreeType().FT_Get_Char_Index(face, 'x');
    // Stands when 'x' cannot be loaded.
    double average = max_width;
    if (x_glyph < static_cast<FT_UInt>(face->num_glyphs) &&
        FontSupport::LibFreeType().FT_Load_Glyph(face, x_glyph, FT_LOAD_DEFAULT) == 0) {
        average = static_cast<double>(face->glyph->advance.x / 64);
    }
    descriptor->PutNumber("AvgWidth", average);
    descriptor->PutNumber("MaxWidth", max_width);
    return true;
}

}  // namespace PDF

namespace FT {

bool GetCharAdvance(FT_Face face, std::uint32_t code, std::uint32_t glyph_id, std::int32_t& width,
                    bool fail_when_missing) {
    const LockFreeType lock;
    // A code other than 0 wins over the glyph id, which is then ignored.
    const FT_UInt glyph =
        code != 0 ? FontSupport::LibFreeType().FT_Get_Char_Index(face, code) : glyph_id;
    // Glyph 0 is the missing-glyph shape; without the flag its advance is returned.
    if (glyph == 0 && fail_when_missing) {
        return false;
    }
    if (FontSupport::LibFreeType().FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    width = static_cast<std::int32_t>(face->glyph->advance.x / 64);
    return true;
}

}  // namespace FT
}  // namespace qel
