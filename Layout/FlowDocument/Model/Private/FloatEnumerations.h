// The names that the dumps write for the page areas and content alignments of floats and
// transformations.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Model/FloatAreas.h"

namespace qel {
namespace Layout {

// The name of a page area; a value outside the enumeration gives the invalid one's name.
const char* PageAreaName(std::int32_t area);
// The name of a content alignment; a value outside the enumeration gives the invalid one's name.
const char* ContentAlignmentName(std::uint8_t alignment);

}  // namespace Layout
}  // namespace qel
