#include "Common/StringPrintf.h"

#include <cstdarg>

#include "Common/Exception.h"

namespace qel {

std::string StringPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = Common::VFormatText(format, args);
    va_end(args);
    return text;
}

}  // namespace qel
