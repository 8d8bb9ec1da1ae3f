// The split of a text into segments by the coverage of a font (the built-in box font's, for the
// font fallback of runs and the used characters of a document) and the symbol characters that
// a fallback font draws.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace FontSupport {
class CodePointSet;
}

namespace Layout {

// Kinds of segment: 0 text for the style's own font, 1 text the box font covers, 2 symbols.
struct CoverageSegment {
    std::int32_t m_kind = 0;
    StringRef m_text;
};

// Arrows, technical symbols, box drawing, dingbats, emoji and the like.
bool IsSymbolCharacter(std::uint32_t c);

// The segments of the text in order: code points of `coverage` (none: no box font) are kind 1,
// symbol code points kind 2, the others kind 0; a space or a code point that coverage ignores joins
// the piece before it. Damaged UTF-8 reads as U+FFFD, byte by byte.
std::vector<CoverageSegment> SegmentByCoverage(StringRef text,
                                               const FontSupport::CodePointSet* coverage);

}  // namespace Layout
}  // namespace qel
