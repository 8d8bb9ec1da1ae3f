/*
 * Makes one Pattern space on the first call and returns the same handle from then on.
 */
#include "PDF/Color/SharedPatternStandIn.h"

#include "PDF/Color/Pattern.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {
namespace Color {

namespace {

struct PatternEntry {
    // Must stay declared before space, whose initializer takes its address.
    SDF::Name name{"Pattern"};
    ColorSpace space{new Pattern(&name, 0)};
};

}  // namespace

const ColorSpace& SharedPatternSpace() {
    static const PatternEntry entry;
    return entry.space;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
