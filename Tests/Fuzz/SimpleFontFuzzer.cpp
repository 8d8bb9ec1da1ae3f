// Opens the input as a document and makes every simple font dictionary of its table (Subtype
// Type1, MMType1, TrueType or OpenType) a font through the factory, then asks it for the width,
// the Unicode text and the glyph index of all 256 codes, the codes back from Unicode, its box
// and the glyph outlines of the codes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "PDF/Font/Font.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::uint32_t kMaxObjects = 4096;
constexpr std::uint32_t kMaxFonts = 16;
constexpr std::int32_t kUnicodeCapacity = 8;

bool IsSimpleFontDict(const SDF::Obj* obj) {
    if (obj == nullptr || !obj->IsDict()) {
        return false;
    }
    const SDF::Obj* const subtype = obj->FindObj(SDF::Name("Subtype"));
    if (subtype == nullptr || !subtype->IsName()) {
        return false;
    }
    static const char* const kSimple[] = {"Type1", "MMType1", "TrueType", "OpenType"};
    for (const char* name : kSimple) {
        if (std::strcmp(subtype->GetName(), name) == 0) {
            return true;
        }
    }
    return false;
}

void ReadCode(const PDF::Font& font, std::uint32_t code) {
    font.GetWidth(code);
    std::uint16_t units[kUnicodeCapacity];
    std::int32_t count = 0;
    if (font.MapToUnicode(code, units, kUnicodeCapacity, count, 1) && count > 0) {
        std::uint32_t back = 0;
        font.MapToCharcode(units[0], back);
    }
    font.MapToUnicode(code, units, 1, count, 0);
    std::uint32_t glyph = 0;
    try {
        font.GetGlyphIndex(code, glyph);
    } catch (const Common::Exception&) {
    }
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    try {
        font.GetGlyphPath(code, operators, points, (code & 1) != 0);
    } catch (const Common::Exception&) {
    }
}

void ReadFont(SDF::Obj* dict) {
    const PDF::Font font(dict);
    font.GetMaxWidth();
    font.GetBBox();
    font.GetBBoxForSelection();
    font.GetAscent();
    font.GetDescent();
    font.IsEmbedded();
    for (std::uint32_t code = 0; code < 256; ++code) {
        ReadCode(font, code);
    }
    ReadCode(font, 300);
    font.CanMapToByteEncoding(UString(StringRef("Hello\r\nworld")), 1);
    std::uint32_t glyph = 0;
    try {
        font.GetGlyphIndex('A', glyph);
        font.GetGIDHorzAdvance(glyph);
        font.GetGIDDescender(glyph);
    } catch (const Common::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const RefCountedPtr<SDF::SDFDoc> doc = Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    std::uint32_t fonts = 0;
    const std::uint32_t count = doc->GetXRef().GetSize();
    for (std::uint32_t n = 1; n < count && n < kMaxObjects && fonts < kMaxFonts; ++n) {
        try {
            SDF::Indirect* const entry = doc->GetEntryOrNull(n);
            if (entry == nullptr || entry->IsFree() ||
                !IsSimpleFontDict(entry->GetDirectObj(true))) {
                continue;
            }
            ++fonts;
            ReadFont(entry);
        } catch (const Common::Exception&) {
        }
    }
    return 0;
}
