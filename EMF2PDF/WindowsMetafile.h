// Telling a Windows Metafile (WMF) from other picture input by its header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace PDF {
namespace EMF {

// Whether the bytes start with a WMF header: an optional placeable header, then a standard
// header of 9 words (read as the metafile converter reads it).
bool IsWindowsMetafile(const std::uint8_t* bytes, std::size_t length);

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
