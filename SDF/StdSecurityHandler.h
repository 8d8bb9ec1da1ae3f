// The standard security handler of PDF: passwords, the file key and the O, U, OE, UE and Perms
// entries of revisions 2 to 6 (revision 5 read only), the reading and writing of the /Encrypt
// dictionary, the permission flags, and the crypt handlers of /CF that it owns and delegates
// to for version 4 and 5 dictionaries.
//
// Passwords are bytes: PDFDocEncoding up to revision 4, UTF-8 from revision 5 on. They and the
// keys are wiped when the handler goes and never leave it except through the password getters.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Common/FlexVector.h"
#include "SDF/SecurityHandler.h"

namespace qel {

class UString;

namespace SDF {

class CryptHandler;
class NoneCryptHandler;
struct SecHdlrNumbers;

class StdSecurityHandler : public SecurityHandler {
public:
    using Bytes = FlexVector<std::uint8_t>;
    // A file key: the first key-length bytes are meaningful.
    using Key = std::array<std::uint8_t, 32>;

    // The values of the encryption dictionary that the key derivations read.
    struct EncryptValues {
        std::int32_t m_permissions = -4;  // P
        std::uint8_t m_u[48] = {};
        std::uint8_t m_o[48] = {};
        std::uint8_t m_oe[32] = {};
        std::uint8_t m_ue[32] = {};
        std::uint8_t m_perms[16] = {};
        Bytes m_file_id;  // the first string of the trailer's /ID
        bool m_encrypt_metadata = true;
    };

    // How RecoverFileKeyR6 tests a password.
    enum class R6Mode { e_owner_only, e_owner_then_user, e_user_only };

    // Kinds of new handlers: 1 RC4 40-bit (V 1, R 2), 2 RC4 128-bit (V 2, R 3), 3 AES-128 (V 4,
    // R 4), 4 AES-256 (V 5, R 6). Other kinds are refused.
    explicit StdSecurityHandler(std::int32_t kind);
    // Kind 4.
    StdSecurityHandler();
    // The handler for a dictionary that is about to be read: R and V from the numbers, the key
    // length from their length in bits.
    StdSecurityHandler(const SecHdlrNumbers& numbers, std::string filter_name);
    // Copies every setting and clones the crypt handlers; the copy is marked modified.
    StdSecurityHandler(const StdSecurityHandler& other);
    ~StdSecurityHandler() override;

