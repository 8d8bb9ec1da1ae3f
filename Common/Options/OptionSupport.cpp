#include "Common/Options/OptionSupport.h"

#include "Common/Exception.h"

namespace qel {
namespace OptionSupport {

StringRef GetString(const OptionValue& value) {
    if (value.m_val_type != kJsonString) {
        throw Common::Exception("m_val_type == kJsonString", 0, "Common/Options/OptionSupport",
                                "GetString", "value must be a string");
    }
    return value.m_value.string;
}

bool GetBool(const OptionValue& value) {
    if (value.m_val_type != kJsonBool) {
        throw Common::Exception("m_val_type == kJsonBool", 0, "Common/Options/OptionSupport",
                                "GetBool", "value must be a bool");
    }
    return value.m_value.boolean;
}

}  // namespace OptionSupport
}  // namespace qel
