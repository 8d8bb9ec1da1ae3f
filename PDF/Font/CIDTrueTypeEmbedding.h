// Composite TrueType fonts made from font faces: a Type 0 font whose CIDFontType2 descendant
// addresses the whole face, by glyph index (CID mode 1) or by the character codes of the face's
// best character map (any other mode), with its widths and ToUnicode, the program embedded
// (Flate-compressed, or as it is and marked for subsetting at save), one font per face and mode
// in the document's registry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "PDF/Font/Font.h"

struct FT_FaceRec_;

namespace qel {
namespace SDF {
class SDFDoc;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// The composite font of `face`, which the call owns and closes: opened from the font file at
// `path` (UTF-8; none: the face's bytes are `bytes`, `count` of them). The registry key names the
// path, else the bytes' count and checksum, and the CID mode. A face of CFF outlines is marked
// for subsetting at save whatever `subset` asks. Raises "Need to provide font path
// or buffer of data" without a path and bytes, "There was an error reading the font" when the
// face cannot be sized; a font file that cannot be read passes its error.
Font CreateCIDTrueTypeFontHelper(SDF::SDFDoc& doc, FT_FaceRec_* face, const char* path,
                                 const std::uint8_t* bytes, std::size_t count, bool embed,
                                 bool subset, std::int32_t cid_mode);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
