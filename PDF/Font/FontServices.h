// Font services for other parts of the library: the font file of a font, the scaling recorded
// for a replacement font, and a font made in a document to stand in for an existing one.
#pragma once

#include <utility>

#include "Common/UString.h"
#include "PDF/Font/Font.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

struct FontFileRecord {
    bool found = false;
    // "FontFile", "FontFile2" or "FontFile3"; none when not found.
    const char* key = nullptr;
    SDF::Obj* stream = nullptr;
};

// The font file of the font (of its descendant for a Type 0 font): the first of /FontFile,
// /FontFile2 and /FontFile3 in its descriptor. Raises "Font missing FontDescriptor" for a font
// without descriptor.
FontFileRecord GetFontFile(const Font& font);

// The (x, y) scaling that `font`'s descriptor records under the name of `replacement` in
// "__qelScaling" (an array of two numbers); (1, 1) for anything else.
std::pair<double, double> GetFontScaling(const Font& replacement, const Font& font);

// A font made in the document from the request of `font` (and the characters of `text` when
// one is given), named after it: a composite font without a program (Font::CreateFromRequest)
// in CID mode 0, whose codes are Unicode values.
Font CreateFontLike(SDF::SDFDoc& doc, const Font& font, const UString* text);

}  // namespace PDF
}  // namespace qel
