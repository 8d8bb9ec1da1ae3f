// Opens the input as a document and makes every simple font dictionary of its table (Subtype
// Type1, MMType1, TrueType or OpenType) a font through the factory, then asks it for the width,
// the Unicode text and the glyph index of all 256 codes, the codes back from Unicode, its box
// and the glyph outlines of the codes. A font without a program also goes through the name rules
// of substitution (its request, the standard-font choices, the normalised name), its substitute
// (the substitution chain over the testing faces only, never the machine's fonts through
// fontconfig): widths, descriptor, name, program bytes and the characters of its codes, and,
// when it is a standard font, its glyphs through the standard substitute's outlines at the PDF's
// widths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/SubstituteNames.h"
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

// The substitute's answers; each may raise for a damaged font.
void ReadSubstituteFace(PDF::FontImpl& impl) {
    impl.SelectSubstitute();
    for (const std::uint32_t code : {0x20u, 0x41u, 0xE9u, 0x5D0u, 0x4E00u, 0x10041u}) {
        impl.GetSubstGlyphWidth(code);
    }
    std::uint8_t codes[256];
    for (std::uint32_t code = 0; code < 256; ++code) {
        codes[code] = static_cast<std::uint8_t>(code);
    }
    impl.PrepareSubstChars(codes, codes + sizeof codes, 1, nullptr);
    impl.InitSubstFontDescriptor();
    if (std::unique_ptr<Filters::Filter> data = impl.GetSubstFontData()) {
        data->Size();
    }
    impl.GetUnitsPerEm();
    impl.GetBBox();
    try {
        impl.GetSubstFontName();
    } catch (const Common::Exception&) {
    }
}

void ReadSubstitute(const PDF::Font& font) {
    try {
        ReadSubstituteFace(*font.GetImpl());
    } catch (const Common::Exception&) {
    }
    const FontSupport::FontRequest request = PDF::SubstituteFamilyFromHandle(font);
    PDF::ChooseBase14Type(request);
    PDF::ChooseBase14TypeByWords(request);
    const char* name = font.GetName();
    std::string normalised = name != nullptr ? name : "";
    std::string style;
    bool bold = false;
    bool italic = false;
    PDF::NormalizeFontName(normalised, style, bold, italic);
    PDF::FontImpl* impl = font.GetImpl();
    const std::int32_t standard = impl->GetStandardType1FontType();
    if (standard == PDF::Font::e_null) {
        return;
    }
    const char* const* encoding = impl->GetEncoding();
    for (std::uint32_t code = 0; code < 256; ++code) {
        std::vector<std::uint8_t> operators;
        std::vector<double> points;
        PDF::Fnt::GetBase14GlyphPath(standard, encoding != nullptr ? encoding[code] : nullptr,
                                     font.GetWidth(code), operators, points, (code & 1) != 0,
                                     nullptr);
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
    if (!font.IsEmbedded()) {
        try {
            ReadSubstitute(font);
        } catch (const Common::Exception&) {
        }
    }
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
    Fuzz::UseTestingFacesOnce();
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
