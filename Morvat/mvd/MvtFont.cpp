/*
 * Wraps a library PDF font in a record with tables of its own and answers questions about widths,
 * glyphs, boxes and the mapping between codes and Unicode. ipMvtFontForDict finds a font by its
 * dictionary in the document's list, or makes one, sets it up and adds it. Many accessors branch
 * on `synthetic` first, because a placeholder made without a dictionary gets fixed answers instead
 * of a library call. From Unicode to codes, simple fonts use a table read from /ToUnicode and then
 * their encoding, while composite fonts use a reverse map; both tables are filled when first
 * needed.
 */
#include "Morvat/mvd/MvtFont.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "Common/IntegerPart.h"
#include "Common/Matrix2D.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/ipcmap.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfont.h"
#include "Morvat/mvd/ipobj.h"
#include "Morvat/mvd/ipstring.h"
#include "PDF/Font/CMap.h"
#include "PDF/PDFDoc.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

// The reverse map holds one entry per 16-bit Unicode value at most.
constexpr std::uint32_t kMaxMapEntries = 65536;
// The size of the buffers given to ipMvtFontUnicodeOf, which passes this same limit to the
// library. A smaller buffer could be overrun.
constexpr std::int32_t kMaxUnits = 10;

// Private use values have no agreed meaning outside a font, so the maps here leave them out and
// ipGlyphStringFromCodes keeps the source code in their place.
bool IsPrivateUse(std::uint32_t u) {
    return u >= 0xE000 && u <= 0xF8FF;
}

// The synthetic test comes first, as a placeholder has no dictionary from which the library could
// tell a type.
bool IsType3(const PDF::MvtFont* font) {
    return !font->synthetic && font->GetType() == PDF::Font::e_Type3;
}

SDF::Obj* Direct(SDF::Obj* obj) {
    return obj ? obj->GetDirectObj(true) : nullptr;
}

// A null or unsuitable container gives null, so calls can be nested: without a FontDescriptor the
// inner call gives null and the outer one does too.
SDF::Obj* Find(SDF::Obj* dict, const char* key) {
    return dict && (dict->IsDict() || dict->IsStream()) ? Direct(dict->FindObj(SDF::Name(key)))
                                                        : nullptr;
}

// The placeholder's own dictionary in the scratch resources of the bound library document;
// none when not bound.
SDF::Obj* PlaceholderDict(IPDoc* document) {
    SDF::Obj* dict = ipScratchNewDict(document);
    if (!dict) {
        return nullptr;
    }
    dict->PutName("Subtype", "Type1");
    dict->PutName("BaseFont", "EditControl");
    dict->PutName("FontName", "Morvat-Unifont");
    return dict;
}

// Whether the code counts in the walk of a composite font's codes.
bool CodeCounts(const PDF::MvtFont* font, std::uint32_t code) {
    // Glyph 0 is the missing glyph of an embedded font, which is what the rest of this method
    // looks for. Fonts that are not embedded and Type 3 fonts are not judged that way, so their
    // codes all count.
    if (!ipMvtFontIsEmbedded(font) || IsType3(font)) {
        return true;
    }
    std::uint32_t index = 0;
    if (ipMvtFontGlyphIndex(font, code, &index) && index != 0) {
        return true;
    }
    std::uint16_t units[kMaxUnits];
    // A space may lack a glyph and still be wanted, since it needs only its width.
    return ipMvtFontUnicodeOf(font, code, units) >= 1 && units[0] == 0x20;
}

// Walks the codes upward and enters those that have a width and stand for exactly one unit. When
// two codes give the same unit, ipMappedUnicodeLutSet decides which one stays.
void BuildReverseMap(PDF::MvtFont* font) {
    // Set up front, so the long walk runs once even if it finds nothing or an allocation fails.
    font->mapBuilt = 1;
    // Misses kept before the walk (a character typed before the font was asked) are stale.
    for (std::uint32_t u = 0; u < font->unicodeToCodeCount; ++u) {
        // A -1 left here would look like a taken entry to ipMappedUnicodeLutSet, and a code above
        // 256 could not replace it.
        if (font->unicodeToCode[u] == -1) {
            font->unicodeToCode[u] = 0;
        }
    }
    for (std::uint32_t code = 1; code <= 65534; ++code) {
        // The negated comparison also refuses a width that is NaN.
        if (!CodeCounts(font, code) || !(ipMvtFontWidth(font, code) > 0.0)) {
            continue;
        }
        std::uint16_t units[kMaxUnits];
        if (ipMvtFontUnicodeOf(font, code, units) == 1 && !IsPrivateUse(units[0])) {
            ipMappedUnicodeLutSet(font, units[0], static_cast<std::int32_t>(code));
        }
    }
}

