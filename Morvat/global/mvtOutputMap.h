// Output character maps: for every UTF-16 code unit, the text written in its place when text
// leaves the engine (for a font whose characters need other codes, or for an export to a
// character set). The engine's list of font maps chooses a map by font-name pattern (the
// wildcard syntax of mvtWildMatch); a map is applied to glyph strings cell by cell, looked up in
// both directions, and written into a preference store with the markup definitions of a text
// export for diagnostics.
#pragma once

#include <cstdint>

#include "Morvat/global/glyphString.h"
#include "Morvat/global/ichar.h"

namespace qel {

struct MvtPrefs;

constexpr std::int32_t kOutputMapSize = 65536;
// Format flags of a map.
constexpr std::uint8_t kOutputMapDecimal = 0x08;  // double-byte escapes in decimal, else hex
constexpr std::uint8_t kOutputMapUtf8 = 0x10;     // the output is UTF-8

struct OutputCharMap {
    ichar* entries[kOutputMapSize];  // owned replacements, none for no mapping
    char dblByteEscStart[20];        // narrow text, at most 19 bytes
    char dblByteEscEnd[20];
    std::uint8_t formatFlags;
    char* encoding;  // owned narrow text, or none
};

struct MvtFontMap {
    MvtFontMap* next;
    char* pattern;  // narrow text
    OutputCharMap* map;
};

// The markup kinds of a text export, in the order of their records.
constexpr std::int32_t kMarkupKindCount = 33;

struct MarkupDef {
    ichar* texts[4];  // owned; the second and third are the start and end markup
    std::int32_t nestingLevel;
};

struct MarkupDefs {
    MarkupDef kinds[kMarkupKindCount];
};

// A replacement asked for a code the map does not map: a new wide string the caller frees, or
// none.
using OutputMapFallback = ichar* (*)(void* userData, std::uint16_t code);

// The map of the entry whose pattern matches the whole font name, ignoring case; of several, the
// one with the longest pattern, the first in the list among equally long ones. None for an empty
// list, no name or no match.
OutputCharMap* outputMapForFont(const MvtFontMap* list, const char* fontName);
// Writes out from in, one cell for every unit of a cell's replacement (each a copy of the input
// cell with the unit as its code; U+E502 looks up entry 0). A code the map does not map asks the
// fallback, and without a replacement is copied unchanged when there is a fallback, else dropped.
// Gives 0 with out's count set, or 1 after raising code 1 "Output mapping ran out of space" when
// a cell finds out full (the cells written stay, the count is not set).
std::int32_t outputMapApply(const OutputCharMap* map, IPString* out, const IPString* in,
                            OutputMapFallback fallback, void* userData);
// The first unit (from 0 up) whose replacement equals the text exactly, or -1.
std::int32_t outputMapFind(const OutputCharMap* map, const ichar* text);
// -1 when the unit has no replacement; else copies at most n - 1 units of it and a terminator
// into out and gives the units copied.
std::int32_t outputMapGet(const OutputCharMap* map, std::uint16_t unit, ichar* out, std::int32_t n);
// Frees the replacements, the encoding name and the map, then closes the engine's code page;
// nothing for none.
void outputMapFree(OutputCharMap* map);
// Writes the map into the section "CHAR MAP": a key per mapped unit ("'c'" for a letter or digit,
// else at least three octal digits), then the escape texts, the format, the UTF-8 switch and the
// encoding name. Gives 0 or the store's error code.
std::int32_t outputMapToPrefs(const OutputCharMap* map, MvtPrefs* prefs);
// For each markup kind, its start and end markup and its nesting level in the section of the
// kind's name. Gives 0 or the store's error code.
std::int32_t markupDefsToPrefs(const MarkupDefs* defs, MvtPrefs* prefs);

}  // namespace qel
