#include "PDF/Font/TrueTypeEmbedding.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Filters/FlateEncode.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TrueTypeCollection.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

#include FT_TRUETYPE_TABLES_H

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/TrueTypeFont";

// Font units to thousandths of an em, halves to even.
double ToThousandths(double value, double units_per_em) {
    return units_per_em > 0 ? std::nearbyint(value * 1000 / units_per_em) : 0;
}

// The registry key of a face: name, style, the given bytes' count and CRC-32 (of at most the
// first 1024 bytes), then a line feed.
std::string FaceKey(const std::string& name, const char* style, const std::uint8_t* bytes,
                    std::size_t count) {
    std::string key = name;
    if (style != nullptr && style[0] != 0) {
        key += "_";
        key += style;
    }
    const uLong checksum = crc32(0, bytes, static_cast<uInt>(std::min<std::size_t>(count, 1024)));
    key += "_" + std::to_string(count) + "_" + std::to_string(checksum) + "\n";
    return key;
}

std::string FontName(FT_Face face) {
    const char* const postscript = FT_Get_Postscript_Name(face);
    if (postscript != nullptr && postscript[0] != 0) {
        return postscript;
    }
    if (face->family_name != nullptr && face->family_name[0] != 0) {
        std::string name = face->family_name;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name;
    }
    return "TimesNewRoman";
}

class FaceCloser {
public:
    explicit FaceCloser(FT_Face face) : m_face(face) {}
    ~FaceCloser() {
        if (m_face != nullptr) {
            FT::LockFreeType lock;
            FT_Done_Face(m_face);
        }
    }
    FaceCloser(const FaceCloser&) = delete;
    FaceCloser& operator=(const FaceCloser&) = delete;

private:
    FT_Face m_face;
};

// Writes the simple font's dictionary and descriptor from the face (which stays open).
void WriteSimpleFont(SDF::SDFDoc& doc, SDF::Obj* font, FT_Face face, const std::string& name) {
    const double units = face->units_per_EM;
    font->PutName("Type", "Font");
    font->PutName("Subtype", "TrueType");
    font->PutName("BaseFont", name.c_str());
    SDF::Obj* const descriptor = doc.AddObj(new SDF::Dict());
    font->Put(SDF::Name("FontDescriptor"), descriptor);
    descriptor->PutName("Type", "FontDescriptor");
    descriptor->PutName("FontName", name.c_str());
    const double ascent = ToThousandths(face->ascender, units);
    descriptor->PutNumber("Ascent", ascent);
    descriptor->PutNumber("Descent", ToThousandths(face->descender, units));
    SDF::Obj* const bbox = descriptor->PutArray("FontBBox");
    for (const FT_Pos value :
         {face->bbox.xMin, face->bbox.yMin, face->bbox.xMax, face->bbox.yMax}) {
        bbox->PushBackNumber(ToThousandths(static_cast<double>(value), units));
    }
    FT::LockFreeType lock;
    const TT_Postscript* const post =
        static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    descriptor->PutNumber("ItalicAngle", post != nullptr ? post->italicAngle / 65536.0 : 0);

    // The last (1, 0), (3, 1) and (3, 0) maps.
    FT_CharMap mac = nullptr;
    FT_CharMap unicode = nullptr;
    FT_CharMap symbol = nullptr;
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == 1 && map->encoding_id == 0) {
            mac = map;
        } else if (map->platform_id == 3 && map->encoding_id == 1) {
            unicode = map;
        } else if (map->platform_id == 3 && map->encoding_id == 0) {
            symbol = map;
        }
    }
    FT_CharMap chosen = nullptr;
    if (unicode != nullptr) {
        chosen = unicode;
        font->PutName("Encoding", "WinAnsiEncoding");
    } else if (mac == nullptr) {
        chosen =
            symbol != nullptr ? symbol : (face->num_charmaps > 0 ? face->charmaps[0] : nullptr);
    } else {
        chosen = mac;
        font->PutName("Encoding", "MacRomanEncoding");
    }
    if (chosen == nullptr || FT_Set_Charmap(face, chosen) != 0 || face->num_charmaps <= 0) {
        throw Common::FormatException("!error && face->num_charmaps>0", 0, kFile,
                                      "CreateTrueTypeHelper", "Failed to select the charmap.");
    }
    std::int32_t flags = 4;
    if (FT_IS_FIXED_WIDTH(face)) {
        flags += 1;
    }
    if ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0) {
        flags += 64;
    }
    descriptor->PutNumber("Flags", flags);
    if (FT_Set_Char_Size(face, 0, 64000, 72, 72) != 0) {
        throw Common::FormatException("!error", 0, kFile, "CreateTrueTypeHelper",
                                      "There was an error reading the font");
    }
    const auto metric = [&](char c, bool height, double fallback) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_DEFAULT) != 0) {
            return fallback;
        }
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        return static_cast<double>(static_cast<std::int64_t>((height ? m.height : m.width) / 64));
    };
    descriptor->PutNumber("CapHeight", metric('X', true, ascent));
    descriptor->PutNumber("StemV", metric('l', false, 0));
    font->PutNumber("FirstChar", 0);
    font->PutNumber("LastChar", 255);
    SDF::Obj* const widths = font->PutArray("Widths");
    SDF::Obj* const glyph_widths = font->PutArray("__qelGlyphWidths");
    double sum = 0;
    double largest = 0;
    std::int32_t counted = 0;
    for (FT_ULong code = 0; code < 256; ++code) {
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) {
            widths->PushBackNumber(0);
            glyph_widths->PushBackNumber(0);
            continue;
        }
        const double advance = static_cast<double>(face->glyph->advance.x / 64);
        widths->PushBackNumber(advance);
        glyph_widths->PushBackNumber(static_cast<double>(face->glyph->metrics.width / 64));
        sum += advance;
        largest = std::max(largest, advance);
        ++counted;
    }
    descriptor->PutNumber("AvgWidth", counted > 0 ? sum / counted : 0);
    descriptor->PutNumber("MaxWidth", largest);
}

}  // namespace

