// The rectangle of a rotated appearance before its rotation.
#pragma once

#include "PDF/Rect.h"

namespace qel {
namespace PDF {

// The rectangle of width w and height ratio × w, centred in `box`, whose turn by `angle`
// (radians) fills `box`: with c and s the cosine and sine, w = (c·W − s·H) / (c² − s²) for the
// box's width W and height H. Normalised and unattached. Angles where c² equals s² (45 degrees
// and its odd multiples) divide by zero; callers pass multiples of 90 degrees.
Rect UnrotatedRect(const Rect& box, double angle, double ratio);

}  // namespace PDF
}  // namespace qel
