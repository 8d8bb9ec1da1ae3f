// The digest wrapper and the digest algorithm names.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Common/Crypto/MessageDigest.h"
#include "Common/Exception.h"

namespace qel {
namespace Crypto {
namespace {

// Two lowercase digits for each byte, the high half first: 0xba becomes "ba".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

TEST(MessageDigestTest, EachKindHasItsNameAndLength) {
    const struct {
        DigestAlgorithmKind kind;
        const char* name;
        std::size_t length;
    } cases[] = {{DigestAlgorithmKind::e_sha1, "SHA1", 20},
                 {DigestAlgorithmKind::e_sha256, "SHA256", 32},
                 {DigestAlgorithmKind::e_sha384, "SHA384", 48},
                 {DigestAlgorithmKind::e_sha512, "SHA512", 64}};
    for (const auto& c : cases) {
        EXPECT_STREQ(c.name, GetDigestAlgorithmOpenSSLName(c.kind));
        EVPMessageDigestAlgorithmWrapper digest(c.kind);
        digest.InitDigest();
        digest.UpdateDigest(reinterpret_cast<const std::uint8_t*>("abc"), 3);
        // The length is taken from a real digest, so it checks that the kind selects the matching
        // algorithm and not only the right name.
        EXPECT_EQ(c.length, digest.FinalizeAndGetDigest().size()) << c.name;
        EXPECT_EQ(c.kind, digest.GetDigestAlgorithmKind());
    }
    // Only the name is checked for this kind; no digest is computed with it.
    EXPECT_STREQ("RIPEMD160", GetDigestAlgorithmOpenSSLName(DigestAlgorithmKind::e_ripemd160));
}

TEST(MessageDigestTest, UnknownKindIsRefused) {
    try {
        // The cast gives a value that belongs to no supported kind.
        GetDigestAlgorithmOpenSSLName(static_cast<DigestAlgorithmKind>(5));
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("unrecognized digest algorithm", e.GetMessage());
        // The condition is the source text of the failed check, here the literal false.
        EXPECT_EQ("false", e.GetCondition());
    }
}

TEST(MessageDigestTest, WrapperIsReusedForSeveralMessages) {
    EVPMessageDigestAlgorithmWrapper digest(DigestAlgorithmKind::e_sha256);
    digest.InitDigest();
    // Nothing was added after InitDigest, so this is the well-known SHA-256 of the empty message.
    EXPECT_EQ("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
              Hex(digest.FinalizeAndGetDigest()));
    // Each message starts with InitDigest. The result must not depend on the message before, nor
    // on how the bytes are split: "ab" and "c" give the SHA-256 of "abc".
    digest.InitDigest();
    digest.UpdateDigest(reinterpret_cast<const std::uint8_t*>("ab"), 2);
    digest.UpdateDigest(reinterpret_cast<const std::uint8_t*>("c"), 1);
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
              Hex(digest.FinalizeAndGetDigest()));
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
