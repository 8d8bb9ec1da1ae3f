#include "Apps/Quillkit/OutputSettings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Apps/Quillkit/DocumentPages.h"
#include "Common/Exception.h"
#include "Common/SecureRandom.h"
#include "Common/UString.h"
#include "PDF/PDFDocInfo.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace {

using Handler = SDF::StdSecurityHandler;
using SDF::SecurityHandler;

// The handler's permissions in the letter order p, m, c, o, f, x, s, h (after
// "a").
constexpr std::array<std::uint32_t, kPermissionCount - 1> kPermissionKinds = {
    SecurityHandler::e_print,           SecurityHandler::e_doc_modify,
    SecurityHandler::e_extract_content, SecurityHandler::e_mod_annot,
    SecurityHandler::e_fill_forms,      SecurityHandler::e_access_support,
    SecurityHandler::e_assemble_doc,    SecurityHandler::e_print_high};

// Kind of the new AES-128 handler of the "AES" option.
constexpr std::int32_t kAes128Kind = 3;

// Command-line text as a document text: UTF-8, or its bytes one character each
// when it is not valid UTF-8.
UString TextOfBytes(const std::string& bytes) {
    try {
        return UString(bytes, e_utf8_text);
    } catch (const std::exception&) {
        return UString(bytes, e_ascii_bytes);
    }
}

const std::uint8_t* BytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

void SetPassword(Handler& handler, bool user, const std::uint8_t* bytes, std::uint32_t count) {
    if (user) {
        handler.ChangeUserPassword(bytes, count);
    } else {
        handler.ChangeMasterPassword(bytes, count);
    }
}

void SetPassword(Handler& handler, bool user, const std::string& password) {
    SetPassword(handler, user, BytesOf(password), static_cast<std::uint32_t>(password.size()));
}

// A password of the command line: up to revision 4 the handler's passwords are PDFDocEncoding
// bytes, so UTF-8 text that this encoding holds is stored in it (as readers and other writers
// take the typed text); anything else, and every password of a later revision, whose bytes are
// UTF-8, is stored as given.
void SetTypedPassword(Handler& handler, bool user, const std::string& password) {
    Handler::Bytes encoded;
    if (handler.GetRevision() < 5) {
        try {
            if (Handler::ProcessPassword(handler.GetRevision(), UString(password, e_utf8_text),
                                         encoded)) {
                SetPassword(handler, user, encoded.GetData(), encoded.GetCount());
                return;
            }
        } catch (const std::exception&) {
        }
    }
    SetPassword(handler, user, password);
}

// An owner password that nobody knows: 128 bits from the secure random source as hexadecimal
// text, which every revision's password rules take as it is.
std::string RandomOwnerPassword() {
    std::array<std::uint8_t, 16> random{};
    GenerateSecureRandomBytes(random.data(), static_cast<std::uint32_t>(random.size()));
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : random) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

void ReportNoOwnerAccess(const CommandOptions& options, const std::string& output_path) {
    SendMessage(options, e_error_message,
                "A valid password is required to modify security settings on: " + output_path);
}

// Owner access without the user password, which the output would lose.
void ReportUnknownUserPassword(const CommandOptions& options, const std::string& output_path) {
    ReportNoOwnerAccess(options, output_path);
    SendMessage(options, e_error_message,
                "The user password cannot be recovered with the owner password: give it, or a "
                "new one, with -u.");
}

}  // namespace

void PrintDocumentInfo(PDF::PDFDoc& doc, const CommandOptions& options) {
    PDF::PDFDocInfo info = doc.GetDocInfo();
    std::string text;
    const auto add = [&text](bool wanted, const char* label, const UString& value) {
        if (wanted) {
            text += std::string(label) + value.ConvertToAscii(false) + "\n";
        }
    };
    add(options.m_get_title, "Title: ", info.GetTitle());
    add(options.m_get_author, "Author: ", info.GetAuthor());
    add(options.m_get_subject, "Subject: ", info.GetSubject());
    add(options.m_get_keywords, "Keywords: ", info.GetKeywords());
    add(options.m_get_creator, "Creator: ", info.GetCreator());
    add(options.m_get_producer, "Producer: ", info.GetProducer());
    if (options.m_get_page_count) {
        text += "Number of Pages: " + std::to_string(CountPages(doc)) + "\n";
    }
    if (!text.empty()) {
        SendMessage(options, e_info_message, text);
    }
}

