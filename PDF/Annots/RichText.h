// The plain text of rich text (the value of an annotation's "RC").
#pragma once

#include "Common/UString.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The text before the first "<" of every piece between ">" but the last, with character and
// entity references resolved; empty text for none and for an object that is not a string.
UString RichTextToPlainText(const SDF::Obj* rich_contents);

}  // namespace PDF
}  // namespace qel