// Reads the single units that a simple font's /ToUnicode map gives its codes.
void ReadToUnicode(PDF::MvtFont* font) {
    // Set before the early returns, so a font without a usable map is not read again on each
    // query.
    font->toUnicodeRead = 1;
    SDF::Obj* stream = Find(ipMvtFontDict(font), "ToUnicode");
    if (!stream || !stream->IsStream()) {
        return;
    }
    std::unique_ptr<PDF::Fnt::CMap> map;
    try {
        map = PDF::Fnt::CMap::Create(stream);
    } catch (const std::exception&) {
        // A map that does not read gives no codes; the encoding still does.
    }
    for (std::uint32_t code = 0; map && code < 256; ++code) {
        std::uint16_t units[kMaxUnits];
        std::int32_t count = 0;
        // The table has room for one unit per code, so a code that stands for several, such as a
        // ligature mapped to "f" and "i", gets no entry.
        if (map->MapToUnicode(code, units, kMaxUnits, count) && count == 1 &&
            !IsPrivateUse(units[0])) {
            font->toUnicodeOfCode[code] = units[0];
        }
    }
}

// The lowest code with a glyph that the simple font's /ToUnicode map gives the value, or -1.
std::int32_t ToUnicodeCode(PDF::MvtFont* font, std::uint32_t unicode) {
    if (!font->toUnicodeRead) {
        ReadToUnicode(font);
    }
    // Code 0 is passed over and a value of 0 finds nothing, so 0 is never returned as a match.
    for (std::uint32_t code = 1; unicode > 0 && code < 256; ++code) {
        if (font->toUnicodeOfCode[code] == unicode && ipMvtFontGlyphWidth(font, code) != 0.0 &&
            (!IsType3(font) || ipMvtFontHasOutline(font, code))) {
            return static_cast<std::int32_t>(code);
        }
    }
    return -1;
}

}  // namespace

namespace PDF {

MvtFont::MvtFont(SDF::Obj* fontDict) : Font(fontDict) {
    synthetic = fontDict ? 0 : 1;
    if (synthetic) {
        // There is no font descriptor to take a box from, so the placeholder gets a fixed one.
        fontBox = Fnt::FontRect{-150, -250, 1000, 850};
    }
    classOfCode[0] = 1;
}

MvtFont::~MvtFont() {
    // Only the reverse map is freed here; cmap is left to ipMvtFontFree.
    std::free(unicodeToCode);
}

}  // namespace PDF

PDF::MvtFont* ipMvtFontNew(IPDoc* document, SDF::Obj* fontDict) {
    std::unique_ptr<PDF::MvtFont> font(new (std::nothrow) PDF::MvtFont(fontDict));
    if (!font) {
        mvtSetError("MvtFont", 103, MVT_ERR_MEMORY, "ipMvtFontNew");
        return nullptr;
    }
    if (!fontDict) {
        // This may be null, and ipMvtFontDict then gives null for a font that otherwise works.
        font->syntheticDict = PlaceholderDict(document);
    }
    return font.release();
}

