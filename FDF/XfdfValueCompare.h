// The value comparisons of the XFDF merge that match annotations and widgets of incoming XFDF
// data against those of a document: each takes the document's value and the incoming one,
// either of which may be none. A number's value here is the number plus 0.5, truncated to a
// 32-bit integer (kept inside that range).
#pragma once

namespace qel {
namespace SDF {
class Obj;
}

namespace FDF {

// Whether the two numbers are equal: the first's value (0 when it is no number) equals the
// second's; when the second is no number, whether the first's value is 0.
bool XfdfNumbersEqual(const SDF::Obj* first, const SDF::Obj* second);
// As XfdfNumbersEqual with the three low bits of both values set first (a first that is no
// number counts as 7; a second that is no number matches a first of 7).
bool XfdfNumbersEqualIgnoringLowBits(const SDF::Obj* first, const SDF::Obj* second);
// Whether two annotation flag words agree in every bit from 1 to 512 except 64 (NoView, which
// XFDF data may set on their own); a value that is no number counts as 0.
bool XfdfAnnotFlagsEqual(const SDF::Obj* first, const SDF::Obj* second);
// Whether the two texts are equal byte for byte: a name's characters or a string's text in
// UTF-8, so the name /Off equals the string "Off". Any other kind of object equals nothing;
// none equals only none.
bool XfdfTextsEqual(const SDF::Obj* first, const SDF::Obj* second);

}  // namespace FDF
}  // namespace qel
