// The passwords of the standard security handler and the authorisation that tests them.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/PDFDocEncoding.h"
#include "Common/TextEncodability.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "Crypto/Secrets.h"
#include "SDF/CryptHandler.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/StdSecurityHandler";

// Replaces the bytes of a password, wiping the old ones.
void AssignPassword(StdSecurityHandler::Bytes& target, const std::uint8_t* bytes,
                    std::uint32_t count) {
    Crypto::WipeSecret(target.GetData(), target.GetCount());
    target.Resize(0);
    target.Append(bytes, bytes + count);
}

void WarnPasswordGetter(std::int32_t line, const char* function) {
    Common::ReportWarning("NOT_GUARANTEED_TO_RETURN_CORRECT_RESULT", line, kFile, function,
                          "This function has no guarantee that result returned is correct.");
}

std::string PasswordText(const StdSecurityHandler::Bytes& password) {
    return std::string(reinterpret_cast<const char*>(password.GetData()), password.GetCount());
}

}  // namespace

bool StdSecurityHandler::ProcessPassword(std::int32_t revision, const UString& password,
                                         Bytes& out) {
    AssignPassword(out, nullptr, 0);
    if (password.IsEmpty()) {
        return true;
    }
    if (revision < 5) {
        const std::uint32_t length = password.GetLength();
        if (!CanEncodeText(password.GetBuffer(), length, kPDFDocEncodingKind)) {
            return false;
        }
        out.Reserve(length);
        for (std::uint32_t k = 0; k < length; ++k) {
            out.PushBack(static_cast<std::uint8_t>(UnicodeToPDFDocEncoding(password.GetAt(k))));
        }
        return true;
    }
    if (revision > 6) {
        return false;
    }
    if (revision == 5) {
        Common::ReportWarning(
            "secHandlerRevision <= 4 || secHandlerRevision >= 6", 61, kFile, "ProcessPassword",
            "SecurityHandler v5 should not be used. This value has been deprecated from the "
            "specifications.");
    }
    std::string utf8 = password.ConvertToUtf8();
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    out.Append(bytes, bytes + utf8.size());
    Crypto::WipeSecret(&utf8[0], utf8.size());
    return true;
}

void StdSecurityHandler::InitPassword(const UString& password) {
    const bool passwords_ok = ProcessPassword(m_revision, password, m_user_password) &&
                              ProcessPassword(m_revision, password, m_owner_password);
    if (!passwords_ok) {
        throw Common::FormatException(
            "passwords_ok", 81, kFile, "InitPassword",
            "Passwords for SecurityHandler v4 or earlier must be compatible with PDFDoc encoding");
    }
}

void StdSecurityHandler::ChangeUserPassword(const std::uint8_t* bytes, std::uint32_t count) {
    if (bytes == nullptr) {
        return;
    }
    AssignPassword(m_user_password, bytes, count);
    m_keep_user_entries = false;
    SetModified(true);
}

void StdSecurityHandler::ChangeMasterPassword(const std::uint8_t* bytes, std::uint32_t count) {
    if (bytes == nullptr) {
        return;
    }
    AssignPassword(m_owner_password, bytes, count);
    SetModified(true);
}

std::string StdSecurityHandler::GetUserPassword() const {
    WarnPasswordGetter(105, "GetUserPassword");
    return PasswordText(m_user_password);
}

std::int32_t StdSecurityHandler::GetUserPasswordSize() const {
    WarnPasswordGetter(110, "GetUserPasswordSize");
    return static_cast<std::int32_t>(m_user_password.GetCount());
}

std::string StdSecurityHandler::GetMasterPassword() const {
    WarnPasswordGetter(115, "GetMasterPassword");
    return PasswordText(m_owner_password);
}

std::int32_t StdSecurityHandler::GetMasterPasswordSize() const {
    WarnPasswordGetter(120, "GetMasterPasswordSize");
    return static_cast<std::int32_t>(m_owner_password.GetCount());
}

void StdSecurityHandler::SetBothPasswords(const Bytes& password) {
    AssignPassword(m_user_password, password.GetData(), password.GetCount());
    AssignPassword(m_owner_password, password.GetData(), password.GetCount());
}

bool StdSecurityHandler::Authorize(std::uint32_t permission) {
    if (permission == e_owner) {
        return m_owner_access;
    }
    if (permission == e_doc_open) {
        return AuthorizeOpen();
    }
    return IsPermitted(permission);
}

bool StdSecurityHandler::IsPermitted(std::uint32_t permission) const {
    const auto flags = static_cast<std::uint32_t>(m_values.m_permissions);
    const auto is_set = [flags](int bit_number) { return ((flags >> (bit_number - 1)) & 1u) != 0; };
    if (m_revision == 2) {
        // Revision 2 defines bits 3 to 6 only; the later permissions follow the bit that
        // governed them before (ISO 32000-1 Table 22).
        switch (permission) {
            case e_doc_modify:
            case e_assemble_doc:
                return is_set(4);
            case e_print:
            case e_print_high:
                return is_set(3);
            case e_extract_content:
            case e_access_support:
                return is_set(5);
            case e_mod_annot:
            case e_fill_forms:
                return is_set(6);
            default:
                return false;
        }
    }
    const std::uint32_t bit = PermissionBit(permission);
    // Bit 12 only refines printing, which bit 3 allows.
    if (permission == e_print_high && !is_set(3)) {
        return false;
    }
    return bit != 0 && (flags & bit) != 0;
}

