/*
 * Keeps the engine's 256-slot table from byte codes to characters and rewrites glyph strings
 * through it. The slots live in the engine's global state and own their texts, each one character
 * and a closing zero. ipBuildDocEncodingTable has to run before the other functions find anything:
 * with empty slots ipStringToUnicode copies its glyphs as they are and ipUnicodeToPdfDoc gives -1.
 * Building empties the table first, so it can be repeated without losing the earlier texts'
 * memory.
 */
#include "Morvat/mvd/ip2uni.h"

#include <cstdlib>
#include <cstring>

#include "Common/PDFDocEncoding.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/mvd.h"

namespace qel {
namespace {

// Makes room for `needed` glyphs in the result, doubling its capacity (from at least 1); false
// when the larger string cannot be had (the result is then freed).
bool EnsureCapacity(IPString*& result, std::uint32_t needed) {
    if (needed <= result->capacity) {
        return true;
    }
    // Counted in 64 bits so that doubling cannot wrap: past 0xFFFFFFFF the request fails instead.
    // A capacity of 5 with 6 needed becomes 10.
    std::uint64_t capacity = result->capacity ? result->capacity : 1;
    while (capacity < needed) {
        capacity *= 2;
    }
    IPString* larger = capacity <= 0xFFFFFFFFu
                           ? ipStringNew(nullptr, static_cast<std::uint32_t>(capacity), "ip2uni")
                           : nullptr;
    if (!larger) {
        ipStringFree(result);
        result = nullptr;
        return false;
    }
    std::memcpy(ipstringGlyphs(larger), ipstringGlyphs(result),
                std::size_t(result->count) * sizeof(IPGlyph));
    larger->count = result->count;
    ipStringFree(result);
    result = larger;
    return true;
}

}  // namespace

std::int32_t ipBuildDocEncodingTable() {
    mvtClearError();
    ichar** table = ipGlobalDocEncodingTable();
    if (!table) {
        mvtSetError("ip2uni", 49, MVT_ERR_INTERNAL, "ipBuildDocEncodingTable");
        return MVT_ERR_INTERNAL;
    }
    ipFreeDocEncodingTable();
    for (const PDFDocEncodingUnit& moved : kPDFDocEncodingMovedUnits) {
        auto* text = static_cast<ichar*>(mvtMalloc(2 * sizeof(ichar), "ip2uni"));
        // A failure here leaves the slots filled so far in place; the next build or
        // ipFreeDocEncodingTable releases them.
        if (!text) {
            return mvtGetError();
        }
        text[0] = moved.unit;
        text[1] = 0;
        table[moved.byte] = text;
    }
    return 0;
}

IPString* ipStringToUnicode(const IPString* glyphs) {
    if (!glyphs) {
        return nullptr;
    }
    ichar** table = ipGlobalDocEncodingTable();
    IPString* result = ipStringNew(nullptr, glyphs->count, "ip2uni");
    if (!result) {
        return nullptr;
    }
    result->count = 0;
    for (std::uint32_t i = 0; i < glyphs->count; ++i) {
        const IPGlyph& glyph = ipstringGlyphs(glyphs)[i];
        const ichar* text = (table && glyph.code <= 255) ? table[glyph.code] : nullptr;
        if (!text) {
            if (!EnsureCapacity(result, result->count + 1)) {
                return nullptr;
            }
            ipstringGlyphs(result)[result->count++] = glyph;
            continue;
        }
        const std::uint32_t n = static_cast<std::uint32_t>(istrlen(text));
        if (!EnsureCapacity(result, result->count + n)) {
            return nullptr;
        }
        for (std::uint32_t k = 0; k < n; ++k) {
            IPGlyph& made = ipstringGlyphs(result)[result->count++];
            // The whole glyph is copied first, so each made glyph keeps the source's other fields
            // and differs only in its codes.
            made = glyph;
            made.code = text[k];
            made.code2 = text[k];
        }
    }
    return result;
}

// Only codes with an entry are searched, so a character that stands at its own Unicode value, such
// as 'A', gives -1 and is left to the caller.
std::int32_t ipUnicodeToPdfDoc(ichar u) {
    ichar** table = ipGlobalDocEncodingTable();
    for (std::int32_t code = 0; table && code < 256; ++code) {
        if (table[code] && table[code][0] == u) {
            return code;
        }
    }
    return -1;
}

void ipFreeDocEncodingTable() {
    ichar** table = ipGlobalDocEncodingTable();
    for (std::int32_t code = 0; table && code < 256; ++code) {
        std::free(table[code]);
        table[code] = nullptr;
    }
}

}  // namespace qel
