// Stand-in for the process-wide device colour-space table of the colour subsystem until it
// exists: the one entry that the shared Pattern handle needs.
#pragma once

#include "PDF/Color/ColorSpace.h"

namespace qel {
namespace PDF {
namespace Color {

// The table's handle on the shared Pattern colour space (a non-weak handle), made on first
// use under a once-guard and kept until the process ends.
const ColorSpace& SharedPatternSpace();

}  // namespace Color
}  // namespace PDF
}  // namespace qel
