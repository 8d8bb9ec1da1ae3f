/*
 * Wraps malloc so that a failure is recorded in the current error record as well as returned as
 * null.
 */
#include "Morvat/global/mvtMalloc.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"

namespace qel {

void* mvtMalloc(std::size_t size, const char* label) {
    if (size == 0) {
        return nullptr;
    }
    void* block = std::malloc(size);
    if (!block) {
        mvtSetError("mvtMalloc", 47, MVT_ERR_MEMORY, "%s", label ? label : "");
    }
    return block;
}

char* mvtStrdup(const char* text) {
    if (!text) {
        return nullptr;
    }
    // At least 1 because of the NUL, so null from mvtMalloc can only mean a failure here.
    const std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(mvtMalloc(size, "mvtStrdup"));
    if (!copy) {
        // Replaces the message that mvtMalloc has just recorded.
        mvtSetError("mvtMalloc", 71, MVT_ERR_MEMORY, "No memory for string dup");
        return nullptr;
    }
    std::memcpy(copy, text, size);
    return copy;
}

}  // namespace qel
