#include "Common/Crypto/SignDigest.h"

#include <openssl/objects.h>
#include <openssl/pkcs7.h>

#include <limits>

#include "Common/Crypto/AdESUtils.h"
#include "Common/Crypto/OpenSSLProviders.h"
#include "Common/Exception.h"

namespace qel {
namespace Crypto {

namespace {

constexpr const char* kFile = "Common/Crypto/SignDigest";
constexpr const char* kFunction = "GenerateCMSImpl";

struct PKCS7Deleter {
    void operator()(PKCS7* p7) const { PKCS7_free(p7); }
};

void Check(bool ok, const char* condition, const char* message) {
    if (!ok) {
        throw Common::FormatException(condition, 0, kFile, kFunction, "%s", message);
    }
}

}  // namespace

std::vector<std::uint8_t> GenerateCMSImpl(const std::uint8_t* in_digest, std::size_t in_digest_size,
                                          EVP_PKEY* pkey, X509* x509, STACK_OF(X509) * chain,
                                          bool add_ess_signing_certificate,
                                          DigestAlgorithmKind kind) {
    UseOpenSSLProviders();
    const std::unique_ptr<PKCS7, PKCS7Deleter> p7(PKCS7_new());
    Check(p7 != nullptr, "p7", "Could not allocate PKCS7 structure.");
    Check(PKCS7_set_type(p7.get(), NID_pkcs7_signed) == 1,
          "PKCS7_set_type(p7.get(), NID_pkcs7_signed)", "Error setting type on PKCS7 structure.");
    Check(X509_check_private_key(x509, pkey) == 1, "X509_check_private_key(x509, pkey)",
          "Private key does not match certificate.");
    const EVP_MD* const md = GetDigestMethod(kind);
    PKCS7_SIGNER_INFO* const p7Si = PKCS7_add_signature(p7.get(), x509, pkey, md);
    Check(p7Si != nullptr, "p7Si", "Error in PKCS7_add_signature.");
    Check(PKCS7_add_attrib_content_type(p7Si, OBJ_nid2obj(NID_pkcs7_data)) == 1,
          "PKCS7_add_attrib_content_type(p7Si, OBJ_nid2obj(NID_pkcs7_data))",
          "Error adding content type attribute to signature.");
    if (add_ess_signing_certificate) {
        Check(PKCS7_add_signer_cert_korvane(md, x509, p7Si) != nullptr,
              "PKCS7_add_signer_cert_korvane(md, x509, p7Si)",
              "Error adding ESS signingCertificate attribute to signature.");
    }
    Check(in_digest_size <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
              PKCS7_add1_attrib_digest(p7Si, in_digest, static_cast<int>(in_digest_size)) == 1,
          "PKCS7_add1_attrib_digest(p7Si, in_digest, in_digest_size)",
          "Error adding digest attribute to signature.");
    Check(PKCS7_add_certificate(p7.get(), x509) == 1, "PKCS7_add_certificate(p7.get(), x509)",
          "Error adding signer's certificate to signature.");
    const int chain_size = chain != nullptr ? sk_X509_num(chain) : 0;
    for (int i = 0; i < chain_size; ++i) {
        X509* const cert = sk_X509_value(chain, i);
        Check(cert != nullptr, "cert", "Error retrieving issuer certificate.");
        Check(PKCS7_add_certificate(p7.get(), cert) == 1, "PKCS7_add_certificate(p7.get(), cert)",
              "Error adding issuer certificate to signature.");
    }
    Check(PKCS7_content_new(p7.get(), NID_pkcs7_data) == 1,
          "PKCS7_content_new(p7.get(), NID_pkcs7_data)", "Error setting PKCS7 content data.");
    Check(PKCS7_set_detached(p7.get(), 1) == 1, "PKCS7_set_detached(p7.get(), 1)",
          "Error setting signature as detached.");
    Check(PKCS7_SIGNER_INFO_sign(p7Si) == 1, "PKCS7_SIGNER_INFO_sign(p7Si)",
          "Error signing SignerInfo.");

    const int p7Len = i2d_PKCS7(p7.get(), nullptr);
    Check(p7Len > 0, "p7Len > 0", "Error getting encoded signature length.");
    std::vector<std::uint8_t> der(static_cast<std::size_t>(p7Len), 0);
    unsigned char* cursor = der.data();
    Check(i2d_PKCS7(p7.get(), &cursor) > 0, "i2d_PKCS7(p7.get(), &p7Buf) > 0",
          "Error encoding signature.");
    return der;
}

}  // namespace Crypto
}  // namespace qel
