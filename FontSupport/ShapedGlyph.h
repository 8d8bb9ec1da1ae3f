// One positioned glyph of a shaped text run.
#pragma once

#include <cstdint>

namespace qel {
namespace FontSupport {

struct ShapedGlyph {
    // Position in the caller's units.
    std::int32_t x;
    std::int32_t y;
    // 0xFFFFFFFF for a record that only carries a further code point of a cluster.
    std::uint32_t glyph;
    // Horizontal advance in the caller's units.
    std::int32_t advance;
    // The code point the record stands for; 0 when the cluster has run out of code points.
    std::uint32_t code_point;
    // On the first record of a cluster its length; 0 on the others.
    std::int32_t count;
};

}  // namespace FontSupport
}  // namespace qel
