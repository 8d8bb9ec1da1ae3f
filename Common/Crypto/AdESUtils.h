// The ESS signing-certificate attribute of CAdES signatures (RFC 2634, RFC 5035): a
// SigningCertificate (SHA-1) or SigningCertificateV2 (other digests) naming the signer's
// certificate by its hash, issuer and serial number, added to a PKCS#7 signer's authenticated
// attributes.
#pragma once

#include <openssl/ess.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

namespace qel {
namespace Crypto {

// Adds the attribute for `x509` to `p7Si`: SigningCertificateV2 hashed with `dgst` when `dgst`
// is present and not SHA-1, else SigningCertificate. Gives `p7Si`, or none when the value could
// not be made or added (the signer stays with its PKCS#7 object).
PKCS7_SIGNER_INFO* PKCS7_add_signer_cert_korvane(const EVP_MD* dgst, X509* x509,
                                                 PKCS7_SIGNER_INFO* p7Si);

// Encode the value and add it to the signer's authenticated attributes under
// id-smime-aa-signingCertificate or id-smime-aa-signingCertificateV2. 1 on success; 0 with a
// malloc-failure error of the CMS library on OpenSSL's error queue.
int pkcs7_add1_signing_cert_korvane(PKCS7_SIGNER_INFO* p7Si, ESS_SIGNING_CERT* sc);
int pkcs7_add1_signing_cert_v2_korvane(PKCS7_SIGNER_INFO* p7Si, ESS_SIGNING_CERT_V2* sc);

}  // namespace Crypto
}  // namespace qel
