// The exception of a failed FreeType call.
#pragma once

#include <cstdint>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace FT {

// The exception for a FreeType call that failed with `error`: the call's text as condition, the
// file and line given, no function, the error code as extra value and the message "FreeType
// error: " followed by FreeType's text for the code ("no error" for 0). A FreeType built without
// error texts (Debian's) gives "error code " and the code in decimal instead.
FreeTypeException FreeTypeError(const char* condition, const char* file, std::int32_t line,
                                std::int32_t error);

}  // namespace FT
}  // namespace qel
