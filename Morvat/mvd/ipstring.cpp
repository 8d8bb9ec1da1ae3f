#include "Morvat/mvd/ipstring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/UString.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "PDF/Font/Encodings.h"
#include "SDF/Obj.h"

namespace qel {

IPString* ipStringNew(MvtChain* chain, std::uint32_t count, const char* label) {
    if (count > (SIZE_MAX - sizeof(IPString)) / sizeof(IPGlyph)) {
        mvtSetError("ipstring", 14, MVT_ERR_MEMORY, "%s", label ? label : "");
        return nullptr;
    }
    const std::size_t size = sizeof(IPString) + std::size_t(count) * sizeof(IPGlyph);
    void* block = chain ? mvtChainAlloc(chain, size, "ipstring", 18) : mvtMalloc(size, label);
    if (!block) {
        return nullptr;
    }
    std::memset(block, 0, size);
    auto* s = static_cast<IPString*>(block);
    s->inChain = chain ? 1 : 0;
    s->count = count;
    s->capacity = count;
    return s;
}

IPString* ipStringCreate(MvtChain* chain, const IPGlyph* glyphs, std::uint32_t count) {
    IPString* s = ipStringNew(chain, count, "ipStringCreate");
    if (s && count > 0 && glyphs) {
        std::memcpy(ipstringGlyphs(s), glyphs, std::size_t(count) * sizeof(IPGlyph));
    }
    return s;
}

IPString* ipStringConcat(const IPString* a, const IPString* b) {
    if (!a || !b) {
        return nullptr;
    }
    if (a->count > UINT32_MAX - b->count) {
        mvtSetError("ipstring", 47, MVT_ERR_MEMORY, "ipStringConcat");
        return nullptr;
    }
    IPString* s = ipStringNew(nullptr, a->count + b->count, "ipStringConcat");
    if (!s) {
        return nullptr;
    }
    IPGlyph* out = ipstringGlyphs(s);
    if (a->count > 0) {
        std::memcpy(out, ipstringGlyphs(a), std::size_t(a->count) * sizeof(IPGlyph));
    }
    if (b->count > 0) {
        std::memcpy(out + a->count, ipstringGlyphs(b), std::size_t(b->count) * sizeof(IPGlyph));
    }
    return s;
}

void ipStringFree(IPString* s) {
    if (s && !s->inChain) {
        std::free(s);
    }
}

IPByteString* ipByteStringCreate(MvtChain* chain, const void* bytes, std::uint32_t length) {
    if (length > UINT32_MAX - sizeof(IPByteString) - 3) {
        mvtSetError("ipstring", 74, MVT_ERR_MEMORY, "IPSTRING");
        return nullptr;
    }
    const std::size_t size = sizeof(IPByteString) + std::size_t(length) + 3;
    void* block = chain ? mvtChainAlloc(chain, size, "ipstring", 78) : mvtMalloc(size, "IPSTRING");
    if (!block) {
        return nullptr;
    }
    std::memset(block, 0, size);
    auto* s = static_cast<IPByteString*>(block);
    s->length = length;
    if (length > 0 && bytes) {
        std::memcpy(s + 1, bytes, length);
    }
    return s;
}

void ipByteStringSetFlag(IPByteString* s, std::uint32_t flag) {
    if (s) {
        s->flag = flag;
    }
}

std::uint32_t ipByteStringLength(const IPByteString* s) {
    return s ? s->length : 0;
}

std::uint8_t* ipByteStringData(IPByteString* s) {
    return s ? reinterpret_cast<std::uint8_t*>(s + 1) : nullptr;
}

char* ipStringFromLibraryText(const SDF::Obj* object, std::uint32_t* length) {
    if (!object) {
        return nullptr;
    }
    UString text;
    object->GetAsPDFText(text);
    const std::string bytes = text.ConvertToAscii(true);
    // Copied whole, so that a zero byte of the text keeps the bytes behind it.
    auto* copy = static_cast<char*>(mvtMalloc(bytes.size() + 1, "No memory for string dup"));
    if (!copy) {
        return nullptr;
    }
    std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
    if (length) {
        *length = static_cast<std::uint32_t>(bytes.size());
    }
    return copy;
}

std::int32_t ipGlyphNameIndex(std::uint32_t u) {
    const auto wanted = static_cast<std::uint16_t>(u & 0xFFFF);
    const std::int32_t count = PDF::Fnt::GetGlyphListCount();
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint16_t value = 0;
        if (PDF::Fnt::GetGlyphListEntry(i, value) && value == wanted) {
            return i;
        }
    }
    return -1;
}

}  // namespace qel
