// The standard security handler that opening makes: it keeps the password an open was given and
// hands it out again when GetPermission retries.
#pragma once

#include <cstdint>
#include <string>

#include "Common/UString.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace SDF {

class DefaultSecurityHandler : public StdSecurityHandler {
public:
    // R and V from the numbers, the key length from their length in bits; no password yet.
    DefaultSecurityHandler(const SecHdlrNumbers& numbers, std::string filter_name);
    ~DefaultSecurityHandler() override;

    // The password of a text open: kept, and made both passwords through InitPassword.
    void SetPasswordText(const UString& password);
    // The password of a byte open: kept, and made both passwords exactly as given. A null
    // pointer changes nothing.
    void SetPasswordBytes(const std::uint8_t* bytes, std::uint32_t count);

    // True while a password is kept: it is set again as both passwords.
    bool RequestCredentials(std::uint32_t permission) override;

private:
    Bytes m_password_bytes;
    UString m_password_text;
};

}  // namespace SDF
}  // namespace qel
