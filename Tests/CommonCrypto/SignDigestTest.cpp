// Detached CMS signatures over a digest, checked with the openssl command-line tool: "cms
// -verify" against the test certificate authority, and "asn1parse" for the attributes and
// certificates the SignedData carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/Crypto/MessageDigest.h"
#include "Common/Crypto/SignDigest.h"
#include "Common/Exception.h"
#include "Tests/Common/RunCommand.h"
#include "Tests/Support/SigningCredentials.h"

namespace qel {
namespace Crypto {
namespace {

using TestSupport::SigningCredentials;

const std::string kContent = "The signed bytes of a test.";

// The signing function takes a finished digest and not the content, so the kind used here must be
// the one passed on to it.
std::vector<std::uint8_t> DigestOf(const std::string& text, DigestAlgorithmKind kind) {
    EVPMessageDigestAlgorithmWrapper digest(kind);
    digest.InitDigest();
    digest.UpdateDigest(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return digest.FinalizeAndGetDigest();
}

// Signs the digest of kContent with the test signer. The flag ess asks for the signing certificate
// attribute, and with_chain adds the further certificates to the signature.
std::vector<std::uint8_t> Sign(DigestAlgorithmKind kind, bool ess, bool with_chain) {
    const SigningCredentials& credentials = SigningCredentials::Get();
    const std::vector<std::uint8_t> digest = DigestOf(kContent, kind);
    // These locals own the key, certificate and chain; the call below gets bare pointers, so the
    // owners must live until it returns.
    Crypto::PKeyPtr key = credentials.SignerKey();
    Crypto::X509Ptr certificate = credentials.SignerCertificate();
    Crypto::X509StackPtr chain = with_chain ? credentials.Chain() : nullptr;
    const FlexVector<std::uint8_t> der = GenerateCMSImpl(digest.data(), digest.size(), key.get(),
                                                         certificate.get(), chain.get(), ess, kind);
    // The DER lies in a 16-byte aligned block of at least 128 bytes.
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(der.GetData()) % 16);
    EXPECT_GE(der.GetCapacity(), std::max<std::uint32_t>(der.GetCount(), 128));
    // Copied out because the buffer goes away with this function.
    return std::vector<std::uint8_t>(der.GetData(), der.GetData() + der.GetCount());
}

// Writes the signature and the content into the credentials' folder; gives the signature's
// path.
std::string WriteFiles(const std::vector<std::uint8_t>& signature) {
    // The file names are fixed, so each call overwrites the signature before it. A caller has to
    // finish with the path before it signs again.
    const auto folder = SigningCredentials::Get().Folder();
    std::ofstream(folder / "content.bin", std::ios::binary) << kContent;
    std::ofstream out(folder / "signature.der", std::ios::binary);
    out.write(reinterpret_cast<const char*>(signature.data()),
              static_cast<std::streamsize>(signature.size()));
    // The stream is closed when the function returns, so the signature is complete on disk once
    // the caller has the path.
    return (folder / "signature.der").string();
}

std::string Asn1Parse(const std::string& path) {
    std::string output;
    EXPECT_EQ(0, Testing::RunCommand("openssl asn1parse -inform DER -in " + path, output));
    return output;
}

// Compares the end of each line, not any part of it. That keeps ":id-smime-aa-signingCertificate"
// from matching lines that end in "signingCertificateV2", so the two attributes can be counted
// apart.
std::size_t CountLines(const std::string& text, const std::string& ending) {
    std::istringstream lines(text);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);) {
        // The length test comes first because the subtraction below is unsigned and would wrap
        // around for a line shorter than the ending.
        if (line.size() >= ending.size() &&
            line.compare(line.size() - ending.size(), ending.size(), ending) == 0) {
            ++count;
        }
    }
    return count;
}

TEST(SignDigestTest, SignatureVerifiesAgainstTheAuthority) {
    const std::string path = WriteFiles(Sign(DigestAlgorithmKind::e_sha256, false, true));
    const SigningCredentials& credentials = SigningCredentials::Get();
    std::string output;
    // The signature does not contain the content, so -content supplies it. -binary keeps openssl
    // from converting line ends, and -purpose any lifts the demand for a certificate meant for
    // e-mail.
    EXPECT_EQ(0, Testing::RunCommand(
                     "openssl cms -verify -binary -inform DER -in " + path + " -content " +
                         (credentials.Folder() / "content.bin").string() + " -CAfile " +
                         credentials.CaCertificatePath() + " -purpose any -out /dev/null",
                     output))
        << output;
    EXPECT_NE(std::string::npos, output.find("Verification successful")) << output;

    const std::string parsed = Asn1Parse(path);
    // Detached: id-data without content; attributes content type and digest, no signing time.
    EXPECT_EQ(1u, CountLines(parsed, ":contentType"));
    EXPECT_EQ(1u, CountLines(parsed, ":messageDigest"));
    // None of these three may appear: no signing time is written, and with ess false neither
    // version of the signing certificate attribute.
    EXPECT_EQ(0u, CountLines(parsed, ":signingTime"));
    EXPECT_EQ(0u, CountLines(parsed, ":id-smime-aa-signingCertificate"));
    EXPECT_EQ(0u, CountLines(parsed, ":id-smime-aa-signingCertificateV2"));
    // The signer's certificate and the authority's (each test certificate has a key usage).
    EXPECT_EQ(2u, CountLines(parsed, ":X509v3 Key Usage"));
}

TEST(SignDigestTest, SigningCertificateAttributeFollowsTheDigest) {
    // SHA-1 goes with the first version of the attribute, and the longer digests with the second,
    // which can name its hash algorithm.
    const struct {
        DigestAlgorithmKind kind;
        const char* digest_name;
        const char* attribute;
    } cases[] = {{DigestAlgorithmKind::e_sha1, ":sha1", ":id-smime-aa-signingCertificate"},
                 {DigestAlgorithmKind::e_sha256, ":sha256", ":id-smime-aa-signingCertificateV2"},
                 {DigestAlgorithmKind::e_sha384, ":sha384", ":id-smime-aa-signingCertificateV2"},
                 {DigestAlgorithmKind::e_sha512, ":sha512", ":id-smime-aa-signingCertificateV2"}};
    for (const auto& c : cases) {
        // The signature is parsed at once, before the next round overwrites the file.
        const std::string parsed = Asn1Parse(WriteFiles(Sign(c.kind, true, false)));
        EXPECT_EQ(1u, CountLines(parsed, c.attribute)) << c.digest_name;
        // At least one line and not exactly one, since a SignedData names its digest algorithm in
        // more than one place.
        EXPECT_LE(1u, CountLines(parsed, c.digest_name)) << c.digest_name;
        // An empty chain: the signer's certificate alone.
        EXPECT_EQ(1u, CountLines(parsed, ":X509v3 Key Usage")) << c.digest_name;
    }
}

TEST(SignDigestTest, KeyOfAnotherCertificateIsRefused) {
    const SigningCredentials& credentials = SigningCredentials::Get();
    const std::vector<std::uint8_t> digest = DigestOf(kContent, DigestAlgorithmKind::e_sha256);
    // A valid key, but not the one whose public half is in the certificate.
    Crypto::PKeyPtr key = credentials.OtherKey();
    Crypto::X509Ptr certificate = credentials.SignerCertificate();
    try {
        // A null chain is accepted, so the mismatch of key and certificate is the only reason to
        // fail.
        GenerateCMSImpl(digest.data(), digest.size(), key.get(), certificate.get(), nullptr, false,
                        DigestAlgorithmKind::e_sha256);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("Private key does not match certificate.", e.GetMessage());
        // This is the source text of the check, so renaming x509 or pkey in the signing code
        // breaks this expectation.
        EXPECT_EQ("X509_check_private_key(x509, pkey)", e.GetCondition());
    }
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
