// The console implementation of the message callback: every message goes to standard output,
// errors included, and input requests read a line from standard input.
#pragma once

#include <cstdint>

namespace qel {

// Kind 1 writes "Error: ", the text and a line end, then flushes; kind 2 writes the text as it
// is. Kind 3 returns one line of standard input (without its line end; empty at the end of
// input), kept in one process-wide buffer that the next kind-3 call overwrites. Other kinds
// write nothing. Returns null except for kind 3. `data` is not used.
const char* MessageCallback(std::int32_t kind, const char* text, void* data);

}  // namespace qel
