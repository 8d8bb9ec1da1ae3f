// The names of the layout property ids: the keys under which nodes opened by property id are
// written, and the names by which property ids are known.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

// Ids 0 to 199 have names ("Type" 1, "Children" 5, "Borders" 81, "Margin" 186, ...); 2, 181 and
// every id above 199 have the empty name.
StringRef PropertyName(std::uint16_t id);

}  // namespace Layout
}  // namespace qel
