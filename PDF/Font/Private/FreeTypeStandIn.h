// Stand-in for what the fonts need of the font support's FreeType layer until it exists: the
// process-wide FreeType library and the one lock taken around every FreeType call.
#pragma once

#include <cstdint>
#include <mutex>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace qel {
namespace PDF {
namespace Fnt {

// The process-wide FreeType library, made on first use and kept for the life of the process.
// Raises "FreeType error: ..." when FreeType cannot start.
FT_Library GetFreeTypeLibraryHandle();
// Holds the process-wide FreeType lock. It is the innermost lock: nothing else is taken while
// it is held.
std::unique_lock<std::mutex> LockFreeType();
// Raises the error of a FreeType call: condition `call`, message "FreeType error: " with the call
// and the error code.
[[noreturn]] void ThrowFreeTypeError(const char* call, std::int32_t line, const char* file,
                                     const char* function, FT_Error error);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
