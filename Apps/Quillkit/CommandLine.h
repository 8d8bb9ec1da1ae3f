// The command runner of sheafmill: parses the command line, starts the library, and runs one
// command on the jobs the input entries give.
#pragma once

#include <cstdint>

#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

// `argc` and `argv` as the process received them; `options` takes the parsed values and the
// output location, and is only read once the command runs. Every
// message goes through the options' callback. Returns the exit status: 0 after a command that
// did every input, the help, the version or no command; 6 when some input failed or was
// skipped for its output sub-folder; 1 for a command line that cannot be parsed, a bad
// "bybookmarks" value, remove without page lists and other failures; 2 when the library cannot
// start; 3 for an unusable output folder; 4 for an entry that names nothing; 5 for merge
// without output; 9 without inputs; 8 when an output sub-folder could not be made before a
// failure ended the run. Lets no exception out. The library stays started; the caller terminates
// it.
std::int32_t RunCommandLine(int argc, const char* const* argv, CommandOptions& options);

}  // namespace qel
