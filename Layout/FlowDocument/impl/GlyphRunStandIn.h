// Stand-in for the placed glyph runs of the paragraph layout: the glyph records of a run as
// the document model measures them.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

// A placed glyph: its position and advance in layout units, and its cluster (-1 for a glyph
// that does not count).
struct PlacedGlyph {
    std::int32_t m_x = 0;
    std::int32_t m_y = 0;
    std::int32_t m_cluster = 0;
    std::int32_t m_advance = 0;
};

// The glyphs of a run; the marker 'L' measures from the line's origin rather than from the
// first glyph.
struct PlacedGlyphRun {
    std::vector<PlacedGlyph> m_glyphs;
    char m_marker = 0;
};

}  // namespace Layout
}  // namespace qel
