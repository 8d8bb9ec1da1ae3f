// The engine's labelled allocator: a failed allocation raises code 4 with the caller's label as
// message. Blocks are released with free.
#pragma once

#include <cstddef>

namespace qel {

// malloc(size), contents not cleared; none for a size of 0 (nothing raised) or after raising
// code 4 with the label.
void* mvtMalloc(std::size_t size, const char* label);
// A copy of the text; none for none, or after raising code 4 "No memory for string dup".
char* mvtStrdup(const char* text);

}  // namespace qel