    void OnAuthorizationFailed() override;
    bool Authorize(std::uint32_t permission) override;
    // False: the standard handler has no way to obtain other credentials.
    bool RequestCredentials(std::uint32_t permission) override;
    bool RequestSecurityEdit(void* custom_data) override;
    // The dictionary read, when nothing changed; otherwise a new dictionary, /ID and keys.
    Obj* FillEncryptDict(SDFDoc& doc) override;
    void Initialize(SDFDoc& doc, Obj& encrypt_dict, void* custom_data) override;
    std::unique_ptr<Filters::Filter> CreateEncryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t obj_num,
                                                         std::uint16_t gen_num) override;
    std::unique_ptr<Filters::Filter> CreateDecryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t obj_num,
                                                         std::uint16_t gen_num) override;
    void EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                       std::uint16_t gen_num) override;
    void DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                       std::uint16_t gen_num) override;
    std::unique_ptr<SecurityHandler> Clone() const override;
    bool EncryptsMetadata() const override { return m_values.m_encrypt_metadata; }

    // Whether every crypt filter is served by CreateCustomCryptHandler.
    virtual bool UsesCustomCryptHandlers() const;
    // A crypt handler holding the 32-byte key (zero without one); none for the standard handler.
    virtual std::unique_ptr<CryptHandler> CreateCustomCryptHandler(const std::uint8_t* key) const;

    // Passwords. ProcessPassword turns a text into the bytes of revision R; false when
    // PDFDocEncoding cannot hold it (R up to 4) or R is above 6.
    static bool ProcessPassword(std::int32_t revision, const UString& password, Bytes& out);
    // The text as both the user and the owner password.
    void InitPassword(const UString& password);
    // The bytes exactly as given; a null pointer changes nothing.
    void ChangeUserPassword(const std::uint8_t* bytes, std::uint32_t count);
    void ChangeMasterPassword(const std::uint8_t* bytes, std::uint32_t count);
    // What the handler holds (after an open: the password given to it, not the document's
    // other password).
    std::string GetUserPassword() const;
    std::int32_t GetUserPasswordSize() const;
    std::string GetMasterPassword() const;
    std::int32_t GetMasterPasswordSize() const;
    bool HasUserPassword() const { return !m_user_password.IsEmpty(); }
    bool HasOwnerPassword() const { return m_has_owner_password; }

    // The document's user password once the handler opened it, each candidate tested against
    // the user entry alone: the password held, the empty password and, up to revision 4, the
    // user password that O holds under the owner password held. None when it is none of them:
    // O of revisions 5 and 6 holds no user password, so an open with the owner password cannot
    // recover it.
    std::optional<std::string> RecoverUserPassword() const;
    // For a handler that opened a revision 6 dictionary: the dictionaries written from now on
    // keep the U and UE read, and the file key they wrap, so that the document's user password
    // (which RecoverUserPassword cannot give after an open with the owner password) still opens
    // it; O, OE and Perms follow the owner password and the permissions held at the save. The
    // handler is marked modified. False, and nothing changes, for other revisions or before a
    // successful open. A new user password ends it.
    bool KeepUserPasswordEntries();

    // Permissions 3 to 10 set or clear their P bit and mark the handler modified; other codes
    // change nothing.
    void SetPermission(std::uint32_t permission, bool allow);
    std::int32_t GetPermissionFlags() const { return m_values.m_permissions; }
    std::int32_t GetRevision() const { return m_revision; }
    // Whether the string or the stream crypt handler, or the stream crypt handler, is AES.
    bool UsesAES() const;
    bool IsAESHandler() const;

    // The password test of opening, for this handler or one of its crypt handlers: first as the
    // owner password (owner access granted on success), then as the user password. The file
    // key of the given revision and key length goes to `key`.
    bool AuthorizeWithPasswords(std::int32_t revision, std::int32_t key_len, Key& key);

    // pad32(p): the first 32 bytes of the password, completed from the padding string of
    // ISO 32000-1 Algorithm 2.
    static void PadPassword(const Bytes& password, std::uint8_t* out);

    // Key and value derivations of revisions 2 to 4.
    static void ComputeFileKeyR4(const Bytes& password, const Bytes& file_id, const std::uint8_t* o,
                                 std::int32_t permissions, std::int32_t revision,
                                 std::int32_t key_len, bool encrypt_metadata, Key& file_key);
    // Writes the object key and returns its length (at most 16).
    static std::uint32_t ComputeObjectKey(std::uint32_t obj_num, std::uint16_t gen_num,
                                          const std::uint8_t* file_key, std::int32_t key_len,
                                          bool aes, std::uint8_t* object_key);
    // U (32 bytes) from the user password, and the file key.
    static void ComputeUserEntry(const Bytes& user_password, const EncryptValues& values,
                                 std::int32_t revision, std::int32_t key_len, std::uint8_t* u,
                                 Key& file_key);
    // O from pad32(user password), or pad32(user password) from O (32 bytes each).
    static void ComputeOwnerEntry(const Bytes& owner_password, std::int32_t revision,
                                  std::int32_t key_len, const std::uint8_t* in, std::uint8_t* out);
    // The user password that O (32 bytes) holds under the owner password, revisions 2 to 4:
    // pad32(user password) from ComputeOwnerEntry, without the padding.
    static void ComputeUserPasswordFromOwner(const Bytes& owner_password, std::int32_t revision,
                                             std::int32_t key_len, const std::uint8_t* o,
                                             Bytes& user_password);
    // The password tests of every revision; the file key is set on success.
    static bool CheckUserPassword(const Bytes& user_password, const EncryptValues& values,
                                  std::int32_t revision, std::int32_t key_len, Key& file_key);
    static bool CheckOwnerPassword(const Bytes& owner_password, const EncryptValues& values,
                                   std::int32_t revision, std::int32_t key_len,
                                   bool& has_owner_password, Key& file_key);

    // Revision 6: the hash of ISO 32000-2 Algorithm 2.B over at most 127 password bytes,
    // without and with U, from a 32-byte starting hash to a 32-byte result.
    static void HashR6(const std::uint8_t* password, std::uint32_t length,
                       const std::uint8_t* start, std::uint8_t* out);
    static void HashR6WithUserKey(const std::uint8_t* password, std::uint32_t length,
                                  const std::uint8_t* start, const std::uint8_t* u,
                                  std::uint8_t* out);
    // U (48 bytes) and UE (32 bytes); O (48 bytes) and OE (32 bytes); Perms (16 bytes).
    static void ComputeUserEntryR6(const Bytes& user_password, const Key& file_key, std::uint8_t* u,
                                   std::uint8_t* ue);
    static void ComputeOwnerEntryR6(const Bytes& owner_password, const Key& file_key,
                                    const std::uint8_t* u, std::uint8_t* o, std::uint8_t* oe);
    static void ComputePermsEntry(std::int32_t permissions, bool encrypt_metadata,
                                  const Key& file_key, std::uint8_t* perms);
    // The password tests of revisions 5 (`r6` false) and 6; `same_password` tells that the
    // password passed as owner and as user password (never in e_user_only mode).
    static bool RecoverFileKeyR6(R6Mode mode, const Bytes& password, const EncryptValues& values,
                                 bool r6, Key& file_key, bool& same_password);

