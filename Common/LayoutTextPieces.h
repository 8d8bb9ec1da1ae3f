// Cutting a text into the pieces that a line layout places one after another: words with the
// punctuation and the white space that follow them, runs of white space, and line breaks on
// their own.
#pragma once

#include <vector>

#include "Common/UString.h"

namespace qel {

// Appends the pieces of `text` to `pieces` (nothing for an empty text). CR LF, LF CR, and a
// CR or LF alone each become one LF, which is a piece of its own. A word is cut after a
// separator (white space, ",", ".", the Arabic comma, the full-width comma and full stop)
// that ends it, taking the white space that follows (unless that is a line break); white space
// between words and the text's last word are pieces of their own. With `per_character` every
// piece is given as one piece per character instead (a surrogate pair is one character).
void SplitTextForLayout(const UString& text, std::vector<UString>& pieces, bool per_character);

}  // namespace qel
