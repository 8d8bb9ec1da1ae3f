// The reading and writing of table width requests.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/SettableProperties.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {
namespace Layout {

class iTreeSerializer;

// "auto" gives {0, 0}; another string {1, its leading number} (a percent sign may follow); a
// number {2, the number truncated to a whole layout unit, in points}; anything else {2, 0}.
WidthValue ParseWidthValue(const PropertyValue& value);

// An absolute width as whole layout units (halves to even), any other as text: "auto", or the
// percentage with "%g" and a percent sign. Id 0 writes the value without key (inside an array).
void SerializeWidthValue(const WidthValue& width, iTreeSerializer& serializer, std::uint16_t id);

}  // namespace Layout
}  // namespace qel
