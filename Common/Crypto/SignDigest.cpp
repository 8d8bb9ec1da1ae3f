/*
 * Assembles a PKCS#7 SignedData around a digest computed elsewhere, signs it and returns its DER.
 * GenerateCMSImpl runs in one fixed order: structure and signer, authenticated attributes,
 * certificates, empty detached content, signature, encoding. Each OpenSSL result goes through
 * Check, which turns a failure into an exception, while the owning pointer frees the half-built
 * structure. The caller keeps its key and certificates; the deleters here serve the owning pointer
 * types for them.
 */
#include "Common/Crypto/SignDigest.h"

#include <openssl/objects.h>
#include <openssl/pkcs7.h>

#include <limits>

#include "Common/Crypto/AdESUtils.h"
#include "Common/Crypto/OpenSSLProviders.h"
#include "Common/Crypto/Private/LibCrypto.h"
#include "Common/Exception.h"

namespace qel {
namespace Crypto {

namespace {

constexpr const char* kFile = "Common/Crypto/SignDigest";
constexpr const char* kFunction = "GenerateCMSImpl";

struct PKCS7Deleter {
    void operator()(PKCS7* p7) const { LibCrypto().PKCS7_free(p7); }
};

void Check(bool ok, const char* condition, const char* message) {
    if (!ok) {
        // The message is passed as an argument, not as the format, so a percent sign in it would
        // be printed as it is.
        throw Common::FormatException(condition, 0, kFile, kFunction, "%s", message);
    }
}

}  // namespace

void PKeyDeleter::operator()(EVP_PKEY* key) const {
    LibCrypto().EVP_PKEY_free(key);
}

void X509Deleter::operator()(X509* cert) const {
    LibCrypto().X509_free(cert);
}

void X509StackDeleter::operator()(STACK_OF(X509) * certs) const {
    const LibCryptoFunctions& crypto = LibCrypto();
    // Frees each certificate and then the stack itself. The ossl_check helpers are inline casts
    // with type checking; the usual sk_X509_pop_free macro would call the library function
    // directly and need it linked.
    crypto.OPENSSL_sk_pop_free(ossl_check_X509_sk_type(certs),
                               ossl_check_X509_freefunc_type(crypto.X509_free));
}

FlexVector<std::uint8_t> GenerateCMSImpl(const std::uint8_t* in_digest, std::size_t in_digest_size,
                                         EVP_PKEY* pkey, X509* x509, STACK_OF(X509) * chain,
                                         bool add_ess_signing_certificate,
                                         DigestAlgorithmKind kind) {
    UseOpenSSLProviders();
    const std::unique_ptr<PKCS7, PKCS7Deleter> p7(LibCrypto().PKCS7_new());
    Check(p7 != nullptr, "p7", "Could not allocate PKCS7 structure.");
    const LibCryptoFunctions& crypto = LibCrypto();
    Check(crypto.PKCS7_set_type(p7.get(), NID_pkcs7_signed) == 1,
          "PKCS7_set_type(p7.get(), NID_pkcs7_signed)", "Error setting type on PKCS7 structure.");
    Check(crypto.X509_check_private_key(x509, pkey) == 1, "X509_check_private_key(x509, pkey)",
          "Private key does not match certificate.");
    const EVP_MD* const md = GetDigestMethod(kind);
    // The signer info belongs to `p7` from here on and is freed with it, so it must not be freed
    // separately.
    PKCS7_SIGNER_INFO* const p7Si = crypto.PKCS7_add_signature(p7.get(), x509, pkey, md);
    Check(p7Si != nullptr, "p7Si", "Error in PKCS7_add_signature.");
    // This and the other authenticated attributes must be in place before PKCS7_SIGNER_INFO_sign,
    // which signs their encoding.
    Check(crypto.PKCS7_add_attrib_content_type(p7Si, crypto.OBJ_nid2obj(NID_pkcs7_data)) == 1,
          "PKCS7_add_attrib_content_type(p7Si, OBJ_nid2obj(NID_pkcs7_data))",
          "Error adding content type attribute to signature.");
    if (add_ess_signing_certificate) {
        Check(PKCS7_add_signer_cert_korvane(md, x509, p7Si) != nullptr,
              "PKCS7_add_signer_cert_korvane(md, x509, p7Si)",
              "Error adding ESS signingCertificate attribute to signature.");
    }
    Check(
        in_digest_size <= static_cast<std::size_t>(std::numeric_limits<int>::max()) &&
            crypto.PKCS7_add1_attrib_digest(p7Si, in_digest, static_cast<int>(in_digest_size)) == 1,
        "PKCS7_add1_attrib_digest(p7Si, in_digest, in_digest_size)",
        "Error adding digest attribute to signature.");
    Check(crypto.PKCS7_add_certificate(p7.get(), x509) == 1,
          "PKCS7_add_certificate(p7.get(), x509)",
          "Error adding signer's certificate to signature.");
    // A null chain counts as empty. With two issuers the loop adds two certificates after the
    // signer's, three in all.
    const int chain_size =
        chain != nullptr ? crypto.OPENSSL_sk_num(ossl_check_const_X509_sk_type(chain)) : 0;
    for (int i = 0; i < chain_size; ++i) {
        X509* const cert =
            static_cast<X509*>(crypto.OPENSSL_sk_value(ossl_check_const_X509_sk_type(chain), i));
        Check(cert != nullptr, "cert", "Error retrieving issuer certificate.");
        Check(crypto.PKCS7_add_certificate(p7.get(), cert) == 1,
              "PKCS7_add_certificate(p7.get(), cert)",
              "Error adding issuer certificate to signature.");
    }
    Check(crypto.PKCS7_content_new(p7.get(), NID_pkcs7_data) == 1,
          "PKCS7_content_new(p7.get(), NID_pkcs7_data)", "Error setting PKCS7 content data.");
    // Has to follow PKCS7_content_new: setting the flag drops the empty data that call created,
    // leaving the content type without content.
    Check(crypto.PKCS7_ctrl(p7.get(), PKCS7_OP_SET_DETACHED_SIGNATURE, 1, nullptr) == 1,
          "PKCS7_set_detached(p7.get(), 1)", "Error setting signature as detached.");
    // The signature covers the attributes, and through the message digest among them the caller's
    // data. An attribute added later would not match it.
    Check(crypto.PKCS7_SIGNER_INFO_sign(p7Si) == 1, "PKCS7_SIGNER_INFO_sign(p7Si)",
          "Error signing SignerInfo.");

    // The first call measures and the second writes. For a length of 1800, `der` is resized to
    // 1800 bytes and `cursor` ends up 1800 past its start, which is why the encoder gets a
    // separate pointer.
    const int p7Len = crypto.i2d_PKCS7(p7.get(), nullptr);
    Check(p7Len > 0, "p7Len > 0", "Error getting encoded signature length.");
    FlexVector<std::uint8_t> der;
    der.Resize(static_cast<std::uint32_t>(p7Len));
    unsigned char* cursor = der.GetData();
    Check(crypto.i2d_PKCS7(p7.get(), &cursor) > 0, "i2d_PKCS7(p7.get(), &p7Buf) > 0",
          "Error encoding signature.");
    return der;
}

}  // namespace Crypto
}  // namespace qel
