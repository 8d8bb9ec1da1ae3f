// printf-style formatting into a new byte string.
#pragma once

#include <string>

namespace qel {

// Expands `format` under printf rules (stb_sprintf) without length limit. The format is always a
// constant of the caller: outside text goes in through "%s".
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qel
