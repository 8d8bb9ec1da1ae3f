// The list of character codes a font has been asked for, in the order they came.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {

// Appends `code` to `codes`, except a control code (below 32) and a repeat of the code
// recorded last.
void RecordCharCode(FlexVector<std::uint32_t>& codes, std::uint32_t code);

}  // namespace qel
