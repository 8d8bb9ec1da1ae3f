// Writing elements with their type number, and the searches of a sibling run that the structure
// tree and placement ask.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iConstElement;
class iContentElement;
class iTreeSerializer;

// "Type" (1) as the element's type index, then its properties with the flags.
void WriteTyped(const iConstElement& element, iTreeSerializer& serializer, std::uint32_t flags);

// Whether the element, one of its following siblings, or a descendant of one of them is a text
// run (depth first).
bool ContainsTextRun(const iContentElement* element);

// The same search for a floating box.
bool ContainsFloatingBox(const iContentElement* element);

}  // namespace Layout
}  // namespace qel