protected:
    // Sets the user and the owner password to the same bytes.
    void SetBothPasswords(const Bytes& password);

private:
    // The P bit of permissions 3 to 10; 0 for other codes.
    static std::uint32_t PermissionBit(std::uint32_t permission);
    // Permissions 3 to 10 by the P bits of the handler's revision.
    bool IsPermitted(std::uint32_t permission) const;
    // Authorize(e_doc_open): through the crypt handlers that take part in opening, or with the
    // handler's own key. A version 2 dictionary without /Length that the default 40 bits do not
    // open is tried with 128 bits, which then stay (reported as a warning).
    bool AuthorizeOpen();
    // Whether `candidate` passes the user test alone, as opening would test it: on a copy of
    // the handler, through the same crypt handlers.
    bool PassesUserTestAlone(const Bytes& candidate) const;
    // The key length that the password tests of revisions 2 to 4 use: that of the crypt
    // handlers (the top-level /Length) under version 4, else the handler's own.
    std::int32_t PasswordKeyLength() const;
    // Reads /CF, /StrF and /StmF into crypt handlers.
    void ReadCryptFilters(SDFDoc& doc, Obj& encrypt_dict);
    // Makes the crypt handler for a /CF entry.
    std::unique_ptr<CryptHandler> MakeCryptHandler(Obj& filter_dict) const;
    // Fills the password entries of a new dictionary and sets the file key.
    void WritePasswordEntries(Obj& dict);
    // Writes /CF, /StmF and /StrF and makes the one crypt handler they name.
    void WriteCryptFilters(SDFDoc& doc, Obj& dict);
    // Raises "Invalid key length" unless the key length suits the handler's own key (1 to 16
    // bytes up to revision 4).
    void CheckKeyLength(const char* function) const;
    // Whether V says that crypt filters apply.
    bool HasCryptFilters() const { return m_v == 4 || m_v == 5; }
    // The crypt handler for strings or streams, or none when the handler works as RC4 itself.
    CryptHandler* StringHandler() const;
    CryptHandler* StreamHandler() const;

    Obj* m_encrypt_dict = nullptr;  // not owned: it belongs to the document
    std::int32_t m_revision;
    EncryptValues m_values;
    CryptHandler* m_string_handler = nullptr;  // in m_crypt_filters or m_identity_handler
    CryptHandler* m_stream_handler = nullptr;
    std::map<std::string, std::unique_ptr<CryptHandler>> m_crypt_filters;
    std::unique_ptr<NoneCryptHandler> m_identity_handler;
    bool m_has_owner_password = false;
    // Set on the copies that PassesUserTestAlone makes: the password tests try the user
    // password against U alone. Never copied.
    bool m_user_test_only = false;
    // The file key of the revision 6 dictionary read is in m_file_key (after an open).
    bool m_read_key_known = false;
    // KeepUserPasswordEntries is in force.
    bool m_keep_user_entries = false;
    // A version 2 dictionary read without /Length: its key length is the default 40 bits,
    // unless only a 128-bit key opens it (AuthorizeOpen).
    bool m_key_length_unstated = false;
    Bytes m_user_password;
    Bytes m_owner_password;
    Key m_file_key = {};
};

}  // namespace SDF
}  // namespace qel
