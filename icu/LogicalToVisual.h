// A logical text as one visual, shaped line per paragraph (right-to-left text of field
// appearances).
#pragma once

#include <cstdint>

#include "Common/UString.h"

namespace qel {
namespace BIDI {

// The text in visual order: each piece between line feeds, form feeds and carriage returns is
// reordered at the paragraph level (an ICU level; "reverse" writes it backwards), with mirrored
// characters and without bidirectional controls, its Arabic letters shaped, and followed by its
// separator. A separator right after another (or at the start) is kept as it is. Arabic marks in
// isolated presentation forms (U+FE70 to U+FE7F) go back to their base marks (U+064B to
// U+0652), except as the last unit or before U+FE76, where they are dropped. An empty text gives
// an empty text. ICU's failures raise with ICU's error name.
UString LogicalToVisual(const UString& text, std::uint8_t paragraph_level, bool reverse);

}  // namespace BIDI
}  // namespace qel