// The search compares the stored pointers first and the resolved objects second. A font that is
// not listed yet is set up completely before it joins the list, so a later search finds it ready
// for use.
PDF::MvtFont* ipMvtFontForDict(IPDoc* document, SDF::Obj* fontDict) {
    // A dictionary is the same whether it is reached through its reference or as its value.
    const SDF::Obj* wanted = fontDict ? fontDict->GetDirectObj(true) : nullptr;
    for (PDF::MvtFont* font = document ? document->fonts : nullptr; font; font = font->next) {
        const SDF::Obj* dict = ipMvtFontDict(font);
        if (dict == fontDict || (dict && wanted && dict->GetDirectObj(true) == wanted)) {
            return font;
        }
    }
    // Owned here until the document takes it, so that a raising font does not leak.
    std::unique_ptr<PDF::MvtFont> font(ipMvtFontNew(document, fontDict));
    if (!font) {
        return nullptr;
    }
    font->userWord = 0;
    if (SDF::Obj* dict = ipMvtFontDict(font.get())) {
        const char* name = font->synthetic ? "EditControl" : font->GetName();
        if (name && *name) {
            // This writes into the font's own dictionary, so for a real font the document's object
            // changes.
            dict->PutName("Name", name);
        }
        dict->PutBool("QelFont", true);
    }
    // This replaces the constructor's value for code 0 as well.
    for (std::uint32_t& status : font->classOfCode) {
        status = 2;
    }
    // A Type 3 font's glyph space is its own: its widths and box are scaled by its matrix.
    if (IsType3(font.get())) {
        const Matrix2D m = font->GetType3FontMatrix();
        const double terms[6] = {m.m_a, m.m_b, m.m_c, m.m_d, m.m_h, m.m_v};
        // The matrix is taken whole or not at all: a zero scale, a term that is not finite or one
        // of a million or more leaves fontMatrix as it was. The common 0.001 0 0 0.001 0 0 passes.
        bool usable = m.m_a != 0 && m.m_d != 0;
        for (const double term : terms) {
            usable = usable && std::isfinite(term) && std::fabs(term) < 1e6;
        }
        for (std::size_t i = 0; usable && i < 6; ++i) {
            font->fontMatrix[i] = static_cast<float>(terms[i]);
        }
    }
    const double missing = ipMvtFontMissingWidth(font.get());
    const std::int32_t width = IntegerPart(missing);
    // Clamped before the cast to 16 bits, which would wrap: 70000 would turn into 4464.
    font->defaultWidth = static_cast<std::uint16_t>(width < 0 ? 0 : width > 65535 ? 65535 : width);
    if (font->defaultWidth == 0) {
        // Only simple fonts may keep a zero width; Type 3 and composite fonts fall back to 250.
        font->defaultWidth = ipMvtFontKind(font.get()) == IPMVTFONT_SIMPLE ? 0 : 250;
    }
    ipDocAddFont(document, font.get());
    // Ownership passes to the document's list here; without the release the pointer would delete a
    // listed font.
    return font.release();
}

PDF::MvtFont* ipMvtFontForFont(IPDoc* document, const PDF::Font& font) {
    // The lookup goes by dictionary, so two library fonts over the same dictionary share one
    // record.
    return ipMvtFontForDict(document, font.GetSDFObj());
}

void ipMvtFontFree(PDF::MvtFont* font) {
    if (font) {
        // Freed before the font, because the pointer is lost with it.
        ipCMapFree(font->cmap);
    }
    delete font;
}

std::int32_t ipMvtFontKind(const PDF::MvtFont* font) {
    if (!font) {
        return 0;
    }
    if (font->synthetic) {
        return IPMVTFONT_PLACEHOLDER;
    }
    switch (font->GetType()) {
        case PDF::Font::e_Type3:
            return IPMVTFONT_TYPE3;
        case PDF::Font::e_Type0:
            return IPMVTFONT_TYPE0;
        case PDF::Font::e_CIDType0:
            return IPMVTFONT_CID0;
        case PDF::Font::e_CIDType2:
            return IPMVTFONT_CID2;
        // Library types not named above, Type 1 and TrueType among them, count as simple.
        default:
            return IPMVTFONT_SIMPLE;
    }
}

SDF::Obj* ipMvtFontDict(const PDF::MvtFont* font) {
    if (!font) {
        return nullptr;
    }
    return font->synthetic ? font->syntheticDict : font->GetSDFObj();
}

// Unlike ipMvtFontKind and ipMvtFontDict, this accessor and the short ones that follow use the
// font without a null test, so the caller must pass a real one.
PDF::Fnt::FontRect ipMvtFontBox(const PDF::MvtFont* font) {
    return font->synthetic ? font->fontBox : font->GetBBox();
}

