// The merge command.
#pragma once

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputJobs.h"

namespace qel {

// Takes the chosen pages of every job, in job order, into one new document saved to
// m_output_path.
void MergeDocuments(const InputJobList& jobs, CommandOptions options);

}  // namespace qel
