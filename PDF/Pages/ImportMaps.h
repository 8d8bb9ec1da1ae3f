// The maps that page import hands from one repair step to the next.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The source's named destinations, read once per import (PDF/Private/NamedDestinations.h).
class NamedDestinations;

// Source page object -> the new page object made for it.
using ImportPageMap = std::map<SDF::Obj*, SDF::Obj*>;
// Radio-button on-state name -> the number of widgets of one import that use it.
using ImportStateNameCounts = std::map<std::string, std::int32_t>;

}  // namespace PDF
}  // namespace qel
