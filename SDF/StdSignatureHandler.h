// The standard signature handler: digests the covered bytes of a file with OpenSSL, chooses the
// digest and the PAdES mode from the signature field's seed values (/SV: "DigestMethod",
// "SubFilter", "Ff"), and produces a detached CMS signature ("adbe.pkcs7.detached", or
// "ETSI.CAdES.detached" with the ESS signing-certificate attribute); and the reading of the
// covered pieces of a file into any handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Common/Crypto/MessageDigest.h"
#include "Common/Crypto/SignDigest.h"
#include "SDF/SignatureHandler.h"

namespace qel {

namespace Filters {
class Filter;
}

namespace SDF {

class Obj;

class StdSignatureHandler : public VerifyingSignatureHandler {
public:
    // The digests a handler offers unless told otherwise: SHA-1, SHA-256, SHA-384, SHA-512.
    static std::vector<Crypto::DigestAlgorithmKind> DefaultDigests();

    // A signing handler over the signer's key and certificate and further certificates (the
    // issuers; may be none), which it takes over, with one digest context per kind of
    // `digests`.
    StdSignatureHandler(Crypto::PKeyPtr key, Crypto::X509Ptr certificate,
                        Crypto::X509StackPtr chain,
                        const std::vector<Crypto::DigestAlgorithmKind>& digests = DefaultDigests());
    // A handler made for verification: it holds the certificate only and cannot sign.
    explicit StdSignatureHandler(Crypto::X509Ptr certificate);

    bool CanSign() const { return !m_verify_only; }

    // The digest context to sign with for the seed values `sv` (may be none): the first of
    // "DigestMethod" among SHA1, SHA256, SHA384, SHA512, else SHA-256. Raises "Required
    // DigestMethod constraint for signing is not supported." when none is supported and "Ff"
    // requires one, and "Digest algorithm for signing not found." when the handler has no
    // context of that kind.
    Crypto::EVPMessageDigestAlgorithmWrapper& GetSigningDigestAlgorithm(const Obj* sv);
    // Adds bytes to the digest chosen for `sv`; raises "Signature handler not capable of
    // signing." for a verifying handler.
    void AppendData(const std::uint8_t* data, std::size_t size, const Obj* sv);
    // Whether the signature is to be "ETSI.CAdES.detached": the first of "SubFilter" that is it
    // or "adbe.pkcs7.detached" decides; raises "Required subfilter constraint for signing is not
    // supported." when neither is listed and "Ff" requires a subfilter.
    static bool IsPAdESSigningMode(const Obj* sv);
    // The DER of the detached PKCS#7 SignedData over the digest of the bytes appended.
    std::vector<std::uint8_t> ProduceSignature(const Obj* sv);

    // The interface's forms: no seed values.
    void AppendData(const std::uint8_t* data, std::size_t size) override;
    bool Reset() override;
    std::vector<std::uint8_t> ProduceSignature() override;

private:
    std::vector<std::uint8_t> m_digest;
    bool m_verify_only;
    bool m_digest_started = false;
    std::vector<Crypto::EVPMessageDigestAlgorithmWrapper> m_digests;
    Crypto::PKeyPtr m_key;
    Crypto::X509Ptr m_certificate;
    Crypto::X509StackPtr m_chain;
};

// Reads the bytes of `range` from `input` in chunks of at most 4096 bytes and appends them to
// `handler` (a standard handler through its seed-value form, with `sv`). Raises "The file ends
// inside a signed byte range" when the input ends before the piece does: a signature must cover
// every byte its /ByteRange names.
void AppendByteRanges(Filters::Filter& input, SignatureHandler& handler, const ByteRange& range,
                      const Obj* sv);

}  // namespace SDF
}  // namespace qel
