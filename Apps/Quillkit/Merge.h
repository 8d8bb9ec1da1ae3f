// The merge command.
#pragma once

#include "Apps/Quillkit/CommandOptions.h"
#include "Apps/Quillkit/InputJobs.h"
#include "PDF/PDFDoc.h"

namespace qel {

// Takes the chosen pages of every job, in job order (interleaved with m_splice, backwards with
// m_reverse), into output_doc and saves it to m_output_path. All or nothing: the first input
// that cannot be opened or read stops the merge before anything is written, and so do page
// lists that select no page at all (reported). A merge that only encrypts one whole input that
// is not encrypted, and whose pages were read without repair, saves that input itself instead
// of a copy of its pages. True when the output was written.
bool MergeDocuments(const InputJobList& jobs, PDF::PDFDoc& output_doc,
                    const CommandOptions& options);

}  // namespace qel
