// OpenSSL's libcrypto, opened at the first digest or signature of a run instead of linked: linked,
// it would be loaded and relocated by every run of the program (a third of the symbol lookups of
// a short run's start), also by the runs that never sign.
#pragma once

#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/provider.h>
#include <openssl/safestack.h>
#include <openssl/x509.h>

namespace qel {
namespace Crypto {

// The functions of libcrypto that the signing layer calls, under their own names.
struct LibCryptoFunctions {
    decltype(&::OSSL_PROVIDER_load) OSSL_PROVIDER_load;
    decltype(&::OSSL_PROVIDER_unload) OSSL_PROVIDER_unload;
    decltype(&::EVP_get_digestbyname) EVP_get_digestbyname;
    decltype(&::EVP_MD_get_type) EVP_MD_get_type;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free;
    decltype(&::EVP_DigestInit_ex) EVP_DigestInit_ex;
    decltype(&::EVP_DigestUpdate) EVP_DigestUpdate;
    decltype(&::EVP_DigestFinal_ex) EVP_DigestFinal_ex;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free;
    decltype(&::X509_free) X509_free;
    decltype(&::X509_check_private_key) X509_check_private_key;
    decltype(&::X509at_add1_attr_by_NID) X509at_add1_attr_by_NID;
    decltype(&::OPENSSL_sk_num) OPENSSL_sk_num;
    decltype(&::OPENSSL_sk_value) OPENSSL_sk_value;
    decltype(&::OPENSSL_sk_pop_free) OPENSSL_sk_pop_free;
    decltype(&::OBJ_nid2obj) OBJ_nid2obj;
    decltype(&::PKCS7_new) PKCS7_new;
    decltype(&::PKCS7_free) PKCS7_free;
    decltype(&::PKCS7_set_type) PKCS7_set_type;
    decltype(&::PKCS7_add_signature) PKCS7_add_signature;
    decltype(&::PKCS7_add_attrib_content_type) PKCS7_add_attrib_content_type;
    decltype(&::PKCS7_add1_attrib_digest) PKCS7_add1_attrib_digest;
    decltype(&::PKCS7_add_certificate) PKCS7_add_certificate;
    decltype(&::PKCS7_content_new) PKCS7_content_new;
    decltype(&::PKCS7_ctrl) PKCS7_ctrl;
    decltype(&::PKCS7_SIGNER_INFO_sign) PKCS7_SIGNER_INFO_sign;
    decltype(&::i2d_PKCS7) i2d_PKCS7;
    decltype(&::OSSL_ESS_signing_cert_new_init) OSSL_ESS_signing_cert_new_init;
    decltype(&::OSSL_ESS_signing_cert_v2_new_init) OSSL_ESS_signing_cert_v2_new_init;
    decltype(&::ESS_SIGNING_CERT_free) ESS_SIGNING_CERT_free;
    decltype(&::ESS_SIGNING_CERT_V2_free) ESS_SIGNING_CERT_V2_free;
    decltype(&::i2d_ESS_SIGNING_CERT) i2d_ESS_SIGNING_CERT;
    decltype(&::i2d_ESS_SIGNING_CERT_V2) i2d_ESS_SIGNING_CERT_V2;
    decltype(&::ASN1_STRING_new) ASN1_STRING_new;
    decltype(&::ASN1_STRING_set) ASN1_STRING_set;
    decltype(&::ASN1_STRING_free) ASN1_STRING_free;
    decltype(&::CRYPTO_malloc) CRYPTO_malloc;
    decltype(&::CRYPTO_free) CRYPTO_free;
    decltype(&::ERR_new) ERR_new;
    decltype(&::ERR_set_debug) ERR_set_debug;
    decltype(&::ERR_set_error) ERR_set_error;
};

// The functions, found once; a library that cannot be loaded raises "The library could not be
// loaded", and the next call tries again.
const LibCryptoFunctions& LibCrypto();

}  // namespace Crypto
}  // namespace qel
