// The engine's message log: every message is formatted into the globals' message buffer and,
// when a log is given, appended to the log file, which is kept below its size limit by cutting it
// back to its last (size limit - trim amount) bytes at a line start. Nothing in the program
// installs a log; a caller makes one with mvtLogFileCreate and puts it in the globals.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtGlobals.h"

namespace qel {

// Gives the message buffer, or none when the log could not be cut back (the message is then
// not written).
const char* mvtLog(MvtLogFile* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A log appending to the path; none after raising (the path cannot be opened, code 5, or no
// memory, code 4).
MvtLogFile* mvtLogFileCreate(const char* path, std::int32_t sizeLimit, std::int32_t trimAmount,
                             bool timeStamp);
// Frees the path, closes the stream and frees the record; nothing for none.
void mvtLogFileFree(MvtLogFile* log);

}  // namespace qel
