#include "Apps/Quillkit/InputDocument.h"

#include <exception>
#include <string>
#include <vector>

#include "Apps/Quillkit/ConsolePassword.h"
#include "Apps/Quillkit/DocumentPages.h"
#include "Common/Exception.h"
#include "Common/UString.h"

namespace qel {
namespace {

constexpr int kPasswordTries = 3;

// The texts a typed password may stand for: its characters, when its bytes are UTF-8 (the
// handler stores them in PDFDocEncoding up to revision 4 and in UTF-8 after it, as other
// writers do), and its bytes one unit each (a password stored byte for byte, or bytes that
// are not UTF-8).
std::vector<UString> PasswordTexts(const std::string& password) {
    std::vector<UString> texts;
    try {
        texts.push_back(UString(password, e_utf8_text));
    } catch (const std::exception&) {
    }
    UString bytes(password, e_ascii_bytes);
    if (texts.empty() || !texts.front().IsEqual(bytes)) {
        texts.push_back(bytes);
    }
    return texts;
}

// Whether the password unlocks the document. A refused password is a failed try, and so is a
// text that the document's revision cannot hold (it cannot be its password); other failures of
// the security layer are raised.
bool TryPassword(PDF::PDFDoc& doc, const std::string& password) {
    for (const UString& text : PasswordTexts(password)) {
        try {
            if (doc.InitStdSecurityHandler(text)) {
                return true;
            }
        } catch (const Common::Exception& e) {
            if (e.GetCondition() != "passwords_ok") {
                throw;
            }
        }
    }
    return false;
}

bool UnlockWithGivenPasswords(PDF::PDFDoc& doc, const std::string& password,
                              const CommandOptions& options) {
    if (!password.empty()) {
        return TryPassword(doc, password) || TryPassword(doc, options.m_pass);
    }
    if (!options.m_pass.empty()) {
        return TryPassword(doc, options.m_pass);
    }
    return doc.InitSecurityHandler();
}

bool UnlockAtTheConsole(PDF::PDFDoc& doc, const std::string& path, const CommandOptions& options) {
    SendMessage(options, e_info_message, "No correct password available for File:\n");
    SendMessage(options, e_info_message, path + "\n");
    for (int attempt = 0; attempt < kPasswordTries; ++attempt) {
        SendMessage(options, e_info_message, "Please enter the password: ");
        if (TryPassword(doc, ReadConsolePassword())) {
            return true;
        }
        SendMessage(options, e_info_message, "Error: Wrong password.");
    }
    SendMessage(options, e_error_message, "Wrong password. Failed to open: " + path + "\n");
    return false;
}

// Unlocks the document and checks its pages; false after the reason was
// reported.
bool PrepareDocument(PDF::PDFDoc& doc, const std::string& path, const std::string& password,
                     const CommandOptions& options) {
    if (!UnlockWithGivenPasswords(doc, password, options)) {
        if (options.m_no_prompt) {
            SendMessage(options, e_error_message,
                        "A valid password is required to open: " + path + "\n");
            return false;
        }
        if (!UnlockAtTheConsole(doc, path, options)) {
            return false;
        }
    }
    // The commands take the pages the tree holds, not the ones its counts claim; a tree whose
    // walk reaches no page gives nothing to take.
    MendPageTree(doc);
    if (HasNoReachablePage(doc)) {
        SendMessage(options, e_error_message,
                    "Failed to open: " + path + ".  It contains no pages.\n");
        return false;
    }
    return true;
}

}  // namespace

DocumentHolder OpenInputDocument(const std::string& path, const std::string& password,
                                 const CommandOptions& options) {
    try {
        DocumentHolder doc = std::make_unique<PDF::PDFDoc>(UString(path, e_utf8_text));
        if (!PrepareDocument(*doc, path, password, options)) {
            ReleaseDocument(doc);
        }
        return doc;
    } catch (const Common::Exception& e) {
        // A document whose unlocking or counting failed is not handed on: it could
        // not be decrypted, so nothing may be written from it.
        SendFileError(options, "An error occurred while reading the document.\n", path);
        if (options.m_verbosity > 1) {
            SendMessage(options, e_error_message, e.GetMessage());
        }
    } catch (...) {
        SendFileError(options, "An unknown error occurred while opening the document.\n", path);
    }
    return nullptr;
}

void ReleaseDocument(DocumentHolder& holder) {
    holder.reset();
}

}  // namespace qel