bool StdSecurityHandler::AuthorizeOpen() {
    if (HasCryptFilters() && !m_crypt_filters.empty()) {
        const Obj* filters =
            m_encrypt_dict != nullptr ? m_encrypt_dict->FindObj(Name(e_CF)) : nullptr;
        for (const auto& entry : m_crypt_filters) {
            const Obj* filter_dict =
                ObjIsDict(filters) ? filters->FindObj(Name(StringRef(entry.first))) : nullptr;
            const Obj* event =
                ObjIsDict(filter_dict) ? filter_dict->FindObj(Name(e_AuthEvent)) : nullptr;
            if (ObjIsName(event) && std::strcmp(event->GetName(), "DocOpen") != 0) {
                continue;
            }
            if (!entry.second->Authorize(e_doc_open)) {
                return false;
            }
        }
        return true;
    }
    // Revisions 2 to 4, and a version 4 or 5 dictionary without crypt filters: the handler's own
    // key, so that a wrong password never opens.
    CheckKeyLength("Authorize");
    if (AuthorizeWithPasswords(m_revision, m_key_len, m_file_key)) {
        return true;
    }
    // A version 2 dictionary that leaves /Length out means 40 bits, but some writers leave it out
    // of files made with a 128-bit key, which other readers open by trying that length too.
    constexpr std::int32_t kLongKeyLength = 16;
    if (!m_key_length_unstated || m_key_len == kLongKeyLength ||
        !AuthorizeWithPasswords(m_revision, kLongKeyLength, m_file_key)) {
        return false;
    }
    m_key_len = kLongKeyLength;
    m_key_length_unstated = false;
    Common::ReportWarning("m_key_len == 5", 191, kFile, "Authorize",
                          "The encryption dictionary gives no key length, and the default of 40 "
                          "bits does not open the document; a key of 128 bits opened it");
    return true;
}

bool StdSecurityHandler::AuthorizeWithPasswords(std::int32_t revision, std::int32_t key_len,
                                                Key& key) {
    if (m_user_test_only) {
        if (revision == 5 || revision == 6) {
            bool same_password = false;
            return RecoverFileKeyR6(R6Mode::e_user_only, m_user_password, m_values, revision == 6,
                                    key, same_password);
        }
        return CheckUserPassword(m_user_password, m_values, revision, key_len, key);
    }
    m_owner_access = CheckOwnerPassword(m_owner_password, m_values, revision, key_len,
                                        m_has_owner_password, key);
    const bool opened =
        m_owner_access || CheckUserPassword(m_user_password, m_values, revision, key_len, key);
    if (opened && revision == 6) {
        // Every crypt filter of revision 6 holds the one file key: the handler keeps it too, so
        // that a new dictionary can wrap it again (KeepUserPasswordEntries).
        m_file_key = key;
        m_read_key_known = true;
    }
    return opened;
}

bool StdSecurityHandler::PassesUserTestAlone(const Bytes& candidate) const {
    StdSecurityHandler probe(*this);
    probe.m_user_test_only = true;
    AssignPassword(probe.m_user_password, candidate.GetData(), candidate.GetCount());
    return probe.AuthorizeOpen();
}

std::int32_t StdSecurityHandler::PasswordKeyLength() const {
    if (HasCryptFilters()) {
        for (const CryptHandler* handler : {m_stream_handler, m_string_handler}) {
            if (handler != nullptr && handler->KeyLength() > 0) {
                return handler->KeyLength();
            }
        }
    }
    return m_key_len;
}

std::optional<std::string> StdSecurityHandler::RecoverUserPassword() const {
    std::vector<Bytes> candidates(2);
    candidates[0] = m_user_password;
    if (m_revision >= 2 && m_revision <= 4) {
        candidates.emplace_back();
        ComputeUserPasswordFromOwner(m_owner_password, m_revision, PasswordKeyLength(),
                                     m_values.m_o, candidates.back());
    }
    std::optional<std::string> found;
    for (const Bytes& candidate : candidates) {
        if (!found && PassesUserTestAlone(candidate)) {
            found = PasswordText(candidate);
        }
    }
    for (Bytes& candidate : candidates) {
        Crypto::WipeSecret(candidate.GetData(), candidate.GetCount());
    }
    return found;
}

bool StdSecurityHandler::KeepUserPasswordEntries() {
    if (m_revision != 6 || !m_read_key_known) {
        return false;
    }
    m_keep_user_entries = true;
    SetModified(true);
    return true;
}

}  // namespace SDF
}  // namespace qel
