// The scaling of text drawn with another font's glyphs: the width and height ratios of a pair of
// fonts, recorded under "__qelScaling" in the second font's descriptor (GetFontScaling reads
// them back), and the average of a glyph-width record ("__qelGlyphWidths").
#pragma once

#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

// Records [width ratio, height ratio] of `first` to `second` under the name of `first` in the
// "__qelScaling" dictionary of `second`'s descriptor (made when missing; an entry of that name is
// replaced). Widths are the averages of the non-zero widths of the sample characters, or of the
// fonts' glyph-width records when both dictionaries have one; heights the descriptors'
// /CapHeight when both have it, else the ascents, with 500 for a second height of 0. A ratio
// whose terms are 0 (no width measured, no height known) or that is not finite is 1. Nothing
// when either font has no descriptor.
void ComputeSubstitutionScaling(const Font& first, const Font& second);

// The average of the non-zero entries of the glyph-width record (an array of widths by code) at
// the sample characters; when those are all 0, of all its non-zero entries; 0 when it has none.
// Entries that are not numbers count as 0.
double AverageRecordedWidth(const SDF::Obj& record);

}  // namespace PDF
}  // namespace qel
