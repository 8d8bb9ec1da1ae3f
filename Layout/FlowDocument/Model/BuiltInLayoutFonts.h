// The layout engine's built-in font containers: the packed fonts (DejaVu Sans, Serif and Sans
// Mono) and the box fonts of the last resort, packed with their metadata and licence when the
// program is built.
#pragma once

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// The chunked container of the packed fonts, in the program's read-only data.
StringRef GetBuiltInPackedFontData();
// The chunked container of the box fonts, in the program's read-only data.
StringRef GetBuiltInBoxFontData();

}  // namespace Layout
}  // namespace qel
