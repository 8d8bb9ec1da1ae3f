// Stand-in for the paragraph layout: the split of a text into pieces by the coverage of the
// built-in box font, which the used characters of a document and the run maker both read.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {
class CodePointSet;
}

namespace Layout {

// Kinds of piece: 0 text for the style's own font, 1 text the box font covers, 2 symbols.
struct CoveragePiece {
    std::int32_t m_kind = 0;
    StringRef m_text;
};

// The pieces of the text in order: code points of `coverage` (none: no box font) are kind 1,
// symbol code points (arrows, technical symbols, box drawing, dingbats, emoji and the like)
// kind 2, the others kind 0; a space or a code point that coverage ignores joins the piece
// before it. Damaged UTF-8 reads as U+FFFD, byte by byte.
std::vector<CoveragePiece> SplitByBoxFontCoverage(StringRef text,
                                                  const FontSupport::CodePointSet* coverage);

}  // namespace Layout
}  // namespace qel
