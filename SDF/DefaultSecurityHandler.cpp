#include "SDF/DefaultSecurityHandler.h"

#include <utility>

#include "Crypto/Secrets.h"

namespace qel {
namespace SDF {

DefaultSecurityHandler::DefaultSecurityHandler(const SecHdlrNumbers& numbers,
                                               std::string filter_name)
    : StdSecurityHandler(numbers, std::move(filter_name)) {}

DefaultSecurityHandler::~DefaultSecurityHandler() {
    Crypto::WipeSecret(m_password_bytes.GetData(), m_password_bytes.GetCount());
}

void DefaultSecurityHandler::SetPasswordText(const UString& password) {
    m_password_text = password;
    InitPassword(password);
}

void DefaultSecurityHandler::SetPasswordBytes(const std::uint8_t* bytes, std::uint32_t count) {
    if (bytes == nullptr) {
        return;
    }
    Crypto::WipeSecret(m_password_bytes.GetData(), m_password_bytes.GetCount());
    m_password_bytes.Resize(0);
    m_password_bytes.Append(bytes, bytes + count);
    SetBothPasswords(m_password_bytes);
}

bool DefaultSecurityHandler::RequestCredentials(std::uint32_t /*permission*/) {
    if (!m_password_bytes.IsEmpty()) {
        SetBothPasswords(m_password_bytes);
        return true;
    }
    if (!m_password_text.IsEmpty()) {
        InitPassword(m_password_text);
        return true;
    }
    return false;
}

}  // namespace SDF
}  // namespace qel
