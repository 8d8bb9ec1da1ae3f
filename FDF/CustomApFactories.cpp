// The object factories of the custom-appearance reader for the elements "BOOL", "DATA" and
// "NULL".
#include <cstring>

#include "FDF/CustomApParserStandIn.h"
#include "SDF/Bool.h"
#include "SDF/Null.h"

namespace qel {
namespace FDF {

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

}  // namespace FDF
}  // namespace qel
