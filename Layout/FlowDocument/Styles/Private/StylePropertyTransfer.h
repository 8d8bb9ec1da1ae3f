// The transfer of the properties that a source style reports as set into another style, through
// the accessors, so that an inheriting destination marks each one as its own.
#pragma once

namespace qel {
namespace Layout {

class iParagraphStyle;
class iTextStyle;

// The source's name when not empty, then every text property whose inheritance index the
// source reports as set (a plain style reports all).
void TransferSetTextProperties(iTextStyle& destination, const iTextStyle& source);
// The text part, then every paragraph property whose index the source reports as set. A percent
// of spacing is copied only when above 0; a source without borders removes the destination's.
void TransferSetParagraphProperties(iParagraphStyle& destination, const iParagraphStyle& source);
// Sets on the destination each text property whose value, as its getters give it (inherited
// ones included), differs from the source's: so the destination ends equal to the source while
// setting only what its inheritance does not already give. The ligatures, and subscript with
// superscript, are compared and set together; two colours are equal when their words are or
// both are automatic.
void CopyTextDifferences(iTextStyle& destination, const iTextStyle& source);

}  // namespace Layout
}  // namespace qel
