/*
 * Checks the one-call MD5 digest against published vectors and against OpenSSL. Md5Hex turns a
 * message into hex text, and most tests compare that text with a fixed string or with the
 * reference digest. The remaining cases cover a null input of length zero and an output buffer
 * that is also the input.
 */
#include <gtest/gtest.h>

#include <string>

#include "Crypto/MD5.h"
#include "Tests/Crypto/CryptoTestSupport.h"

namespace qel {
namespace Crypto {
namespace {

using Testing::Bytes;
using Testing::Hex;

std::string Md5Hex(const Bytes& data) {
    std::uint8_t digest[16];
    EXPECT_EQ(0, Md5Digest::Digest(data.data(), static_cast<std::uint32_t>(data.size()), digest));
    return Hex(digest, sizeof(digest));
}

TEST(Md5Digest, MatchesTheRfc1321TestSuite) {
    const struct {
        std::string message;
        std::string digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.digest, Md5Hex(Testing::FromText(c.message))) << '"' << c.message << '"';
    }
}

TEST(Md5Digest, AcceptsNoDataForTheEmptyMessage) {
    std::uint8_t digest[16];
    EXPECT_EQ(0, Md5Digest::Digest(nullptr, 0, digest));
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", Hex(digest, sizeof(digest)));
}

TEST(Md5Digest, OutputMayOverlapTheInput) {
    // Key derivations hash a buffer into its own first 16 bytes.
    for (std::size_t size : {16u, 55u, 64u, 100u}) {
        Bytes buffer = Testing::RandomBytes(size);
        // The expected digest has to be taken first, since the call below overwrites the start of
        // the buffer. At size 16 the digest replaces the whole input; 55 is the longest message
        // whose padding still fits one 64-byte block (55 + 1 + 8).
        const std::string expected = Md5Hex(buffer);
        EXPECT_EQ(
            0, Md5Digest::Digest(buffer.data(), static_cast<std::uint32_t>(size), buffer.data()));
        EXPECT_EQ(expected, Hex(buffer.data(), 16)) << size;
    }
}

TEST(Md5Digest, MatchesOpenSSLForEveryLengthUpTo1000) {
    // The range passes every remainder modulo 64 many times, including the step from 55 to 56
    // bytes where padding needs another block. ASSERT stops at the first length that differs.
    for (std::size_t size = 0; size <= 1000; ++size) {
        const Bytes data = Testing::RandomBytes(size);
        ASSERT_EQ(Hex(Testing::ReferenceDigest(EVP_md5(), data)), Md5Hex(data)) << size;
    }
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