Font ExtractFromCollection(SDF::SDFDoc& doc, const std::uint8_t* bytes, std::size_t count,
                           bool embed, bool subset) {
    if (bytes == nullptr || count == 0 || count > 0x7FFFFFFFu) {
        throw Common::FormatException("font_sz>0", 0, kFile, "StreamCreate",
                                      "The font file could not be opened or read");
    }
    AlignedBuffer<16> extracted;
    const bool collection = count >= 4 && std::equal(bytes, bytes + 4, "ttcf");
    if (collection) {
        FontSupport::ExtractTtfFromTtc(
            StringRef(reinterpret_cast<const char*>(bytes), static_cast<std::uint32_t>(count)),
            extracted, 0);
        if (extracted.GetSize() == 0) {
            throw Common::FormatException("out_font.size() > 0", 0, kFile, "ExtractFromCollection",
                                          "Failed to extract ttf from ttc");
        }
    }
    const std::uint8_t* const face_bytes = collection ? extracted.GetData() : bytes;
    const std::size_t face_count = collection ? extracted.GetSize() : count;
    FT_Face face = nullptr;
    {
        FT::LockFreeType lock;
        if (FT_New_Memory_Face(FT::GetFreeTypeLibrary()->get(), face_bytes,
                               static_cast<FT_Long>(face_count), 0, &face) != 0) {
            throw Common::FormatException("!error", 0, kFile, "ExtractFromCollection",
                                          "The font file could not be opened or read");
        }
    }
    const FaceCloser closer(face);
    const std::string name = FontName(face);
    // The key of the given bytes: two files of one name and style share a font only when their
    // bytes agree.
    const std::string key = FaceKey(name, face->style_name, bytes, count);
    SDF::Obj* const registered = doc.FindPrivateFont(StringRef(key));
    if (SDF::ObjIsDict(registered)) {
        return Font(registered);
    }
    SDF::Obj* const font = doc.AddObj(new SDF::Dict());
    doc.PutPrivateFont(StringRef(key), font);
    WriteSimpleFont(doc, font, face, name);
    if (embed) {
        std::unique_ptr<Filters::Filter> encoder;
        if (subset) {
            font->PutArray("_Subst");
        } else {
            encoder = std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096);
        }
        SDF::Obj* const program = doc.CreateIndirectStream(bytes, count, std::move(encoder));
        program->PutNumber("Length1", static_cast<double>(count));
        font->FindObj(SDF::Name("FontDescriptor"))->Put(SDF::Name("FontFile2"), program);
    }
    return Font(font);
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
