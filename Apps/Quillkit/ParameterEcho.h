// Takes the parsed option values into CommandOptions and echoes them at verbosity 2 and above.
#pragma once

#include <string>

#include <boost/program_options.hpp>

#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

// Sets the fields of every given option (the integer options are already bound) and appends
// their echo lines to `echo`, which may hold earlier lines; the lines of "linearize",
// "nobookmarks" and "reverse" are sent at once instead. Then appends the progress line (at
// verbosity 1 and above) and sends `echo` as one message, even when it is empty. Passwords are
// echoed as eight asterisks.
void ApplyParsedOptions(const boost::program_options::variables_map& values,
                        CommandOptions& options, std::string echo);

}  // namespace qel
