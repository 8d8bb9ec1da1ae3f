// Recognising the 14 standard fonts from a font name: "Arial,Bold", "TimesNewRomanPS-BoldMT" and
// "Helvetica-BoldOblique" name standard fonts as their PostScript names do.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace PDF {
namespace Fnt {

// Compares two names without regard to case, skipping after each equal pair of characters every
// following character that is neither a letter nor a digit: negative, 0 or positive.
std::int32_t CompareFontNamesLoosely(const char* a, const char* b);
// The standard font (Font::StandardType1Font) that the name names, 14 for none: "bold",
// "italic" and "oblique" are taken out of the name wherever they stand, then the first of each
// of `words`, and the name with its style is looked up among the known spellings.
std::int32_t GetBase14TypeFromName(const char* name, const std::vector<const char*>& words = {});
// GetBase14TypeFromName of the name after a subset prefix ("ABCDEF+"), without spaces, '-', '+'
// and ',', and without the words "neue", "obl", "condensed", "cond", "medium" and "regular".
std::int32_t GetBase14TypeFromNameLoose(const char* name);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
