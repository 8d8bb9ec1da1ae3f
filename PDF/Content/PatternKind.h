// The kind of a pattern dictionary, by its /PatternType and /PaintType.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

enum PatternKind : std::int32_t {
    e_uncoloured_tiling_pattern = 0,
    e_coloured_tiling_pattern = 1,
    e_shading_pattern = 2,
    e_unknown_pattern = 3,
};

// /PatternType 2: a shading pattern; /PatternType 1 with /PaintType 1: coloured tiling, with
// /PaintType 2: uncoloured tiling; anything else (none included): unknown. Numbers are cut
// toward zero.
PatternKind GetPatternKind(const SDF::Obj* pattern);

}  // namespace PDF
}  // namespace qel