double ipMvtFontWidth(const PDF::MvtFont* font, std::uint32_t code) {
    return font->synthetic ? 0.0 : font->GetWidth(code);
}

bool ipMvtFontIsSimple(const PDF::MvtFont* font) {
    return font->synthetic ? true : font->IsSimple();
}

double ipMvtFontMissingWidth(const PDF::MvtFont* font) {
    return font->synthetic ? 250.0 : font->GetMissingWidth();
}

// For the placeholder, code and Unicode value are the same number, and ipMvtFontUnicodeOf turns it
// back the same way.
bool ipMvtFontCodeOf(const PDF::MvtFont* font, std::uint16_t unicode, std::uint32_t* code) {
    if (font->synthetic) {
        *code = unicode;
        return true;
    }
    return font->MapToCharcode(unicode, *code);
}

bool ipMvtFontIsEmbedded(const PDF::MvtFont* font) {
    return font->synthetic ? true : font->IsEmbedded();
}

bool ipMvtFontGlyphIndex(const PDF::MvtFont* font, std::uint32_t code, std::uint32_t* index) {
    if (font->synthetic) {
        *index = code;
        return true;
    }
    return font->GetGlyphIndex(code, *index);
}

bool ipMvtFontHasOutline(const PDF::MvtFont* font, std::uint32_t code) {
    if (IsType3(font)) {
        if (code >= 256) {
            return false;
        }
        SDF::Obj* procedure = font->GetType3GlyphStream(code);
        // A Type 3 glyph is a content stream, not a path, so a stream with at least one byte
        // counts as its outline.
        return procedure && procedure->IsStream() && procedure->GetRawStreamLength() > 0;
    }
    if (font->synthetic) {
        // The placeholder has no library font whose glyph path could be asked.
        return false;
    }
    std::vector<std::uint8_t> operators;
    std::vector<double> points;
    font->GetGlyphPath(code, operators, points, true);
    return !points.empty();
}

bool ipMvtFontIsIdentity(const PDF::MvtFont* font) {
    SDF::Obj* encoding = Find(ipMvtFontDict(font), "Encoding");
    // Searching for a part of the name accepts both Identity-H and Identity-V. An encoding given
    // as a dictionary or stream is not a name and gives false.
    return encoding && encoding->IsName() && std::strstr(encoding->GetName(), "Identity");
}

std::int32_t ipMvtFontCodeLength(const PDF::MvtFont* font, std::uint32_t code) {
    if (!font || ipMvtFontIsSimple(font)) {
        return 0;
    }
    // The code in each length it fits, followed by zero bytes: the CMap reads the first code of
    // the bytes, and only the right length reads the code back and takes just its own bytes (a
    // CMap of two-byte codes reads 0x43 from 00 43, not from 43 00).
    for (std::int32_t length = 1; length <= 4; ++length) {
        // Lengths too short for the code are passed over, so 0x1234 starts at two bytes. Length 4
        // skips the test because shifting a 32-bit value by 32 is undefined.
        if (length < 4 && code >> (8 * length) != 0) {
            continue;
        }
        std::uint8_t bytes[8] = {};
        for (std::int32_t i = 0; i < length; ++i) {
            // The highest byte goes first: 0x1234 becomes 12 34 in two bytes and 00 12 34 in
            // three.
            bytes[i] = static_cast<std::uint8_t>(code >> (8 * (length - 1 - i)));
        }
        std::uint32_t read = 0;
        std::uint32_t cid = 0;
        if (font->MapToCID(bytes, std::int32_t(sizeof bytes), read, cid) == std::uint32_t(length) &&
            read == code) {
            return length;
        }
    }
    return 0;
}

// The flag tells a code outside a simple font's 256 apart from a code whose width really is zero.
double ipMvtFontAdvance(const PDF::MvtFont* font, std::uint32_t code, std::int32_t* outOfRange) {
    if (ipMvtFontIsSimple(font) && code >= 256) {
        *outOfRange = 1;
        return 0.0;
    }
    *outOfRange = 0;
    return ipMvtFontWidth(font, code);
}

