// Type 3 fonts: their encoding, widths, font box, font matrix, glyph procedures and Unicode
// fallback, and the program operations they cannot answer.
#include "PDF/Font/Private/Type3Font.h"

#include "Common/Exception.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/Type3Font";

// Being noreturn, it lets the operations below that have a return type end without a return
// statement. The message goes through "%s", so a percent sign in it would not be read as a format.
[[noreturn]] void ThrowNoProgram(const char* function, std::int32_t line, const char* message) {
    throw Common::FormatException("false", line, kFile, function, "%s", message);
}

}  // namespace

Type3Font::Type3Font(SDF::Obj* font_dict) : SimpleFont(font_dict) {
    m_char_procs = m_font_dict->FindObj(SDF::Name("CharProcs"));
    ReadBaseEncoding();
    AddEncodingDifferences();
    InitWidths();
    const SDF::Obj* const bbox = m_font_dict->FindObj(SDF::Name("FontBBox"));
    // The box is taken whole or not at all: [0 0 750] or an array with a name among its four
    // entries leaves m_bbox as it was.
    if (bbox != nullptr && bbox->IsArray() && bbox->Size() == 4) {
        double corners[4] = {0, 0, 0, 0};
        bool numbers = true;
        for (std::uint32_t i = 0; i < 4 && numbers; ++i) {
            const SDF::Obj* const value = bbox->GetAt(i);
            numbers = value != nullptr && value->IsNumber();
            corners[i] = numbers ? value->GetNumber() : 0;
        }
        if (numbers) {
            m_type3_bbox = FontRect{corners[0], corners[1], corners[2], corners[3]};
            m_bbox = m_type3_bbox;
        }
    }
    // Tested on m_bbox whether or not FontBBox was usable. All four corners must be 0, so [0 0 0
    // 700] does not count as empty.
    m_bbox_empty = m_bbox.x1 == 0 && m_bbox.y1 == 0 && m_bbox.x2 == 0 && m_bbox.y2 == 0;
}

// Reads the font's own "Name" entry and gives an empty string, not null, when there is none.
const char* Type3Font::GetName() {
    const SDF::Obj* const name = m_font_dict->FindObj(SDF::Name("Name"));
    return name != nullptr && name->IsName() ? name->GetName() : "";
}

const char* Type3Font::GetDescriptorFontName() const {
    // GetName is not const but changes nothing here, so dropping the const is harmless.
    return const_cast<Type3Font*>(this)->GetName();
}

std::uint16_t Type3Font::GetUnitsPerEm() {
    ThrowNoProgram("GetUnitsPerEm", 78, "GetUnitsPerEm() can't be applied to Type3 font.");
}

bool Type3Font::GetGlyphPath(std::uint32_t, std::vector<std::uint8_t>&, std::vector<double>&, bool,
                             const Matrix2D*, bool, std::uint32_t*) {
    ThrowNoProgram("GetGlyphPath", 84, "GetGlyphPath() can't be applied to Type3 font.");
}

bool Type3Font::ValidateGlyphOutlines(std::uint32_t) {
    ThrowNoProgram("ValidateGlyphOutlines", 90,
                   "ValidateGlyphOutlines() can't be applied to Type3 font.");
}

SDF::Obj* Type3Font::GetEmbeddedFont() {
    ThrowNoProgram("GetEmbeddedFont", 96, "GetEmbeddedFont() can't be applied to Type3 font.");
}

std::int32_t Type3Font::GetEmbeddedFontBufSize() {
    ThrowNoProgram("GetEmbeddedFontBufSize", 102,
                   "GetEmbeddedFontBufSize() can't be applied to Type3 font.");
}

// When the base class finds no mapping, a substitute is still written to out, yet the result stays
// false. Callers can thus use the value while knowing that it is not a real mapping.
bool Type3Font::MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                             std::int32_t capacity, std::int32_t& count, std::uint8_t flags) {
    if (SimpleFont::MapToUnicode(char_code, state, out, capacity, count, flags)) {
        return true;
    }
    // Must come before out[0] is read, since with no capacity there may be no element.
    if (capacity <= 0) {
        return false;
    }
    std::uint16_t value = 0;
    if (out[0] == 0xFFFD) {
        // A replacement character left in out[0] gives way to a private-use value that keeps the
        // code: code 5 becomes 0xE005. Without that mark, code 65 becomes 65, and code 10 gets no
        // substitute.
        value = static_cast<std::uint16_t>(0xE000 + char_code);
    } else if (char_code >= 32) {
        value = static_cast<std::uint16_t>(char_code);
    } else {
        return false;
    }
    out[0] = value;
    count = 1;
    state = value;
    return false;
}

// One bad element rejects the whole array in favour of a default-constructed matrix, so a partly
// read matrix is not returned.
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

// Resolves the 256 codes through the encoding and CharProcs on the first call, under the mutex.
// Later calls read the stored table, so a change to the encoding after that is not seen. Null
// means no name, no CharProcs dictionary or no stream under that name.
SDF::Obj* Type3Font::GetType3GlyphStream(std::uint32_t char_code) {
    const std::lock_guard<std::mutex> lock(m_streams_mutex);
    if (!m_streams_built) {
        const char* const* const encoding = GetEncoding();
        for (std::uint32_t code = 0; code < 256; ++code) {
            m_glyph_procs[code] = nullptr;
            if (encoding[code] == nullptr || !SDF::ObjIsDict(m_char_procs)) {
                continue;
            }
            SDF::Obj* const glyph = m_char_procs->FindObj(SDF::Name(encoding[code]));
            m_glyph_procs[code] = SDF::ObjIsStream(glyph) ? glyph : nullptr;
        }
        // Set last, so that an exception during the loop leaves the table to be built again by the
        // next call.
        m_streams_built = true;
    }
    if (char_code > 255) {
        throw Common::FormatException("char_code<256", 141, kFile, "GetType3GlyphStream",
                                      "Invalid charcode");
    }
    return m_glyph_procs[char_code];
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
