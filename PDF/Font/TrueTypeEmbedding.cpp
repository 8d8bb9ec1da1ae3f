/*
 * Makes a simple TrueType font of a document from the bytes of a font file or collection. The
 * bytes are opened as a FreeType face, which gives the name under which the font is looked up in
 * the document's registered fonts. A match is returned as it stands; otherwise the dictionary,
 * descriptor and widths are written from the face, and the program is attached if asked for. The
 * face reads from memory it does not own, so its bytes must stay in place until it is closed.
 */
#include "PDF/Font/TrueTypeEmbedding.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/StringRef.h"
#include "Filters/FlateEncode.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "FontSupport/TrueTypeCollection.h"
#include "PDF/Font/Encodings.h"
#include "PDF/Font/FaceRegistry.h"
#include "PDF/Font/Private/FaceCloser.h"
#include "PDF/Font/Private/FaceDescriptor.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/TrueTypeFont";

// The glyph of a code 0 to 255 as a reader finds it under the chosen map: with the Unicode map
// (the font says WinAnsiEncoding) through the Unicode value of the code's WinAnsi glyph; with
// the symbol map also at U+F000, U+F100 and U+F200 above the code; 0 when none has a glyph
// (FT_Load_Char would measure .notdef for it). The caller holds the FreeType lock.
FT_UInt GlyphOfCode(FT_Face face, FT_ULong code, bool win_ansi, bool symbolic) {
    FT_ULong character = code;
    const char* const name = win_ansi ? GetWinAnsiEncoding()[code] : nullptr;
    std::uint16_t value = 0;
    // A code whose name has no listed value keeps its own number. Code 0x80, named Euro in
    // WinAnsi, is looked up as U+20AC.
    if (name != nullptr && FindGlyphListValue(name, value)) {
        character = value;
    }
    FT_UInt glyph = FontSupport::LibFreeType().FT_Get_Char_Index(face, character);
    // For code 0x41 this tries 0xF041, 0xF141 and 0xF241 and stops at the first that has a glyph.
    for (FT_ULong base = 0xF000; glyph == 0 && symbolic && base <= 0xF200; base += 0x100) {
        glyph = FontSupport::LibFreeType().FT_Get_Char_Index(face, base + code);
    }
    return glyph;
}

// Writes the simple font's dictionary and descriptor from the face (which stays open).
void WriteSimpleFont(SDF::SDFDoc& doc, SDF::Obj* font, FT_Face face, const std::string& name) {
    font->PutName("Type", "Font");
    font->PutName("Subtype", "TrueType");
    font->PutName("BaseFont", name.c_str());
    SDF::Obj* const descriptor = doc.AddObj(new SDF::Dict());
    font->Put(SDF::Name("FontDescriptor"), descriptor);
    descriptor->PutName("Type", "FontDescriptor");
    descriptor->PutName("FontName", name.c_str());
    // Held to the end of the function, since the loop below reads the face's one glyph slot after
    // each load and GlyphOfCode relies on the lock.
    const FT::LockFreeType lock;
    const double ascent = PutFaceMetrics(descriptor, face);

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
    // The Unicode map is preferred, then the Mac map, then the symbol map, then the face's first
    // map. The last two write no /Encoding, because their codes follow neither named encoding.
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
    // The null test comes first, so a face without a usable map raises the exception before
    // FreeType is asked to select one.
    if (chosen == nullptr || FontSupport::LibFreeType().FT_Set_Charmap(face, chosen) != 0 ||
        face->num_charmaps <= 0) {
        throw Common::FormatException("!error && face->num_charmaps>0", 0, kFile,
                                      "CreateTrueTypeHelper", "Failed to select the charmap.");
    }
    descriptor->PutNumber("Flags", FaceFlags(face));
    // The size is in 1/64 points: 64000 is 1000 points, which at 72 dpi is 1000 pixels to the em.
    // Pixel measures are thus the thousandths of an em that /Widths needs: an advance of 1139 in
    // an em of 2048 comes out as 556.
    if (FontSupport::LibFreeType().FT_Set_Char_Size(face, 0, 64000, 72, 72) != 0) {
        throw Common::FormatException("!error", 0, kFile, "CreateTrueTypeHelper",
                                      "There was an error reading the font");
    }
    PutCapHeightAndStemV(descriptor, face, ascent);
    font->PutNumber("FirstChar", 0);
    font->PutNumber("LastChar", 255);
    SDF::Obj* const widths = font->PutArray("Widths");
    // Holds the widths of the glyph shapes beside the advances in /Widths;
    // ComputeSubstitutionScaling compares two fonts by them.
    SDF::Obj* const glyph_widths = font->PutArray("__qelGlyphWidths");
    double sum = 0;
    double largest = 0;
    std::int32_t counted = 0;
    for (FT_ULong code = 0; code < 256; ++code) {
        const FT_UInt glyph = GlyphOfCode(face, code, chosen == unicode, chosen == symbol);
        // A code without a glyph still adds a 0 to both arrays, because the position in them is
        // the code; it stays out of the average and the maximum.
        if (glyph == 0 ||
            FontSupport::LibFreeType().FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) {
            widths->PushBackNumber(0);
            glyph_widths->PushBackNumber(0);
            continue;
        }
        // The division is between integers, so a fraction of a pixel is dropped before the
        // conversion.
        const double advance = static_cast<double>(face->glyph->advance.x / 64);
        widths->PushBackNumber(advance);
        glyph_widths->PushBackNumber(static_cast<double>(face->glyph->metrics.width / 64));
        sum += advance;
        largest = std::max(largest, advance);
        ++counted;
    }
    // The average is taken over the codes that have a glyph, not over all 256; with none it is 0
    // rather than a division by zero.
    descriptor->PutNumber("AvgWidth", counted > 0 ? sum / counted : 0);
    descriptor->PutNumber("MaxWidth", largest);
}

}  // namespace

