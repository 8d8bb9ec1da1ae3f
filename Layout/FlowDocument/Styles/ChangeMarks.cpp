/*
 * Marks a text style by change kind: 0 leaves it untouched, 1 sets the colour and an underline in
 * that colour, other values set the colour and a strikethrough.
 */
#include "Layout/FlowDocument/Styles/Private/ChangeMarks.h"

#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {
namespace {

constexpr std::uint8_t kInsertionMark = 1;
constexpr std::int32_t kMarkUnderline = 2;

}  // namespace

void ApplyChangeMark(std::uint8_t kind, std::uint32_t color, iTextStyle& style) {
    if (kind == 0) {
        return;
    }
    style.SetColor(color, false);
    if (kind == kInsertionMark) {
        style.SetUnderlineStyle(kMarkUnderline);
        style.SetUnderlineColor(color);
    } else {
        style.SetStrikethrough(true);
    }
}

}  // namespace Layout
}  // namespace qel
