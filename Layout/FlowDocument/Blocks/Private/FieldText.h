// The texts that field elements show: page numbers (with the chapter's heading number in front
// when the section asks for it), page counts, numbered references, resolved texts and the
// latest text of a paragraph style.
#pragma once

#include <optional>
#include <string>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class PaginationContext;
class SimpleField;

// The text of the field on the context's current page, by its kind: 1 the page number in the
// field's format or the section's, after the heading number of the section's chapter level and
// "-" (a chapter level marks the heading fields used); 2 the page counter in the field's format
// or decimal; 3 the total page count, else the expected one, in the field's or the section's
// format; 4 the second page count so; 3 and 4 without a count the field's own text, or "N" when
// it is empty; 5 the text known for the reference number that follows the text's first
// character, else the own text, remembered as shown; 6 the resolver's text, else the own text;
// 9 a style reference: the own text is a style name, a form feed and a rest; a name beginning
// "HeadLine", or "Heading " with a further form feed in the rest, stands for "Heading" and the
// name from its ninth byte on (marking the heading fields used); a rest whose part after its
// form feed begins with backslash and "n" gives the heading number of the chapter level (1 when
// none is set), else the latest text of the style, or the rest; any other kind its own text.
std::string FieldText(const SimpleField& field, PaginationContext& context);

// The latest text of paragraph style `name`: on the current page when there is one, else before
// it; none for a style never met.
std::optional<std::string> FindStyleRefText(const PaginationContext& context, StringRef name);

}  // namespace Layout
}  // namespace qel