// `embed` and `subset` take effect only when the font is newly made; a font already registered for
// these bytes is returned unchanged.
Font ExtractFromCollection(SDF::SDFDoc& doc, const std::uint8_t* bytes, std::size_t count,
                           bool embed, bool subset) {
    // The upper bound keeps the count within the 32-bit length of StringRef and within FT_Long,
    // which has 32 bits on some platforms.
    if (bytes == nullptr || count == 0 || count > 0x7FFFFFFFu) {
        throw Common::FormatException("font_sz>0", 0, kFile, "StreamCreate",
                                      "The font file could not be opened or read");
    }
    // Declared ahead of the closer on purpose: FreeType does not copy the memory of a face, and
    // locals are destroyed in reverse order, so the face is closed before this buffer is freed.
    AlignedBuffer<16> extracted;
    // The count is tested before the four tag bytes are read.
    const bool collection = count >= 4 && std::equal(bytes, bytes + 4, "ttcf");
    if (collection) {
        // Index 0 takes the first face of the collection; the others are not looked at.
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
        if (FontSupport::LibFreeType().FT_New_Memory_Face(
                FT::GetFreeTypeLibrary()->get(), face_bytes, static_cast<FT_Long>(face_count), 0,
                &face) != 0) {
            throw Common::FormatException("!error", 0, kFile, "ExtractFromCollection",
                                          "The font file could not be opened or read");
        }
    }
    // Made only once the face is open; from here on it closes the face on every way out, including
    // the early return and an exception.
    const FaceCloser closer(face);
    bool cff = false;
    {
        const FT::LockFreeType lock;
        cff = HasCFFOutlines(face);
    }
    // A CFF face is always subset at save: its bytes are no /FontFile2 program.
    subset = subset || cff;
    const std::string name = FaceFontName(face);
    // The key of the given bytes: two files of one name and style share a font only when their
    // bytes agree.
    const RegisteredFace registered =
        FindOrRegisterFont(doc, face, name, nullptr, bytes, count, -1);
    if (registered.hit) {
        return Font(registered.font);
    }
    SDF::Obj* const font = registered.font;
    return FillRegisteredFont(doc, registered, [&] {
        // This must run before the program is attached, since it creates the /FontDescriptor that
        // is looked up below.
        WriteSimpleFont(doc, font, face, name);
        if (embed) {
            std::unique_ptr<Filters::Filter> encoder;
            // A font to be subset gets the "_Subst" array as its mark, and its program is stored
            // without an encoder; a font to be kept whole is compressed with Flate at once.
            if (subset) {
                font->PutArray("_Subst");
            } else {
                encoder = std::make_unique<Filters::FlateEncode>(nullptr, -1, 4096);
            }
            SDF::Obj* const program = doc.CreateIndirectStream(bytes, count, std::move(encoder));
            // /Length1 is the length of the program once decoded, so it is the plain byte count
            // even when the stream is compressed.
            program->PutNumber("Length1", static_cast<double>(count));
            font->FindObj(SDF::Name("FontDescriptor"))->Put(SDF::Name("FontFile2"), program);
        }
        return Font(font);
    });
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
