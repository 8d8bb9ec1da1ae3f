// Saving a command's output document: the output settings, the save with the command line's
// flags, and the messages that follow or report a failure.
#pragma once

#include <string>

#include "Apps/Quillkit/CommandOptions.h"
#include "PDF/PDFDoc.h"

namespace qel {

// The save flags of the command line: linearized with m_linearize, else a full save that
// leaves out objects nothing refers to.
std::uint32_t OutputSaveFlags(const CommandOptions& options);

// Applies the output settings to the document and saves it to `path` (UTF-8), then reports the
// file as written (kind 4, and "File ... Created" above verbosity 4). A failure is reported
// with "An error occurred while writing the document." and the path; the result is then false.
bool SaveOutputDocument(PDF::PDFDoc& doc, const std::string& path, const CommandOptions& options);

}  // namespace qel
