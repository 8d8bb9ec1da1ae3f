// The library singleton: an empty marker object that the start-up hands to the FreeType
// library.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

struct LibraryInstance {};

// The first call (any mode) makes the marker. Mode 2 makes it again when it is absent; mode 1
// takes it, frees it and returns null; every call returns the current marker otherwise.
LibraryInstance* GetLibraryInstance(std::int32_t mode);

}  // namespace PDF
}  // namespace qel
