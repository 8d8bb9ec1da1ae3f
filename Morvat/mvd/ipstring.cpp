#include "Morvat/mvd/ipstring.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"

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

void ipStringFree(IPString* s) {
    if (s && !s->inChain) {
        std::free(s);
    }
}

}  // namespace qel