bool ApplyOutputSettings(PDF::PDFDoc& doc, const CommandOptions& options,
                         const std::string& output_path) {
    SecurityHandler* current = doc.GetSecurityHandler();
    Handler* old_handler = dynamic_cast<Handler*>(current);
    std::optional<std::string> old_user_password;
    const bool new_security = options.m_user_pass_given || options.m_owner_pass_given;
    const bool keep_handler = old_handler != nullptr && (old_handler->UsesAES() || !options.m_aes);
    if (new_security && current != nullptr) {
        // Only the owner may change the security of an encrypted document, and its
        // user password must be kept as it is unless a new one is given.
        if (!current->GetPermission(SecurityHandler::e_owner)) {
            ReportNoOwnerAccess(options, output_path);
            return false;
        }
        if (old_handler != nullptr) {
            old_user_password = old_handler->RecoverUserPassword();
        }
        // A kept AES-256 handler can keep the user entries, which the unknown user password
        // still opens.
        if (!old_user_password && options.m_user_pass.empty() &&
            !(keep_handler && old_handler->KeepUserPasswordEntries())) {
            ReportUnknownUserPassword(options, output_path);
            return false;
        }
    }

    PDF::PDFDocInfo info = doc.GetDocInfo();
    if (options.m_set_title) {
        info.SetTitle(TextOfBytes(options.m_title));
    }
    if (options.m_set_author) {
        info.SetAuthor(TextOfBytes(options.m_author));
    }
    if (options.m_set_subject) {
        info.SetSubject(TextOfBytes(options.m_subject));
    }
    if (options.m_set_keywords) {
        info.SetKeywords(TextOfBytes(options.m_keywords));
    }
    if (options.m_set_creator) {
        info.SetCreator(TextOfBytes(options.m_creator));
    }
    if (options.m_set_producer) {
        info.SetProducer(TextOfBytes(options.m_producer));
    }
    if (!new_security) {
        return true;
    }

    std::unique_ptr<SecurityHandler> replacement;
    Handler* handler = nullptr;
    if (keep_handler) {
        handler = old_handler;
        // The opened handler holds the password it was opened with in both places.
        if (old_user_password) {
            SetPassword(*handler, true, *old_user_password);
        }
    } else {
        auto fresh =
            options.m_aes ? std::make_unique<Handler>(kAes128Kind) : std::make_unique<Handler>();
        if (old_handler != nullptr) {
            if (old_user_password && !old_user_password->empty() && !options.m_user_pass_given) {
                SetPassword(*fresh, true, *old_user_password);
            }
            if (old_handler->HasOwnerPassword() && !options.m_owner_pass_given) {
                SetPassword(*fresh, false, old_handler->GetMasterPassword());
            }
        }
        if (current != nullptr) {
            for (std::size_t i = 0; i < kPermissionKinds.size(); ++i) {
                fresh->SetPermission(kPermissionKinds[i],
                                     current->GetPermission(kPermissionKinds[i]));
            }
        }
        handler = fresh.get();
        replacement = std::move(fresh);
    }

    if (!options.m_user_pass.empty()) {
        SetTypedPassword(*handler, true, options.m_user_pass);
    }
    if (!options.m_owner_pass.empty()) {
        SetTypedPassword(*handler, false, options.m_owner_pass);
    } else if (handler->GetMasterPasswordSize() == 0) {
        // Without an owner password the empty password would open the output with owner
        // rights: a new handler's user password stands for both, and with an empty user
        // password an owner password that nobody knows keeps the permissions binding.
        if (handler->GetUserPasswordSize() == 0) {
            SetPassword(*handler, false, RandomOwnerPassword());
        } else if (replacement != nullptr) {
            SetPassword(*handler, false, handler->GetUserPassword());
        }
    }

    if (options.m_permissions[0].m_named) {
        for (std::uint32_t kind : kPermissionKinds) {
            handler->SetPermission(kind, options.m_permissions[0].m_granted);
        }
    }
    for (std::size_t i = 1; i < kPermissionCount; ++i) {
        if (options.m_permissions[i].m_named) {
            handler->SetPermission(kPermissionKinds[i - 1], options.m_permissions[i].m_granted);
        }
    }
    if (replacement != nullptr) {
        doc.SetSecurityHandler(std::move(replacement));
    } else {
        handler->SetModified(true);
    }
    return true;
}

}  // namespace qel
