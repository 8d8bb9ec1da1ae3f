// The plain text of rich text (the value of an annotation's "RC").
#pragma once

#include "Common/UString.h"

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The text before the first "<" of every piece between ">", with character and entity references
// resolved; empty text for none and for an object that is not a string. An annotation's
// contents without "Contents" are this text of its "RC".
UString RichTextToPlainText(const SDF::Obj* rich_contents);

// The same of every piece but the last (for rich text that ends with a closing tag, the piece
// that holds only that tag), as the XFDF comparison of rich contents reads it.
UString RichContentsToPlainText(const SDF::Obj* rich_contents);

}  // namespace PDF
}  // namespace qel
