// Ligatures and Arabic presentation forms (Unicode 7.0.0 character data): the plain characters
// they stand for, and the ligature that stands for a short sequence.
#pragma once

#include <cstdint>

#include "Common/UStringRef.h"

namespace qel {

// Class bits of UnicodeDecomposeCompat.
constexpr std::uint32_t kDecomposeLigatures = 1;
constexpr std::uint32_t kDecomposePresentationForms = 2;

// The decomposition sequence of the unit at `unit` (constant data) when the unit is a ligature
// and `flags` has bit 0, or a presentation form and `flags` has bit 1 (other bits are ignored);
// otherwise the unit itself, count 1.
UStringRef UnicodeDecomposeCompat(const Unicode* unit, std::uint32_t flags);

// The ligature whose decomposition is exactly the `count` units (the lowest such character when
// several share it), or 0. Only ligatures compose, never presentation forms.
Unicode UnicodeComposeLigature(const Unicode* units, std::uint32_t count);

}  // namespace qel