// Gives zero for a code that has no glyph to show, by the same rule as CodeCounts. ToUnicodeCode
// and ipMvtFontHasChar rely on that zero to reject a code.
double ipMvtFontGlyphWidth(const PDF::MvtFont* font, std::uint32_t code) {
    const double width = ipMvtFontWidth(font, code);
    if (!ipMvtFontIsEmbedded(font) || IsType3(font)) {
        return width;
    }
    std::uint32_t index = 0;
    if (ipMvtFontGlyphIndex(font, code, &index) && index != 0) {
        return width;
    }
    std::uint16_t units[kMaxUnits];
    return ipMvtFontUnicodeOf(font, code, units) >= 1 && units[0] == 0x20 ? width : 0.0;
}

// A simple font reports a missing value as -1, a composite one as the 0 of an unset map entry.
// Callers must treat both as missing, as ipMvtFontHasChar does.
std::int32_t ipMvtFontCodeForUnicode(PDF::MvtFont* font, std::uint32_t unicode) {
    if (ipMvtFontIsSimple(font)) {
        // The font's own map from its codes to text first: a subset's codes are its own, and
        // its encoding (or none) may name other glyphs at them.
        if (!font->synthetic) {
            const std::int32_t mapped = ToUnicodeCode(font, unicode);
            if (mapped >= 0) {
                return mapped;
            }
        }
        std::uint32_t code = 0;
        // The range is tested before the cast, which would cut 0x10041 down to 0x0041 and find the
        // letter A.
        if (unicode > 0xFFFF ||
            !ipMvtFontCodeOf(font, static_cast<std::uint16_t>(unicode), &code)) {
            return -1;
        }
        return static_cast<std::int32_t>(code);
    }
    // Built on the first query, also when entries were set before it (the code of a character
    // typed in a font found on the line).
    if (!font->mapBuilt) {
        BuildReverseMap(font);
    }
    // The map ends at its current size, which may be well below 65536, so larger values are
    // answered without reading it.
    return unicode < font->unicodeToCodeCount ? font->unicodeToCode[unicode] : 0;
}

bool ipMvtFontHasChar(PDF::MvtFont* font, std::uint32_t unicode, std::int32_t* code) {
    const std::int32_t found = ipMvtFontCodeForUnicode(font, unicode);
    // The code is handed out even when the answer is false, so the return value has to be checked.
    if (code) {
        *code = found;
    }
    // The code must also lead back to the same character, because an encoding can offer a code
    // whose text is something else.
    if (found <= 0 ||
        ipFontCodeToUnicode(font, static_cast<std::uint32_t>(found)) !=
            static_cast<std::int32_t>(unicode) ||
        !(ipMvtFontGlyphWidth(font, static_cast<std::uint32_t>(found)) != 0.0)) {
        return false;
    }
    if (!IsType3(font)) {
        return true;
    }
    // A Type 3 space may draw nothing, so code 32 passes without an outline.
    return found == 32 || ipMvtFontHasOutline(font, static_cast<std::uint32_t>(found));
}

// Returns 0 only when the value cannot be stored at all. A result of 1 does not prove that this
// code was entered, since an earlier one may have been kept.
std::int32_t ipMappedUnicodeLutSet(PDF::MvtFont* font, std::uint32_t unicode, std::int32_t code) {
    if (!font || unicode >= kMaxMapEntries) {
        return 0;
    }
    if (unicode >= font->unicodeToCodeCount) {
        std::uint32_t count = font->unicodeToCodeCount < 256 ? 256 : font->unicodeToCodeCount;
        // Sizes double from at least 256: 0x20AC, which is 8364, needs 16384 entries. The limit
        // tested above keeps the doubling from overflowing.
        while (count <= unicode) {
            count *= 2;
        }
        auto* grown = static_cast<std::int32_t*>(
            mvtMalloc(sizeof(std::int32_t) * count, "ipMappedUnicodeLutSet"));
        if (!grown) {
            return 0;
        }
        // Zero marks an unset entry, so the added part must start out as zeros.
        std::memset(grown, 0, sizeof(std::int32_t) * count);
        if (font->unicodeToCodeCount > 0) {
            std::memcpy(grown, font->unicodeToCode,
                        sizeof(std::int32_t) * font->unicodeToCodeCount);
        }
        // The old map is given up only after the copy, so a failed allocation above leaves it
        // intact.
        std::free(font->unicodeToCode);
        font->unicodeToCode = grown;
        font->unicodeToCodeCount = count;
    }
    std::int32_t& entry = font->unicodeToCode[unicode];
    // An entry in use gives way only to codes up to 256: with 300 stored, 400 is ignored but 65
    // replaces it.
    if (entry != 0 && entry != code && code > 256) {
        return 1;
    }
    entry = code;
    return 1;
}

