// The mark that makes a tracked change visible on the text style of its run: the colour of the
// change's author, underlined for an insertion, struck through otherwise.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iTextStyle;

// Nothing for kind 0; else the style takes the mark colour (the colour of the change's author;
// not automatic), then for kind 1 underline style 2 in that colour, for any other kind
// strikethrough.
void ApplyChangeMark(std::uint8_t kind, std::uint32_t color, iTextStyle& style);

}  // namespace Layout
}  // namespace qel
