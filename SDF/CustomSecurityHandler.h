// The custom security handler: a revision 6 handler whose /Filter is "QEL_Custom" followed by a
// decimal identifier, and its crypt handler, which layers RC4 and the library's scrambling
// filter inside AES-256.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/UString.h"
#include "SDF/CryptHandler.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace SDF {

class VortiqCustomSecurityHandler : public StdSecurityHandler {
public:
    // V 5, key length 32, R 6; the password (UTF-8) becomes both passwords.
    VortiqCustomSecurityHandler(std::uint32_t identifier, const UString& password);
    VortiqCustomSecurityHandler(const VortiqCustomSecurityHandler& other) = default;

    // "QEL_Custom" and the identifier in decimal.
    static std::string CustomFilterName(std::uint32_t identifier);

    // True while a password is kept: it is set again as both passwords.
    bool RequestCredentials(std::uint32_t permission) override;
    // The standard dictionary with the identifier as /V and the custom /Filter.
    Obj* FillEncryptDict(SDFDoc& doc) override;
    std::unique_ptr<SecurityHandler> Clone() const override;
    bool UsesCustomCryptHandlers() const override { return true; }
    std::unique_ptr<CryptHandler> CreateCustomCryptHandler(const std::uint8_t* key) const override;

    std::uint32_t GetIdentifier() const { return m_identifier; }

private:
    std::uint32_t m_identifier;
    UString m_password_text;
};

class VortiqCustomCryptHandler : public AESV3CryptHandler {
public:
    // The 32-byte key (zero without one), revision 6.
    VortiqCustomCryptHandler(const std::uint8_t* key, std::uint32_t identifier);

    // RC4, then the scrambling filter keyed by (object number XOR identifier), then AES-256;
    // decryption in the reverse order. The generation is not used.
    std::unique_ptr<Filters::Filter> CreateEncryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t obj_num,
                                                         std::uint16_t gen_num) override;
    std::unique_ptr<Filters::Filter> CreateDecryptFilter(std::unique_ptr<Filters::Filter> source,
                                                         std::uint32_t obj_num,
                                                         std::uint16_t gen_num) override;
    // Strings pass through the same filters; one too short or not of whole blocks is not
    // decrypted.
    void EncryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                       std::uint16_t gen_num) override;
    void DecryptString(FlexVector<std::uint8_t>& bytes, std::uint32_t obj_num,
                       std::uint16_t gen_num) override;
    std::unique_ptr<SecurityHandler> Clone() const override;

private:
    std::uint32_t m_identifier;
};

}  // namespace SDF
}  // namespace qel
