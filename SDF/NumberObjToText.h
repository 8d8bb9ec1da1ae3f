// The text of a PDF number object, as forms and XFDF code write it.
#pragma once

#include <string>

namespace qel {

namespace SDF {
class Obj;
}

// The value of a number object (through a reference, of the number it refers to) in general
// notation with 6 significant digits ("612", "0.25", "1.23457e+06"); for none and for any other
// kind, the fallback written the same way.
std::string NumberObjToText(const SDF::Obj* object, double fallback = 0);

}  // namespace qel
