// Small conversions of PDF values for the form code: an object as the text a script, a
// comparison or an export needs, a colour or a number read out of an array.
#pragma once

#include <cstdint>
#include <string>

#include "Common/ColorComponents.h"

namespace qel {

namespace SDF {
class Obj;
}

// Each text is UTF-8; none, or an object of another kind, gives the empty text.

// A string's PDF text with the characters XML forbids replaced by a tab.
std::string StringObjToText(const SDF::Obj* object);
// A name's bytes taken as single-byte characters, written as UTF-8.
std::string NameObjToText(const SDF::Obj* object);
// A stream's script text (ExtractJavaScriptText); decoding errors pass.
std::string StreamObjToText(const SDF::Obj* object);
// The text of a string, number (fallback 0), name or stream by its kind.
std::string ObjToText(const SDF::Obj* object);

// The first three numbers of an array of at least three, each clamped to [0, 1], and a fourth
// component 0; (0, 0, 0, 0) for anything else.
ColorComponents ArrayToRGB(const SDF::Obj* object);
// The number at `index` of an array when the element there exists and is not null; else the
// fallback. Raises the object model's unsupported-operation error for an element of another
// kind.
double ArrayNumberAt(const SDF::Obj* object, std::uint32_t index, double fallback);

}  // namespace qel
