/*
 * Opens libcrypto at run time and fills one table of typed function pointers, which the rest of
 * the signing code calls through instead of linking the library. The first call to LibCrypto()
 * does the loading and the lookups; later calls return the same table.
 */
#include "Common/Crypto/Private/LibCrypto.h"

#include "Common/SharedLibrary.h"

namespace qel {
namespace Crypto {
namespace {

// The library's file name: the ABI of the headers the code is built with.
constexpr const char* kLibCrypto = "libcrypto.so.3";

}  // namespace

const LibCryptoFunctions& LibCrypto() {
    // A function-local static is initialised once, even when several threads make the first call
    // together: the others wait. If the lambda throws, the table counts as not initialised and the
    // next call runs the lambda again.
    static const LibCryptoFunctions functions = [] {
        // Static, so the library object outlives the lambda; the pointers in the table lead into
        // that library. It is initialised separately from the table: if a lookup throws after the
        // library was opened, a later call repeats the lookups with the same library object.
        static const SharedLibrary library(kLibCrypto);
        // The table is filled by position, so this list must keep the field order of
        // LibCryptoFunctions, and a new function goes to the same place in both. The compiler
        // catches a mix-up just where the types differ: PKCS7_set_type and PKCS7_content_new have
        // the same signature, so swapping them would compile and call the wrong function. An entry
        // missing at the end would leave a null pointer. The decltype takes the type from the
        // header without referring to the symbol, so nothing has to be linked, but the quoted name
        // is not checked against it.
        return LibCryptoFunctions{
            library.Function<decltype(::OSSL_PROVIDER_load)>("OSSL_PROVIDER_load"),
            library.Function<decltype(::OSSL_PROVIDER_unload)>("OSSL_PROVIDER_unload"),
            library.Function<decltype(::EVP_get_digestbyname)>("EVP_get_digestbyname"),
            library.Function<decltype(::EVP_MD_get_type)>("EVP_MD_get_type"),
            library.Function<decltype(::EVP_MD_CTX_new)>("EVP_MD_CTX_new"),
            library.Function<decltype(::EVP_MD_CTX_free)>("EVP_MD_CTX_free"),
            library.Function<decltype(::EVP_DigestInit_ex)>("EVP_DigestInit_ex"),
            library.Function<decltype(::EVP_DigestUpdate)>("EVP_DigestUpdate"),
            library.Function<decltype(::EVP_DigestFinal_ex)>("EVP_DigestFinal_ex"),
            library.Function<decltype(::EVP_PKEY_free)>("EVP_PKEY_free"),
            library.Function<decltype(::X509_free)>("X509_free"),
            library.Function<decltype(::X509_check_private_key)>("X509_check_private_key"),
            library.Function<decltype(::X509at_add1_attr_by_NID)>("X509at_add1_attr_by_NID"),
            library.Function<decltype(::OPENSSL_sk_num)>("OPENSSL_sk_num"),
            library.Function<decltype(::OPENSSL_sk_value)>("OPENSSL_sk_value"),
            library.Function<decltype(::OPENSSL_sk_pop_free)>("OPENSSL_sk_pop_free"),
            library.Function<decltype(::OBJ_nid2obj)>("OBJ_nid2obj"),
            library.Function<decltype(::PKCS7_new)>("PKCS7_new"),
            library.Function<decltype(::PKCS7_free)>("PKCS7_free"),
            library.Function<decltype(::PKCS7_set_type)>("PKCS7_set_type"),
            library.Function<decltype(::PKCS7_add_signature)>("PKCS7_add_signature"),
            library.Function<decltype(::PKCS7_add_attrib_content_type)>(
                "PKCS7_add_attrib_content_type"),
            library.Function<decltype(::PKCS7_add1_attrib_digest)>("PKCS7_add1_attrib_digest"),
            library.Function<decltype(::PKCS7_add_certificate)>("PKCS7_add_certificate"),
            library.Function<decltype(::PKCS7_content_new)>("PKCS7_content_new"),
            library.Function<decltype(::PKCS7_ctrl)>("PKCS7_ctrl"),
            library.Function<decltype(::PKCS7_SIGNER_INFO_sign)>("PKCS7_SIGNER_INFO_sign"),
            library.Function<decltype(::i2d_PKCS7)>("i2d_PKCS7"),
            library.Function<decltype(::OSSL_ESS_signing_cert_new_init)>(
                "OSSL_ESS_signing_cert_new_init"),
            library.Function<decltype(::OSSL_ESS_signing_cert_v2_new_init)>(
                "OSSL_ESS_signing_cert_v2_new_init"),
            library.Function<decltype(::ESS_SIGNING_CERT_free)>("ESS_SIGNING_CERT_free"),
            library.Function<decltype(::ESS_SIGNING_CERT_V2_free)>("ESS_SIGNING_CERT_V2_free"),
            library.Function<decltype(::i2d_ESS_SIGNING_CERT)>("i2d_ESS_SIGNING_CERT"),
            library.Function<decltype(::i2d_ESS_SIGNING_CERT_V2)>("i2d_ESS_SIGNING_CERT_V2"),
            library.Function<decltype(::ASN1_STRING_new)>("ASN1_STRING_new"),
            library.Function<decltype(::ASN1_STRING_set)>("ASN1_STRING_set"),
            library.Function<decltype(::ASN1_STRING_free)>("ASN1_STRING_free"),
            library.Function<decltype(::CRYPTO_malloc)>("CRYPTO_malloc"),
            library.Function<decltype(::CRYPTO_free)>("CRYPTO_free"),
            library.Function<decltype(::ERR_new)>("ERR_new"),
            library.Function<decltype(::ERR_set_debug)>("ERR_set_debug"),
            library.Function<decltype(::ERR_set_error)>("ERR_set_error")};
    }();
    // The table has static storage and does not change after this, so callers may keep the
    // reference.
    return functions;
}

}  // namespace Crypto
}  // namespace qel
