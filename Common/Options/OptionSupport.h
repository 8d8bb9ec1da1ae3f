// Typed reads of option values.
#pragma once

#include "Common/Options/OptionsBase.h"
#include "Common/StringRef.h"

namespace qel {
namespace OptionSupport {

// The string of a kJsonString value; raises Common::Exception "value must be a string" for any
// other kind.
StringRef GetString(const OptionValue& value);
// The boolean of a kJsonBool value; raises Common::Exception "value must be a bool" for any other
// kind.
bool GetBool(const OptionValue& value);

}  // namespace OptionSupport
}  // namespace qel
