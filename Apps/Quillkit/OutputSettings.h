// What every command does to a document besides moving pages: printing the information the
// "get" options ask for, and, before saving, the "set" options' entries and the new passwords
// and permissions.
#pragma once

#include <string>

#include "Apps/Quillkit/CommandOptions.h"
#include "PDF/PDFDoc.h"

namespace qel {

// The lines of the "get" options in one kind-2 message; nothing when none is asked for.
void PrintDocumentInfo(PDF::PDFDoc& doc, const CommandOptions& options);

// Sets the information entries and, when a new user or owner password is given, the security
// handler. Changing the security of an encrypted document needs owner access, and its user
// password must stay: recovered, replaced by a new one, or (AES-256, whose user password the
// owner password cannot recover) kept in the user entries as they are. Otherwise "A valid
// password is required to modify security settings on: " + output_path (UTF-8) is reported, nothing
// changes and the result is false. Errors of the document and security layers are raised.
bool ApplyOutputSettings(PDF::PDFDoc& doc, const CommandOptions& options,
                         const std::string& output_path);

}  // namespace qel
