// The memory copy primitive through which the containers copy their bytes.
#pragma once

#include <cstddef>
#include <cstring>

namespace qel {

// Copies n bytes from source to destination and returns destination; the regions must not
// overlap. Nothing is read or written for n = 0, so empty ranges may have null pointers.
inline void* mem_copy(void* destination, const void* source, std::size_t n) {
    if (n != 0) {
        std::memcpy(destination, source, n);
    }
    return destination;
}

}  // namespace qel
