// Detached CMS signatures: the DER of a PKCS#7 SignedData over a digest the caller computed,
// signed with the signer's private key, carrying the signer's certificate and its issuers, and
// owners for the OpenSSL objects that go in.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Crypto/MessageDigest.h"
#include "Common/FlexVector.h"

namespace qel {
namespace Crypto {

struct PKeyDeleter {
    void operator()(EVP_PKEY* key) const;
};
struct X509Deleter {
    void operator()(X509* cert) const;
};
struct X509StackDeleter {
    void operator()(STACK_OF(X509) * certs) const;
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, PKeyDeleter>;
using X509Ptr = std::unique_ptr<X509, X509Deleter>;
using X509StackPtr = std::unique_ptr<STACK_OF(X509), X509StackDeleter>;

// The DER of a detached PKCS#7 SignedData (content type id-data, no content) with one signer
// for `x509` and `pkey`, digest `kind`, whose authenticated attributes are the content type,
// the ESS signing certificate (only with `add_ess_signing_certificate`) and the message digest
// `in_digest`; the certificates are `x509` and those of `chain` (may be none or empty), in that
// order. Raises "Private key does not match certificate." before anything is signed, on any
// failing OpenSSL step the message of that step, and Common::BadAllocException "Bad Allocation"
// when the DER's bytes cannot be had. The bytes are given in a 16-byte aligned block of at
// least 128 bytes.
FlexVector<std::uint8_t> GenerateCMSImpl(const std::uint8_t* in_digest, std::size_t in_digest_size,
                                         EVP_PKEY* pkey, X509* x509, STACK_OF(X509) * chain,
                                         bool add_ess_signing_certificate,
                                         DigestAlgorithmKind kind);

}  // namespace Crypto
}  // namespace qel
