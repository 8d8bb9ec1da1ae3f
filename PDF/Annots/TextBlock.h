// Measurement of a block of text lines set in one font at one size, before it is placed.
#pragma once

#include "Common/UString.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {

class Font;

namespace Annots {

// The box (0, 0, widest line, lines × size × 1.2) of the text cut at every CR and every LF;
// with `depth`, also how far the first line's glyphs reach below the baseline, or 0.8 of the top
// of a later line when that is more (never below 0).
Rect MeasureTextBlock(const Font& font, double size, const UString& text, double* depth = nullptr);
// MeasureTextBlock of the text's ASCII form (units above 127 written as "\UXXXX"), no depth.
Rect MeasureAsciiTextBlock(const Font& font, double size, const UString& text);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
