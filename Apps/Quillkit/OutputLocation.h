// Where the outputs of a run go: checked and created before any input is looked at.
#pragma once

#include <cstdint>
#include <string>

#include "Apps/Quillkit/CommandDispatch.h"
#include "Apps/Quillkit/CommandOptions.h"

namespace qel {

// `output` is the UTF-8 "output" value, empty when none was given. A non-empty one becomes the
// absolute m_output_path; its folder (for merge: the output file's folder) is created when
// missing. Without output, split writes into the current folder, merge fails and the other
// commands save in place (m_in_place). Returns 0, 3 when the folder cannot be created or is no
// folder, 5 for merge without output.
std::int32_t PrepareOutputLocation(const std::string& output, Command command,
                                   CommandOptions& options);

}  // namespace qel
