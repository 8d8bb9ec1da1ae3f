/*
 * Builds the ESS value that ties a signer to its certificate, DER-encodes it and hangs it on the
 * signer as an authenticated attribute. PKCS7_add_signer_cert_korvane picks the attribute version
 * from the digest, makes the value, hands it to the matching add function and frees it. The two
 * add functions share one template and differ in the encoder, the attribute's NID and the name put
 * into errors. This has to run before the signer is signed, because the signature covers the
 * authenticated attributes.
 */
#include "Common/Crypto/AdESUtils.h"

#include <openssl/asn1.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/objects.h>

#include "Common/Crypto/Private/LibCrypto.h"

namespace qel {
namespace Crypto {

namespace {

// A malloc failure of the CMS library, named after the function that met it.
void RaiseMallocFailure(const char* function) {
    // ERR_new opens a fresh entry on the error queue and the next two calls fill it in, so the
    // order matters. The ERR_raise macro does the same but names the functions directly, which
    // would need libcrypto at link time.
    const LibCryptoFunctions& crypto = LibCrypto();
    crypto.ERR_new();
    crypto.ERR_set_debug(OPENSSL_FILE, OPENSSL_LINE, function);
    crypto.ERR_set_error(ERR_LIB_CMS, ERR_R_MALLOC_FAILURE, nullptr);
}

// The DER bytes of `value` as an authenticated attribute `nid` of the signer.
template <class tValue>
int AddEncodedAttribute(PKCS7_SIGNER_INFO* p7Si, tValue* value, int nid,
                        int (*encode)(const tValue*, unsigned char**), const char* function) {
    const LibCryptoFunctions& crypto = LibCrypto();
    // With a null output the encoder writes nothing and returns the length, which sizes the
    // buffer. A failed encoding is reported as a malloc failure too.
    const int length = encode(value, nullptr);
    if (length <= 0) {
        RaiseMallocFailure(function);
        return 0;
    }
    unsigned char* const der = static_cast<unsigned char*>(
        crypto.CRYPTO_malloc(static_cast<std::size_t>(length), OPENSSL_FILE, OPENSSL_LINE));
    if (der == nullptr) {
        RaiseMallocFailure(function);
        return 0;
    }
    // The i2d encoder moves the pointer it is given past the bytes it wrote, so it gets a copy and
    // `der` keeps the start for the copy and the free below.
    unsigned char* cursor = der;
    ASN1_STRING* text = nullptr;
    int added = 0;
    if (encode(value, &cursor) == length) {
        text = crypto.ASN1_STRING_new();
        if (text != nullptr && crypto.ASN1_STRING_set(text, der, length) == 1) {
            // Length -1 tells OpenSSL that the data pointer is a ready ASN1_STRING object rather
            // than raw bytes. It is duplicated into the attribute, so `text` stays ours to free.
            added = crypto.X509at_add1_attr_by_NID(&p7Si->auth_attr, nid, V_ASN1_SEQUENCE,
                                                   reinterpret_cast<const unsigned char*>(text),
                                                   -1) != nullptr;
        }
    }
    crypto.CRYPTO_free(der, OPENSSL_FILE, OPENSSL_LINE);
    // Null when the second encoding failed or no string could be made; ASN1_STRING_free accepts
    // that.
    crypto.ASN1_STRING_free(text);
    if (!added) {
        RaiseMallocFailure(function);
        return 0;
    }
    return 1;
}

}  // namespace

int pkcs7_add1_signing_cert_korvane(PKCS7_SIGNER_INFO* p7Si, ESS_SIGNING_CERT* sc) {
    return AddEncodedAttribute<ESS_SIGNING_CERT>(p7Si, sc, NID_id_smime_aa_signingCertificate,
                                                 LibCrypto().i2d_ESS_SIGNING_CERT,
                                                 "pkcs7_add1_signing_cert_korvane");
}

int pkcs7_add1_signing_cert_v2_korvane(PKCS7_SIGNER_INFO* p7Si, ESS_SIGNING_CERT_V2* sc) {
    return AddEncodedAttribute<ESS_SIGNING_CERT_V2>(p7Si, sc, NID_id_smime_aa_signingCertificateV2,
                                                    LibCrypto().i2d_ESS_SIGNING_CERT_V2,
                                                    "pkcs7_add1_signing_cert_v2_korvane");
}

PKCS7_SIGNER_INFO* PKCS7_add_signer_cert_korvane(const EVP_MD* dgst, X509* x509,
                                                 PKCS7_SIGNER_INFO* p7Si) {
    const LibCryptoFunctions& crypto = LibCrypto();
    int added = 0;
    // A missing digest counts as SHA-1 here. SHA-256 and RIPEMD-160, for example, both lead to the
    // V2 attribute.
    if (dgst != nullptr && crypto.EVP_MD_get_type(dgst) != NID_sha1) {
        ESS_SIGNING_CERT_V2* const value =
            crypto.OSSL_ESS_signing_cert_v2_new_init(dgst, x509, nullptr, 1);
        if (value != nullptr) {
            added = pkcs7_add1_signing_cert_v2_korvane(p7Si, value);
            // The attribute holds an encoded copy, so the value can go whether or not adding it
            // worked.
            crypto.ESS_SIGNING_CERT_V2_free(value);
        }
    } else {
        ESS_SIGNING_CERT* const value = crypto.OSSL_ESS_signing_cert_new_init(x509, nullptr, 1);
        if (value != nullptr) {
            added = pkcs7_add1_signing_cert_korvane(p7Si, value);
            crypto.ESS_SIGNING_CERT_free(value);
        }
    }
    return added ? p7Si : nullptr;
}

}  // namespace Crypto
}  // namespace qel
