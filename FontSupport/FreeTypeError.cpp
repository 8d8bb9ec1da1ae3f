/*
 * Turns a FreeType error code into an exception that it returns rather than throws, so callers
 * write the throw themselves. Null is tested before the code, because FreeType can be built
 * without its error texts.
 */
#include "FontSupport/FreeTypeError.h"

#include <string>

#include "FontSupport/LibFreeType.h"

namespace qel {
namespace FT {

FreeTypeException FreeTypeError(const char* condition, const char* file, std::int32_t line,
                                std::int32_t error) {
    std::string message = "FreeType error: ";
    const char* text = FontSupport::LibFreeType().FT_Error_String(error);
    if (text != nullptr) {
        message += text;
    } else if (error == 0) {
        message += "no error";
    } else {
        message += "error code " + std::to_string(error);
    }
    return FreeTypeException(condition, line, file, "", message.c_str(),
                             static_cast<std::uint32_t>(error));
}

}  // namespace FT
}  // namespace qel
