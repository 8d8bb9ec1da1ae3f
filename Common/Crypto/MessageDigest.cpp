/*
 * Maps digest kinds to OpenSSL methods and wraps one EVP context that computes a digest step by
 * step. Constructing the wrapper loads the providers, finds the method and allocates the context,
 * but starts no message. Each message then takes InitDigest, any number of UpdateDigest calls and
 * FinalizeAndGetDigest, in that order. A failing OpenSSL step becomes an exception.
 */
#include "Common/Crypto/MessageDigest.h"

#include "Common/Crypto/OpenSSLProviders.h"
#include "Common/Crypto/Private/LibCrypto.h"
#include "Common/Exception.h"

namespace qel {
namespace Crypto {

namespace {

constexpr const char* kFile = "Common/Crypto/MessageDigest";

}  // namespace

const char* GetDigestAlgorithmOpenSSLName(DigestAlgorithmKind kind) {
    switch (kind) {
        case DigestAlgorithmKind::e_sha1:
            return "SHA1";
        case DigestAlgorithmKind::e_sha256:
            return "SHA256";
        case DigestAlgorithmKind::e_sha384:
            return "SHA384";
        case DigestAlgorithmKind::e_sha512:
            return "SHA512";
        case DigestAlgorithmKind::e_ripemd160:
            return "RIPEMD160";
    }
    // The switch has no default, so a compiler can warn when a new enumerator is not handled.
    // Values cast from outside the enumeration end up here.
    throw Common::FormatException("false", 0, kFile, "GetDigestAlgorithmOpenSSLName",
                                  "unrecognized digest algorithm");
}

const EVP_MD* GetDigestMethod(DigestAlgorithmKind kind) {
    // Must come first: the digest implementations are supplied by the loaded providers.
    UseOpenSSLProviders();
    const EVP_MD* const md = LibCrypto().EVP_get_digestbyname(GetDigestAlgorithmOpenSSLName(kind));
    if (md == nullptr) {
        throw Common::FormatException("md", 0, kFile, "GetDigestMethod",
                                      "Digest algorithm not available.");
    }
    return md;
}

void EVPMessageDigestAlgorithmWrapper::ContextDeleter::operator()(EVP_MD_CTX* context) const {
    LibCrypto().EVP_MD_CTX_free(context);
}

// Members are initialised in the order they are declared, so the method is found before a context
// is allocated, and an unknown kind raises with nothing to free.
EVPMessageDigestAlgorithmWrapper::EVPMessageDigestAlgorithmWrapper(DigestAlgorithmKind kind)
    : m_md(GetDigestMethod(kind)), m_mdctx(LibCrypto().EVP_MD_CTX_new()), m_kind(kind) {
    if (m_mdctx == nullptr) {
        throw Common::FormatException("m_mdctx", 0, kFile, "EVPMessageDigestAlgorithmWrapper",
                                      "Could not allocate digest.");
    }
}

void EVPMessageDigestAlgorithmWrapper::InitDigest() {
    // Initialising again discards the state of the previous message, which is what lets one
    // wrapper serve several messages.
    if (LibCrypto().EVP_DigestInit_ex(m_mdctx.get(), m_md, nullptr) != 1) {
        throw Common::FormatException("EVP_DigestInit_ex(m_mdctx.get(), m_md, NULL) == 1", 0, kFile,
                                      "InitDigest", "Could not initialize digest.");
    }
}

void EVPMessageDigestAlgorithmWrapper::UpdateDigest(const std::uint8_t* in_data,
                                                    std::size_t in_count) {
    // Bytes are hashed as one running stream: adding "ab" and then "c" gives the digest of "abc".
    if (LibCrypto().EVP_DigestUpdate(m_mdctx.get(), in_data, in_count) != 1) {
        throw Common::FormatException("EVP_DigestUpdate(m_mdctx.get(), in_data, in_count) == 1", 0,
                                      kFile, "UpdateDigest", "Could not update digest.");
    }
}

std::vector<std::uint8_t> EVPMessageDigestAlgorithmWrapper::FinalizeAndGetDigest() {
    // The buffer has room for the longest digest and is cut to the real length afterwards; SHA-256
    // fills 32 of the 64 bytes.
    std::vector<std::uint8_t> md_value(EVP_MAX_MD_SIZE, 0);
    unsigned int md_len = 0;
    if (LibCrypto().EVP_DigestFinal_ex(m_mdctx.get(), static_cast<unsigned char*>(&md_value[0]),
                                       &md_len) != 1) {
        throw Common::FormatException(
            "EVP_DigestFinal_ex(m_mdctx.get(), static_cast<unsigned char*>(&md_value[0]), "
            "&md_len) == 1",
            0, kFile, "FinalizeAndGetDigest", "Could not finalize digest.");
    }
    md_value.resize(md_len);
    return md_value;
}

}  // namespace Crypto
}  // namespace qel
