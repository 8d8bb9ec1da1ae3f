/*
 * Replaces characters by strings on output: a map is chosen by font name, then applied to a glyph
 * string cell by cell, with an optional callback for characters that the map lacks. The map can
 * also be searched in both directions, from a unit to its replacement and back. Two writers store
 * a map and the markup definitions as preference sections, stopping at the first failure and
 * leaving in place what was written before it.
 */
#include "Morvat/global/mvtOutputMap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Morvat/global/charClass.h"
#include "Morvat/global/icharCodePage.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/prefs.h"
#include "Morvat/global/wildMatch.h"

namespace qel {
namespace {

constexpr const char* kSource = "mvtOutputMap";
constexpr const char* kCharMapSection = "CHAR MAP";
// The code that stands for entry 0 in glyph strings.
constexpr std::uint16_t kCodeOfEntryZero = 0xE502;

// Indexed by markup kind and used as preference section names, so the order has to follow the
// numbering of the kinds in MarkupDefs.
const char* const kMarkupKindNames[kMarkupKindCount] = {"BOLD MARKUP",
                                                        "ITALIC MARKUP",
                                                        "MONO SPACED MARKUP",
                                                        "SERIF MARKUP",
                                                        "SANS SERIF MARKUP",
                                                        "SUPER SCRIPT MARKUP",
                                                        "SUB SCRIPT MARKUP",
                                                        "HIGHLIGHT",
                                                        "COLOUR",
                                                        "COLOUR_ID",
                                                        "IS_RAW_CHAR",
                                                        "CLASS SPAN",
                                                        "FOOTNOTE REFERENCE",
                                                        "PARA MARKUP",
                                                        "TABLE MARKUP",
                                                        "ROW MARKUP",
                                                        "CELL MARKUP",
                                                        "STORY MARKUP",
                                                        "UNDERLINE MARKUP",
                                                        "DECORATION MARKUP",
                                                        "FONT MARKUP",
                                                        "FONT SIZE MARKUP",
                                                        "DOC MARKUP",
                                                        "TEXT RISE MARKUP",
                                                        "TEXT SCALE MARKUP",
                                                        "BULLET LIST",
                                                        "LIST ITEM",
                                                        "CHARSTYLE_DEFS MARKUP",
                                                        "CHARSTYLE_USE MARKUP",
                                                        "SEGMENTS MARKUP",
                                                        "GALLEY_DEFS MARKUP",
                                                        "IS RAW CHAR MARKUP",
                                                        "HREF MARKUP"};

// The narrow text as a wide string, byte by byte.
std::vector<ichar> Widen(const char* text) {
    std::vector<ichar> wide;
    for (const char* p = text; *p; ++p) {
        // The cast to unsigned char keeps bytes above 0x7F from being sign-extended where char is
        // signed: 0xE9 becomes the unit 0x00E9.
        wide.push_back(static_cast<ichar>(static_cast<unsigned char>(*p)));
    }
    wide.push_back(0);
    return wide;
}

}  // namespace

// The longest matching pattern wins, as the most specific one. Its map is the answer even if it is
// null; shorter matches are not tried instead.
OutputCharMap* outputMapForFont(const MvtFontMap* list, const char* fontName) {
    if (!list || !fontName) {
        return nullptr;
    }
    const std::vector<ichar> name = Widen(fontName);
    const MvtFontMap* best = nullptr;
    std::size_t best_length = 0;
    for (const MvtFontMap* entry = list; entry; entry = entry->next) {
        if (!entry->pattern) {
            continue;
        }
        const std::size_t length = std::strlen(entry->pattern);
        // Strictly longer, so among equal lengths the earlier entry stays: of matching patterns
        // with 5, 9 and 9 characters the first of the two with 9 is taken. Testing the length
        // first also spares the match for patterns that could not win.
        if ((!best || length > best_length) &&
            mvtWildMatchAll(name.data(), Widen(entry->pattern).data(), true)) {
            best = entry;
            best_length = length;
        }
    }
    return best ? best->map : nullptr;
}

// Writes one output cell for each unit of a replacement, so the output can be longer than the
// input. The two strings must not share cells, because a replacement of several units would
// overwrite source cells not yet read. The output count is set only on success.
std::int32_t outputMapApply(const OutputCharMap* map, IPString* out, const IPString* in,
                            OutputMapFallback fallback, void* userData) {
    if (!out || !in) {
        return 0;
    }
    IPGlyph* cells = ipstringGlyphs(out);
    const IPGlyph* source = ipstringGlyphs(in);
    std::uint32_t i = 0;
    for (std::uint32_t k = 0; k < in->count; ++k) {
        if (i >= out->capacity) {
            mvtSetError(kSource, 112, MVT_ERR_OUTPUT_SPACE, "Output mapping ran out of space");
            return 1;
        }
        const IPGlyph& cell = source[k];
        // Entry 0 cannot be addressed by code 0 alone in a glyph string, so the code 0xE502 leads
        // to it as well.
        const std::uint16_t entry = cell.code == kCodeOfEntryZero ? 0 : cell.code;
        const ichar* replacement = map ? map->entries[entry] : nullptr;
        ichar* asked = nullptr;
        // An empty string in the map is a replacement too: it removes the character, and the
        // fallback is not asked.
        if (!replacement && fallback) {
            // The callback gets the code as it stands in the cell, 0xE502 included. The string it
            // returns passes to this function and is released with free below, so it must come
            // from malloc.
            asked = fallback(userData, cell.code);
            replacement = asked;
        }
        if (replacement) {
            for (const ichar* unit = replacement; *unit && i < out->capacity; ++unit) {
                // The whole cell is copied first, so every unit of the replacement inherits the
                // other glyph data of the source character; only the code changes.
                cells[i] = cell;
                cells[i].code = static_cast<std::uint16_t>(*unit);
                ++i;
            }
        } else if (fallback) {
            cells[i++] = cell;
        }
        std::free(asked);
    }
    out->count = i;
    return 0;
}

std::int32_t outputMapFind(const OutputCharMap* map, const ichar* text) {
    if (!map || !text) {
        return -1;
    }
    // Goes upwards, so when several units have the same replacement the lowest one is given. Unit
    // 0 is a valid result; only -1 means not found.
    for (std::int32_t unit = 0; unit < kOutputMapSize; ++unit) {
        if (map->entries[unit] && istrcmp(map->entries[unit], text) == 0) {
            return unit;
        }
    }
    return -1;
}

// Gives -1 for a unit without replacement and otherwise the number of units copied, not counting
// the terminator. Without a usable buffer it gives 0, which lets a caller merely test whether a
// replacement exists.
std::int32_t outputMapGet(const OutputCharMap* map, std::uint16_t unit, ichar* out,
                          std::int32_t n) {
    const ichar* replacement = map ? map->entries[unit] : nullptr;
    if (!replacement) {
        return -1;
    }
    if (!out || n <= 0) {
        return 0;
    }
    std::int32_t copied = 0;
    // One place is kept for the terminator: with n = 4 and a replacement of 5 units, 3 are copied
    // and 3 is returned.
    while (copied < n - 1 && replacement[copied]) {
        out[copied] = replacement[copied];
        ++copied;
    }
    out[copied] = 0;
    return copied;
}

void outputMapFree(OutputCharMap* map) {
    if (!map) {
        return;
    }
    // The map owns each replacement as a separate block, so no two entries may share one string.
    for (ichar*& entry : map->entries) {
        std::free(entry);
        entry = nullptr;
    }
    std::free(map->encoding);
    std::free(map);
    istrCloseEncoding();
}

std::int32_t outputMapToPrefs(const OutputCharMap* map, MvtPrefs* prefs) {
    if (!map || !prefs) {
        return 0;
    }
    for (std::int32_t unit = 0; unit < kOutputMapSize; ++unit) {
        const ichar* replacement = map->entries[unit];
        // Units without a replacement write nothing, so a key that the preferences already hold
        // for such a unit is not touched.
        if (!replacement) {
            continue;
        }
        char key[16];
        // Only an ASCII letter or digit is its own key: any other unit would share a byte.
        if (unit < 0x80 && istrIsAlnum(static_cast<ichar>(unit))) {
            // The unit 0x41 gives the key 'A', with the quotes as part of the key.
            std::snprintf(key, sizeof key, "'%c'", static_cast<char>(unit & 0xFF));
        } else {
            // Octal with at least three digits: 0x0A gives 012, 0xE9 gives 351 and 0x2014 gives
            // 20024.
            std::snprintf(key, sizeof key, "%03o", static_cast<unsigned>(unit));
        }
        if (const std::int32_t status = prefsSetIstr(prefs, kCharMapSection, key, replacement)) {
            return status;
        }
    }
    const bool decimal = (map->formatFlags & kOutputMapDecimal) != 0;
    // Each setting is written only while the status is still 0, so the first failure is the one
    // returned.
    std::int32_t status =
        prefsSetText(prefs, kCharMapSection, "Dbl Byte Esc Start", map->dblByteEscStart);
    if (status == 0) {
        status = prefsSetText(prefs, kCharMapSection, "Dbl Byte Esc End", map->dblByteEscEnd);
    }
    if (status == 0) {
        status = prefsSetText(prefs, kCharMapSection, "Dbl Byte Format", decimal ? "dec" : "hex");
    }
    if (status == 0) {
        status = prefsSetBool(prefs, kCharMapSection, "UTF-8 Output",
                              (map->formatFlags & kOutputMapUtf8) != 0 ? 1 : 0);
    }
    if (status == 0) {
        // A map without an encoding writes an empty text, so the key is set in either case.
        status =
            prefsSetText(prefs, kCharMapSection, "Encoding", map->encoding ? map->encoding : "");
    }
    return status;
}

// Writes the start text, end text and nesting level of each kind into the section named after it.
std::int32_t markupDefsToPrefs(const MarkupDefs* defs, MvtPrefs* prefs) {
    if (!defs || !prefs) {
        return 0;
    }
    for (std::int32_t kind = 0; kind < kMarkupKindCount; ++kind) {
        const MarkupDef& def = defs->kinds[kind];
        const char* section = kMarkupKindNames[kind];
        // Index 1 holds the start text and index 2 the end text; index 0 is not written.
        std::int32_t status = prefsSetIstr(prefs, section, "Start", def.texts[1]);
        if (status == 0) {
            status = prefsSetIstr(prefs, section, "End", def.texts[2]);
        }
        if (status == 0) {
            status = prefsSetInt(prefs, section, "Nesting Level", def.nestingLevel);
        }
        if (status != 0) {
            return status;
        }
    }
    return 0;
}

}  // namespace qel
