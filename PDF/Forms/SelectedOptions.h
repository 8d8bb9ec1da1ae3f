// The options of a choice field that its value selects, as the field appearances draw them.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// The indices in the field's inheritable "Opt" array of the values of the widget's field, in
// the order of its value: one for a string "V", one per string element of an array "V". An
// option is a string equal to the value, or an array of at least two elements whose first (the
// export value) is a string equal to it; a value without an option gives no index. Empty when
// the field has no "FT", no value or no "Opt". Raises "Optional Opt object is not an array"
// when "Opt" is something else, and "Field is not valid." for no widget.
std::vector<std::int32_t> GetSelectedOptionIndices(SDF::Obj* widget);

}  // namespace PDF
}  // namespace qel
