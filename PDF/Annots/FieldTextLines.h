// Field text as lines: words wrapped to a width, ordered for display in either writing
// direction, each line written as one text run shifted for its quadding.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "Common/UString.h"

namespace qel {
namespace PDF {

class Element;
class ElementBuilder;
class ElementWriter;
class Font;

// Writes the text run at a copy of the matrix moved right by (width - run width) / 2 for
// quadding 1 and by width - run width for 2. Nothing without a writer.
void WriteAlignedTextRun(Element& run, std::int32_t quadding, double width, const Matrix2D& matrix,
                         ElementWriter* writer);

// Lays the text out in lines of at most `width` in the font of the builder's text object and
// writes each through the writer (none: only counts), lowering the matrix by `line_height`
// after each. Line breaks are kept; a word wider than a line is split while fewer than
// `max_split_lines` lines are made. Gives the number of lines.
std::int32_t WriteFieldTextLines(const UString& text, const Font& font, double width,
                                 double line_height, std::int32_t quadding, Matrix2D& matrix,
                                 ElementBuilder& builder, ElementWriter* writer,
                                 std::int32_t max_split_lines);

}  // namespace PDF
}  // namespace qel
