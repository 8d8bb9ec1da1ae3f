// RunState: what a run learns as it goes, apart from its settings. The routines that expand
// the inputs and the command dispatch write it (by reference); the runner reads it for the
// exit status.
#pragma once

#include <cstdint>

namespace qel {

struct RunState {
    // 8 after an output sub-folder could not be made: the status of a run that an error ends
    // afterwards.
    std::int32_t m_exit_code = 0;
    // Some input could not be opened, read or saved, or was skipped for its output
    // sub-folder: a run that goes to its end then gives status 6.
    bool m_input_failed = false;
};

}  // namespace qel
