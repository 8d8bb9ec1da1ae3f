/*
 * Decides a permission from the credentials already held and asks for new ones only after a
 * refusal, leaving both the check and the request to the derived handler.
 */
#include "SDF/SecurityHandler.h"

#include <utility>

namespace qel {
namespace SDF {

namespace {

// Rounds of RequestCredentials and Authorize after the first refusal.
constexpr int kCredentialRetries = 3;

}  // namespace

SecurityHandler::SecurityHandler(std::string filter_name, std::int32_t v, std::int32_t key_len)
    : m_filter_name(std::move(filter_name)), m_v(v), m_key_len(key_len) {}

SecurityHandler::~SecurityHandler() = default;

void SecurityHandler::OnAuthorizationFailed() {}

bool SecurityHandler::GetPermission(std::uint32_t permission) {
    if (Authorize(permission)) {
        return true;
    }
    for (int round = 0; round < kCredentialRetries; ++round) {
        // Declining ends the attempt without calling OnAuthorizationFailed; three wrong answers
        // mean four Authorize calls and three failure notices.
        if (!RequestCredentials(permission)) {
            return false;
        }
        if (Authorize(permission)) {
            return true;
        }
        OnAuthorizationFailed();
    }
    return false;
}

}  // namespace SDF
}  // namespace qel
