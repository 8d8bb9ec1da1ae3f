// Opening the input of a job: the document is read, unlocked with the passwords at hand (or
// typed at the console) and refused when no page can be taken from it.
#pragma once

#include <memory>
#include <string>

#include "Apps/Quillkit/CommandOptions.h"
#include "PDF/PDFDoc.h"

namespace qel {

// Empty, or the one open document it owns.
using DocumentHolder = std::unique_ptr<PDF::PDFDoc>;

// The opened and unlocked document at `path` (UTF-8), or an empty holder after the reason was
// reported: the file cannot be read, no password opens it (three tries at the console unless
// m_no_prompt), or the page tree walk finds no page in it. The page tree of the document given
// back is mended (MendPageTree), so that every command reads the same pages from it. A password
// typed at the console serves only this call.
DocumentHolder OpenInputDocument(const std::string& path, const std::string& password,
                                 const CommandOptions& options);

// Releases the document, when there is one.
void ReleaseDocument(DocumentHolder& holder);

}  // namespace qel
