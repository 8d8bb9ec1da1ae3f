/*
 * Formats a number, or the fallback, in the classic locale so the decimal point stays a dot.
 */
#include "SDF/NumberObjToText.h"

#include <locale>
#include <sstream>

#include "SDF/Obj.h"

namespace qel {

std::string NumberObjToText(const SDF::Obj* object, double fallback) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << (object != nullptr && object->IsNumber() ? object->GetNumber() : fallback);
    return text.str();
}

}  // namespace qel
