// The user password of a document encrypted with RC4 or AES-128 (revisions 2 to 4 of the
// standard security handler), recovered with its owner password from the "O" entry.
#pragma once

#include <optional>
#include <string>

#include "PDF/PDFDoc.h"

namespace qel {

// The user password that the owner password unwraps from the document's encryption dictionary;
// none for other revisions or a malformed dictionary. The caller confirms it.
std::optional<std::string> RecoverUserPassword(PDF::PDFDoc& doc, const std::string& owner_password);

}  // namespace qel
