// Message digests through OpenSSL's EVP interface: the digest algorithms the signing layer
// knows, their OpenSSL names, and one running digest that can be reused for several messages.
#pragma once

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qel {
namespace Crypto {

enum class DigestAlgorithmKind : std::int32_t {
    e_sha1 = 0,
    e_sha256 = 1,
    e_sha384 = 2,
    e_sha512 = 3,
    e_ripemd160 = 4,
};

// "SHA1", "SHA256", "SHA384", "SHA512" or "RIPEMD160"; raises "unrecognized digest algorithm"
// for any other value.
const char* GetDigestAlgorithmOpenSSLName(DigestAlgorithmKind kind);

// The OpenSSL digest method of a kind (borrowed: OpenSSL keeps it); raises for an unknown kind
// and "Digest algorithm not available." when the loaded providers do not offer it.
const EVP_MD* GetDigestMethod(DigestAlgorithmKind kind);

class EVPMessageDigestAlgorithmWrapper {
public:
    // A digest of `kind`; raises as GetDigestMethod does, and "Could not allocate digest." when
    // OpenSSL gives no context.
    explicit EVPMessageDigestAlgorithmWrapper(DigestAlgorithmKind kind);

    // Starts a new message; raises "Could not initialize digest.".
    void InitDigest();
    // Adds bytes to the message; raises "Could not update digest.".
    void UpdateDigest(const std::uint8_t* in_data, std::size_t in_count);
    // The digest of the message (20, 32, 48 or 64 bytes); raises "Could not finalize digest.".
    std::vector<std::uint8_t> FinalizeAndGetDigest();

    DigestAlgorithmKind GetDigestAlgorithmKind() const { return m_kind; }

private:
    struct ContextDeleter {
        void operator()(EVP_MD_CTX* context) const;
    };

    const EVP_MD* m_md;
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> m_mdctx;
    DigestAlgorithmKind m_kind;
};

}  // namespace Crypto
}  // namespace qel
