#include "FDF/XfdfValueCompare.h"

#include <cstdint>
#include <string>

#include "Common/IntegerPart.h"
#include "SDF/Obj.h"

namespace qel {
namespace FDF {

namespace {

// The annotation flag bits that must agree: 1 to 512 without 64.
constexpr std::int32_t kMatchedFlagBits = 0x3BF;

bool IsNumber(const SDF::Obj* obj) {
    return SDF::ObjIsNumber(obj);
}

// The number rounded half up by truncation, for a number.
std::int32_t NumberValue(const SDF::Obj& number) {
    return IntegerPart(number.GetNumber() + 0.5);
}

// The text of a name or a string in `text`; false for any other kind.
bool TextOf(const SDF::Obj& obj, std::string& text) {
    if (SDF::ObjIsName(&obj)) {
        text = obj.GetName();
        return true;
    }
    if (SDF::ObjIsString(&obj)) {
        text = obj.GetAsPDFText();
        return true;
    }
    return false;
}

}  // namespace

bool XfdfNumbersEqual(const SDF::Obj* first, const SDF::Obj* second) {
    const std::int32_t a = IsNumber(first) ? NumberValue(*first) : 0;
    if (!IsNumber(second)) {
        return a == 0;
    }
    return a == NumberValue(*second);
}

bool XfdfNumbersEqualIgnoringLowBits(const SDF::Obj* first, const SDF::Obj* second) {
    const std::int32_t a = IsNumber(first) ? (NumberValue(*first) | 7) : 7;
    if (!IsNumber(second)) {
        return a == 7;
    }
    return a == (NumberValue(*second) | 7);
}

bool XfdfAnnotFlagsEqual(const SDF::Obj* first, const SDF::Obj* second) {
    const std::int32_t a = IsNumber(first) ? NumberValue(*first) : 0;
    const std::int32_t b = IsNumber(second) ? NumberValue(*second) : 0;
    return ((a ^ b) & kMatchedFlagBits) == 0;
}

bool XfdfTextsEqual(const SDF::Obj* first, const SDF::Obj* second) {
    if (first == nullptr || second == nullptr) {
        return first == second;
    }
    std::string a;
    std::string b;
    return TextOf(*first, a) && TextOf(*second, b) && a == b;
}

}  // namespace FDF
}  // namespace qel
