// Object lengths for the linearized save: an object is serialised exactly as the save writes it,
// into a filter that only counts, and the count is its length.
#pragma once

#include <cstdint>

namespace qel {
namespace Filters {
class Filter;
}
namespace SDF {
class Indirect;
}

namespace PDF {

// Writes the object's serialised form ("<num> <gen> obj" CR, value, CR, "endobj", CR) to the
// filter and gives the filter's byte count. A failure of the library's own kind is reported as a
// warning and measures 0.
std::uint32_t GetObjLength(SDF::Indirect& obj, bool load, Filters::Filter& filter);
// GetObjLength into a new counting filter.
std::uint32_t ObjLength(SDF::Indirect& obj);

}  // namespace PDF
}  // namespace qel
