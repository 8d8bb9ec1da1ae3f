// Crypt handlers: one per crypt filter of a version 4 or 5 encryption dictionary (/CF). Each
// holds its own key, authorises from its parent standard handler's passwords and encrypts the
// strings and streams of each object with one method: nothing, RC4, AES-128 or AES-256. The
// parent owns its crypt handlers; everything about credentials is forwarded to the parent.
#pragma once

#include <cstdint>
#include <memory>

#include "SDF/SecurityHandler.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace SDF {

class CryptHandler : public SecurityHandler {
public:
    ~CryptHandler() override;

    // Forwarded to the parent.
    void OnAuthorizationFailed() override;
    bool RequestCredentials(std::uint32_t permission) override;
    bool RequestSecurityEdit(void* custom_data) override;
    Obj* FillEncryptDict(SDFDoc& doc) override;
    bool GetPermission(std::uint32_t permission) override;

    StdSecurityHandler* GetParent() const { return m_parent; }
    // The standard handler's copy gives its cloned crypt handlers the new parent.
    void SetParent(StdSecurityHandler* parent) { m_parent = parent; }

protected:
    // `key_bytes` bytes of `key` (none: zero) start the key.
    CryptHandler(std::int32_t v, std::int32_t key_len, const std::uint8_t* key,
                 std::uint32_t key_bytes);
    CryptHandler(const CryptHandler& other) = default;

    // The parent; raises when there is none (the handler was never initialised).
    StdSecurityHandler& Parent() const;
    // Records the parent and reads the top-level /Length into the key length.
    void InitializeKeyLength(Obj& encrypt_dict, void* parent);

    StdSecurityHandler* m_parent = nullptr;
    StdSecurityHandler::Key m_key = {};
};

// /Identity and crypt filters without a method: bytes pass unchanged.
class NoneCryptHandler : public CryptHandler {
public:
    NoneCryptHandler();

    bool Authorize(std::uint32_t permission) override;
    void Initialize(SDFDoc& doc, Obj& encrypt_dict, void* parent) override;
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
};

// /V2: RC4 under the object key (5 to 16 bytes of file key).
class V2CryptHandler : public CryptHandler {
public:
    V2CryptHandler();

    bool Authorize(std::uint32_t permission) override;
    void Initialize(SDFDoc& doc, Obj& encrypt_dict, void* parent) override;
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
};

// /AESV2: AES-128-CBC under the object key, IV first, padding of 1 to 16 bytes.
class AESV2CryptHandler : public CryptHandler {
public:
    // The first 16 bytes of `key` (zero without one) as the file key.
    explicit AESV2CryptHandler(const std::uint8_t* key = nullptr);

    bool Authorize(std::uint32_t permission) override;
    void Initialize(SDFDoc& doc, Obj& encrypt_dict, void* parent) override;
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
};

// /AESV3: AES-256-CBC under the 32-byte file key itself, IV first, padding of 1 to 16 bytes.
class AESV3CryptHandler : public CryptHandler {
public:
    // The 32-byte `key` (zero without one); `revision` chooses the password test.
    AESV3CryptHandler(std::int32_t revision, const std::uint8_t* key = nullptr);

    bool Authorize(std::uint32_t permission) override;
    void Initialize(SDFDoc& doc, Obj& encrypt_dict, void* parent) override;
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

    std::int32_t GetRevision() const { return m_revision; }

private:
    std::int32_t m_revision;
};

// An RC4 filter over `source` under `key` as it is.
std::unique_ptr<Filters::Filter> MakeRC4Filter(std::unique_ptr<Filters::Filter> source,
                                               const std::uint8_t* key, std::uint32_t key_len);
// RC4 under the object key of (obj_num, gen_num) made from `file_key`, as the V2 crypt handler
// and the standard handler of revisions 2 to 4 apply it: strings in place, streams through an
// RC4 filter. Encrypting equals decrypting; the object key is wiped after use.
void RC4ProcessObjectString(FlexVector<std::uint8_t>& bytes, const std::uint8_t* file_key,
                            std::int32_t file_key_len, std::uint32_t obj_num,
                            std::uint16_t gen_num);
std::unique_ptr<Filters::Filter> MakeObjectRC4Filter(std::unique_ptr<Filters::Filter> source,
                                                     const std::uint8_t* file_key,
                                                     std::int32_t file_key_len,
                                                     std::uint32_t obj_num, std::uint16_t gen_num);

}  // namespace SDF
}  // namespace qel
