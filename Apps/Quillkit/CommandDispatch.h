// The choice of the one command a run carries out, and running it on the job list.
#pragma once

#include <cstdint>

#include <boost/program_options.hpp>

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputJobs.h"
#include "Apps/Quillkit/RunState.h"

namespace qel {

enum class Command { e_merge, e_split, e_remove, e_insert, e_none };

// The first of merge, split, remove and insert given on the command line.
Command ChooseCommand(const boost::program_options::variables_map& values);

// The exit status of a command that ran when some input could not be opened, read or saved.
constexpr std::int32_t kSomeInputFailed = 6;

// Runs the command on the jobs. Returns 1 for a bad "bybookmarks" or "byfilesize" value and for
// remove when some entry had no page list (no command runs then), else 0; an input that failed
// is reported and recorded in `state`.
std::int32_t DispatchCommand(Command command, const boost::program_options::variables_map& values,
                             const InputJobList& jobs, bool entry_without_page_list,
                             const CommandOptions& options, RunState& state);

}  // namespace qel
