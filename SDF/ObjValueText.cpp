#include "SDF/ObjValueText.h"

#include <algorithm>

#include "Common/UString.h"
#include "Common/XMLUtils.h"
#include "SDF/JSUtils.h"
#include "SDF/NumberObjToText.h"
#include "SDF/Obj.h"

namespace qel {

std::string StringObjToText(const SDF::Obj* object) {
    if (object == nullptr || !object->IsString()) {
        return std::string();
    }
    UString text;
    object->GetAsPDFText(text);
    return XMLUtils::ConvertUStringToUTF8(text);
}

std::string NameObjToText(const SDF::Obj* object) {
    if (object == nullptr || !object->IsName()) {
        return std::string();
    }
    const std::string bytes = object->GetName();
    return UString(bytes, e_ascii_bytes).ConvertToUtf8();
}

std::string StreamObjToText(const SDF::Obj* object) {
    if (object == nullptr || !object->IsStream()) {
        return std::string();
    }
    return ExtractJavaScriptText(object).ConvertToUtf8();
}

std::string ObjToText(const SDF::Obj* object) {
    if (object == nullptr) {
        return std::string();
    }
    if (object->IsString()) {
        return StringObjToText(object);
    }
    if (object->IsNumber()) {
        return NumberObjToText(object, 0);
    }
    if (object->IsName()) {
        return NameObjToText(object);
    }
    return StreamObjToText(object);
}

ColorComponents ArrayToRGB(const SDF::Obj* object) {
    ColorComponents rgb(0, 0, 0, 0);
    if (object == nullptr || !object->IsArray() || object->Size() < 3) {
        return rgb;
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        const SDF::Obj* item = object->GetAt(i);
        const double value = item != nullptr && item->IsNumber() ? item->GetNumber() : 0;
        rgb.SetAt(i, std::clamp(value, 0.0, 1.0));
    }
    return rgb;
}

double ArrayNumberAt(const SDF::Obj* object, std::uint32_t index, double fallback) {
    if (object == nullptr || !object->IsArray() || index >= object->Size()) {
        return fallback;
    }
    const SDF::Obj* item = object->GetAt(index);
    if (item == nullptr || item->IsNull()) {
        return fallback;
    }
    return item->GetNumber();
}

}  // namespace qel
