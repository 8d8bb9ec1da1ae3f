// The tag-by-tag comparison of two rich-text strings (the "RC" entries of two annotations).
#pragma once

#include "Common/StringRef.h"

namespace qel {
namespace FDF {

// Whether the two UTF-8 rich texts say the same: the leading blanks (LF, CR, TAB, space) of
// `first` are removed, in the caller's view too; a first text of blanks only equals only an
// empty second text. Otherwise both are cut into pieces at "<" (runs of "<" cut once, no empty
// piece) and, piece by piece while the first text has a piece after the current one, the tag
// names (up to the first whitespace) and the texts after the tags (leading blanks removed) must
// match; the texts are equal when the second text then has no piece after its current one
// either. The last pieces and the attributes of tags are never compared.
bool RichTextEquals(StringRef& first, StringRef second);

}  // namespace FDF
}  // namespace qel
