// The insert and remove commands: each job's document is changed and saved to its output base
// + m_extension. Both stop at the first input that cannot be opened or saved, and, when they save
// over their inputs, at the first input that is not a regular file (a pipe, a device), which is
// never opened; true when every job was done.
#pragma once

#include <cstdint>
#include <string>

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputJobs.h"

namespace qel {

// Puts every page of the document at insert_path before page `page` of each input, or after
// it when `after` is set; a page outside the input's pages stands for its last page.
// `insert_path` is UTF-8, as given.
bool InsertDocument(const InputJobList& jobs, const CommandOptions& options,
                    const std::string& insert_path, const std::string& insert_password,
                    std::int32_t page, bool after);

// Deletes the pages each job's page list names; a document that would lose every page is not
// saved.
bool RemovePages(const InputJobList& jobs, const CommandOptions& options);

}  // namespace qel
