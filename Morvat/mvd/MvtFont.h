// The engine's font: a library font handle extended with the per-code tables the text layer
// fills and reads, the reverse map from Unicode values to codes and metric boxes. One exists per
// font dictionary and engine document; the placeholder font has no library font and answers as
// a simple embedded font whose codes are Unicode values. The engine document owns its fonts
// through its font list.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontRect.h"

namespace qel {

struct IPCMap;
struct IPDoc;

namespace PDF {

class MvtFont : public Font {
public:
    // The font of the dictionary; the placeholder for none. The library's "Bad font" passes.
    explicit MvtFont(SDF::Obj* fontDict);
    ~MvtFont() override;
    MvtFont(const MvtFont&) = delete;
    MvtFont& operator=(const MvtFont&) = delete;

    MvtFont* next = nullptr;
    std::uint8_t synthetic = 0;
    Fnt::FontRect fontBox;
    SDF::Obj* syntheticDict = nullptr;
    Fnt::FontRect metricBox;
    // Glyph space to text space: a Type 3 font's /FontMatrix, else 1/1000.
    float fontMatrix[6] = {0.001f, 0.0f, 0.0f, 0.001f, 0.0f, 0.0f};
    std::uint16_t defaultWidth = 0;
    std::uint32_t userWord = 0;
    std::uint32_t weightClass = 0;
    std::uint32_t styleClass = 0;
    char name[512] = {};
    // The family name of the font queries, empty until first asked.
    char familyName[512] = {};
    std::uint16_t unicodeOfCode[256] = {};
    float widthOfCode[256] = {};
    std::uint16_t extraCodes[256] = {};  // codes above 255 known to have no glyph
    std::int32_t extraCount = 0;
    std::int32_t* unicodeToCode = nullptr;  // by Unicode value; 0 unset, -1 no code
    std::uint32_t unicodeToCodeCount = 0;
    std::uint32_t classOfCode[256] = {};  // 0 absent, 1 present, 2 undecided
    std::uint16_t secondCode[256] = {};
    std::uint8_t mapBuilt = 0;  // the composite reverse map has been walked
    // A simple font's codes by its /ToUnicode map alone: the one unit of each code (0 for none
    // or several), read on the first query.
    std::uint8_t toUnicodeRead = 0;
    std::uint16_t toUnicodeOfCode[256] = {};
    std::uint8_t askingFace = 0;  // a glyph test is running
    IPCMap* cmap = nullptr;       // owned; the font binding attaches none
};

}  // namespace PDF

enum IPMvtFontKind : std::int32_t {
    IPMVTFONT_SIMPLE = 2,
    IPMVTFONT_TYPE3 = 4,
    IPMVTFONT_CID0 = 8,
    IPMVTFONT_CID2 = 16,
    IPMVTFONT_TYPE0 = 24,
    IPMVTFONT_PLACEHOLDER = 130,
};

// A new font of the dictionary (the placeholder for none, with its dictionary in the bound
// library document's scratch objects); none when memory runs out. The library's errors pass.
PDF::MvtFont* ipMvtFontNew(IPDoc* document, SDF::Obj* fontDict);
// The document's font of the dictionary, made and bound on the first request (the dictionary
// then holds "Name" and "QelFont" true). The library's errors pass.
PDF::MvtFont* ipMvtFontForDict(IPDoc* document, SDF::Obj* fontDict);
PDF::MvtFont* ipMvtFontForFont(IPDoc* document, const PDF::Font& font);
void ipMvtFontFree(PDF::MvtFont* font);

std::int32_t ipMvtFontKind(const PDF::MvtFont* font);
SDF::Obj* ipMvtFontDict(const PDF::MvtFont* font);
PDF::Fnt::FontRect ipMvtFontBox(const PDF::MvtFont* font);
double ipMvtFontWidth(const PDF::MvtFont* font, std::uint32_t code);
bool ipMvtFontIsSimple(const PDF::MvtFont* font);
double ipMvtFontMissingWidth(const PDF::MvtFont* font);
bool ipMvtFontCodeOf(const PDF::MvtFont* font, std::uint16_t unicode, std::uint32_t* code);
bool ipMvtFontIsEmbedded(const PDF::MvtFont* font);
bool ipMvtFontGlyphIndex(const PDF::MvtFont* font, std::uint32_t code, std::uint32_t* index);
// Whether the code's glyph has an outline: a non-empty glyph procedure of a Type 3 font (codes
// below 256), else a glyph path of at least one point.
bool ipMvtFontHasOutline(const PDF::MvtFont* font, std::uint32_t code);
// Whether the dictionary's "Encoding" is a name holding "Identity".
bool ipMvtFontIsIdentity(const PDF::MvtFont* font);
// The number of bytes a composite font's CMap reads the code from (1 to 4); 0 for a simple font
// or a code its CMap does not read back.
std::int32_t ipMvtFontCodeLength(const PDF::MvtFont* font, std::uint32_t code);
// 0 with the flag set for a code of 256 or more in a simple font; else the width.
double ipMvtFontAdvance(const PDF::MvtFont* font, std::uint32_t code, std::int32_t* outOfRange);
// The width, or 0 for an embedded font (not Type 3) without a glyph for the code unless the code
// maps to a space.
double ipMvtFontGlyphWidth(const PDF::MvtFont* font, std::uint32_t code);
// The code of the Unicode value: for a simple font the lowest code with a glyph that its
// /ToUnicode map gives the value, else the font's mapping (-1 for none); a composite font's
// reverse map (0 beyond it).
std::int32_t ipMvtFontCodeForUnicode(PDF::MvtFont* font, std::uint32_t unicode);
// Whether the font shows the Unicode value, with its code in *code.
bool ipMvtFontHasChar(PDF::MvtFont* font, std::uint32_t unicode, std::int32_t* code);
// Sets the reverse map's entry (growing it to 256, then by doubling); gives 1, or 0 when the
// growth fails (the map unchanged). A set code above 256 does not replace a different one.
std::int32_t ipMappedUnicodeLutSet(PDF::MvtFont* font, std::uint32_t unicode, std::int32_t code);
// The metric box; for a Type 3 font worked out once from "FontBBox" and "Descent".
PDF::Fnt::FontRect ipMvtFontMetricBox(PDF::MvtFont* font);
// A glyph string in Unicode made from a string of codes (composed where the composition table
// has the units); none when the allocation fails.
IPString* ipGlyphStringFromCodes(const PDF::MvtFont* font, const IPString* glyphs);
// The Unicode units of the code (at most 10) into out, by the font's /ToUnicode map where it
// has one; their count, 0 for none.
std::int32_t ipMvtFontUnicodeOf(const PDF::MvtFont* font, std::uint32_t code, std::uint16_t* out);

// The per-code tables: codes above 255 read 0 (2 for the class) and are not set.
std::uint16_t ipMvtFontGetUnicodeOfCode(const PDF::MvtFont* font, std::uint32_t code);
void ipMvtFontSetUnicodeOfCode(PDF::MvtFont* font, std::uint32_t code, std::uint16_t value);
float ipMvtFontGetWidthOfCode(const PDF::MvtFont* font, std::uint32_t code);
void ipMvtFontSetWidthOfCode(PDF::MvtFont* font, std::uint32_t code, float value);
std::uint16_t ipMvtFontGetSecondCode(const PDF::MvtFont* font, std::uint32_t code);
void ipMvtFontSetSecondCode(PDF::MvtFont* font, std::uint32_t code, std::uint16_t value);
std::uint32_t ipMvtFontGetClassOfCode(const PDF::MvtFont* font, std::uint32_t code);
void ipMvtFontSetClassOfCode(PDF::MvtFont* font, std::uint32_t code, std::uint32_t value);
// Copies at most 511 characters.
void ipMvtFontSetName(PDF::MvtFont* font, const char* name);
const char* ipMvtFontGetName(const PDF::MvtFont* font);

}  // namespace qel
