/*
 * Copies glyph strings as single memory blocks, header and glyphs together, and extracts their
 * codes as a NUL-terminated wide string. New blocks come from the given chain or, without one,
 * from the heap.
 */
#include "Morvat/global/glyphString.h"

#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

void* Allocate(MvtChain* chain, std::size_t size, const char* label) {
    return chain ? mvtChainAlloc(chain, size, "glyphString", 27) : mvtMalloc(size, label);
}

}  // namespace

IPString* ipstringDup(const IPString* g, MvtChain* chain) {
    if (!g) {
        return nullptr;
    }
    const std::size_t size = sizeof(IPString) + std::size_t(g->count) * sizeof(IPGlyph);
    auto* copy = static_cast<IPString*>(Allocate(chain, size, "ipstringDup"));
    if (!copy) {
        return nullptr;
    }
    std::memcpy(copy, g, size);
    copy->inChain = chain ? 1 : 0;
    copy->capacity = g->count;
    return copy;
}

void ipstringCopy(IPString* dest, const IPString* src) {
    if (dest && src) {
        std::memmove(dest, src, sizeof(IPString) + std::size_t(src->count) * sizeof(IPGlyph));
    }
}

void ipstringCopyCells(IPString* dest, const IPString* src, std::uint32_t n) {
    if (dest && src && n > 0) {
        // Neither header is consulted or changed, so n must fit the glyph storage of both strings.
        std::memmove(ipstringGlyphs(dest), ipstringGlyphs(src), std::size_t(n) * sizeof(IPGlyph));
    }
}

ichar* istrdupcs(const IPString* g, MvtChain* chain, const char* label) {
    // A missing string counts as zero glyphs and yields an empty string, not a null result.
    const std::uint32_t count = g ? g->count : 0;
    auto* text =
        static_cast<ichar*>(Allocate(chain, (std::size_t(count) + 1) * sizeof(ichar), label));
    if (!text) {
        mvtSetError("glyphString", 58, MVT_ERR_MEMORY, "istrdupcs");
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t code = ipstringGlyphs(g)[i].code;
        // A zero code stored as it is would end the text early for whoever reads up to the NUL.
        text[i] = code ? code : u' ';
    }
    text[count] = 0;
    return text;
}

}  // namespace qel
