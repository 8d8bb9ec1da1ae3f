// The engine's developer trace: lines "MM:SS [file:line:function] message" in the file named by
// the globals' trace path, written only while the globals' trace flag is on. The file is opened
// (and emptied) with the first line.
#pragma once

namespace qel {

void mvtTrace(const char* sourceFile, int line, const char* function, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace qel