// Works out the box of a Type 3 font from its dictionary and keeps it in metricBox, where four
// zeros mean that it is not known yet. Other fonts get the stored box as it is.
PDF::Fnt::FontRect ipMvtFontMetricBox(PDF::MvtFont* font) {
    if (font->synthetic || !IsType3(font)) {
        return font->metricBox;
    }
    const PDF::Fnt::FontRect& box = font->metricBox;
    if (box.x1 != 0 || box.y1 != 0 || box.x2 != 0 || box.y2 != 0) {
        return box;
    }
    SDF::Obj* dict = ipMvtFontDict(font);
    SDF::Obj* descent = Find(dict, "Descent");
    const std::int32_t d =
        descent && descent->IsNumber() ? IntegerPart(descent->GetNumber()) : -216;
    SDF::Obj* bbox = Find(dict, "FontBBox");
    if (!bbox || !bbox->IsArray()) {
        bbox = Find(Find(dict, "FontDescriptor"), "FontBBox");
    }
    if (!bbox || !bbox->IsArray()) {
        // Without a usable array the box is 1000 units square and stands on the descent: the
        // default gives 0, -216, 1000, 784.
        font->metricBox = PDF::Fnt::FontRect{0, double(d), 1000, double(d) + 1000};
        return font->metricBox;
    }
    double values[4] = {0, 0, 0, 0};
    bool any = false;
    // Places that a short array lacks, and items that are not finite numbers, count as zero.
    for (std::uint32_t i = 0; i < 4 && i < bbox->Size(); ++i) {
        SDF::Obj* item = Direct(bbox->GetAt(i));
        values[i] =
            item && item->IsNumber() && std::isfinite(item->GetNumber()) ? item->GetNumber() : 0.0;
        // Fractions alone do not make a box: 0 0 0.4 0.4 counts as empty, metricBox stays zero and
        // the next call reads the dictionary again.
        any = any || IntegerPart(values[i]) != 0;
    }
    if (!any) {
        return font->metricBox;
    }
    // A lower edge above 50 is replaced: 0 60 500 700 becomes 0 -250 500 700.
    if (values[1] > 50) {
        values[1] = -250;
    }
    font->metricBox = PDF::Fnt::FontRect{values[0], values[1], values[2], values[3]};
    return font->metricBox;
}

std::int32_t ipMvtFontUnicodeOf(const PDF::MvtFont* font, std::uint32_t code, std::uint16_t* out) {
    if (font->synthetic) {
        out[0] = static_cast<std::uint16_t>(code);
        return 1;
    }
    std::int32_t count = 0;
    // The /ToUnicode map first: a simple font whose glyph names say nothing (as LibreOffice
    // writes its subsets) has its text only there.
    if (!font->MapToUnicode(code, out, kMaxUnits, count, 1)) {
        return 0;
    }
    // Callers loop over this count, so it must stay within the buffer.
    return count < 0 ? 0 : count > kMaxUnits ? kMaxUnits : count;
}

