// The object factories of the custom-appearance reader's elements.
#include <cstring>
#include <string>

#include "FDF/CustomApParser.h"
#include "SDF/Array.h"
#include "SDF/Bool.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/Number.h"
#include "SDF/Str.h"

namespace qel {
namespace FDF {

// Makes one fresh object per element; StartElement picks the method from m_factories and puts the
// result on its stack. Empty text makes std::stod and std::stoi throw, which StartElement turns
// into a FormatException. NewStreamDataPlaceholder also sets the flag that tells EndElement to
// build a stream.
SDF::Obj* CustomApParser::NewBool(const char* value) {
    return new SDF::Bool(value != nullptr && std::strcmp(value, "true") == 0);
}

SDF::Obj* CustomApParser::NewStreamDataPlaceholder(const char*) {
    m_pending_stream_data = true;
    return new SDF::Null();
}

SDF::Obj* CustomApParser::NewNull(const char*) {
    return new SDF::Null();
}

SDF::Obj* CustomApParser::MakeFixedNumber(const char* value) {
    return new SDF::Number(std::stod(std::string(value != nullptr ? value : "")));
}

// std::stoi stops at the first character that is no digit, so "12.7" gives 12, while a value
// beyond the range of int throws std::out_of_range.
SDF::Obj* CustomApParser::MakeIntegerNumber(const char* value) {
    return new SDF::Number(std::stoi(std::string(value != nullptr ? value : "")));
}

SDF::Obj* CustomApParser::NewName(const char* value) {
    return new SDF::Name(value != nullptr ? value : "");
}

SDF::Obj* CustomApParser::MakeEmptyArray(const char*) {
    return new SDF::Array();
}

SDF::Obj* CustomApParser::MakeEmptyDict(const char*) {
    return new SDF::Dict();
}

SDF::Obj* CustomApParser::NewEmptyString(const char*) {
    return new SDF::Str();
}

}  // namespace FDF
}  // namespace qel
