#include "SDF/NumberObjToText.h"

#include <locale>
#include <sstream>

#include "SDF/Obj.h"

namespace qel {

std::string NumberObjToText(const SDF::Obj* object) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << (object != nullptr && object->IsNumber() ? object->GetNumber() : 0.0);
    return text.str();
}

}  // namespace qel