// Works in two passes: the first finds the units of each code and their total, the second fills a
// string of exactly that length. A code with two units becomes two glyphs, and a code without text
// drops out.
IPString* ipGlyphStringFromCodes(const PDF::MvtFont* font, const IPString* glyphs) {
    if (!font || !glyphs) {
        return nullptr;
    }
    // The units of every code first, so that no library call (whose errors pass) follows the
    // allocation of the result.
    struct Units {
        std::uint16_t unit[kMaxUnits];
        std::int32_t count;
    };
    const IPGlyph* source = ipstringGlyphs(glyphs);
    std::vector<Units> units(glyphs->count);
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < glyphs->count; ++i) {
        Units& u = units[i];
        u.count = ipMvtFontUnicodeOf(font, source[i].code, u.unit);
        if (u.count >= 2) {
            char text[kMaxUnits + 1];
            for (std::int32_t k = 0; k < u.count; ++k) {
                text[k] = static_cast<char>(u.unit[k] & 0xFF);
            }
            text[u.count] = '\0';
            const std::int32_t composed = ipComposeLookup(text);
            // A result of zero or more is a single character that replaces the units; otherwise
            // they stay separate.
            if (composed >= 0) {
                u.unit[0] = static_cast<std::uint16_t>(composed);
                u.count = 1;
            }
        }
        total += std::uint64_t(u.count);
    }
    // The total is kept in 64 bits, so ten units per glyph cannot wrap it before this test.
    if (total > UINT32_MAX) {
        mvtSetError("MvtFont", 391, MVT_ERR_MEMORY, "ipGlyphStringFromCodes");
        return nullptr;
    }
    IPString* result =
        ipStringNew(nullptr, static_cast<std::uint32_t>(total), "ipGlyphStringFromCodes");
    if (!result) {
        return nullptr;
    }
    IPGlyph* out = ipstringGlyphs(result);
    std::uint32_t n = 0;
    for (std::uint32_t i = 0; i < glyphs->count; ++i) {
        for (std::int32_t k = 0; k < units[i].count; ++k) {
            // The whole source glyph is copied and at most its code replaced, so its other fields
            // carry over to each unit.
            out[n] = source[i];
            if (!IsPrivateUse(units[i].unit[k])) {
                out[n].code = units[i].unit[k];
            }
            ++n;
        }
    }
    return result;
}

// The tables per code have 256 entries. This getter and the width and second code getters give
// zero beyond them, and the setters ignore such codes.
std::uint16_t ipMvtFontGetUnicodeOfCode(const PDF::MvtFont* font, std::uint32_t code) {
    return code < 256 ? font->unicodeOfCode[code] : 0;
}

void ipMvtFontSetUnicodeOfCode(PDF::MvtFont* font, std::uint32_t code, std::uint16_t value) {
    if (code < 256) {
        font->unicodeOfCode[code] = value;
    }
}

float ipMvtFontGetWidthOfCode(const PDF::MvtFont* font, std::uint32_t code) {
    return code < 256 ? font->widthOfCode[code] : 0.0f;
}

void ipMvtFontSetWidthOfCode(PDF::MvtFont* font, std::uint32_t code, float value) {
    if (code < 256) {
        font->widthOfCode[code] = value;
    }
}

std::uint16_t ipMvtFontGetSecondCode(const PDF::MvtFont* font, std::uint32_t code) {
    return code < 256 ? font->secondCode[code] : 0;
}

void ipMvtFontSetSecondCode(PDF::MvtFont* font, std::uint32_t code, std::uint16_t value) {
    if (code < 256) {
        font->secondCode[code] = value;
    }
}

std::uint32_t ipMvtFontGetClassOfCode(const PDF::MvtFont* font, std::uint32_t code) {
    // Codes beyond the table get 2, the value that ipMvtFontForDict first gives each entry.
    return code < 256 ? font->classOfCode[code] : 2;
}

void ipMvtFontSetClassOfCode(PDF::MvtFont* font, std::uint32_t code, std::uint32_t value) {
    if (code < 256) {
        font->classOfCode[code] = value;
    }
}

void ipMvtFontSetName(PDF::MvtFont* font, const char* name) {
    if (font && name) {
        std::strncpy(font->name, name, sizeof(font->name) - 1);
        // strncpy adds no terminator when the name fills the space, so the last byte is set here
        // and longer names are cut.
        font->name[sizeof(font->name) - 1] = '\0';
    }
}

const char* ipMvtFontGetName(const PDF::MvtFont* font) {
    // The pointer leads into the record itself, so it is valid only while the font exists and
    // shows later renames.
    return font ? font->name : "";
}

}  // namespace qel
