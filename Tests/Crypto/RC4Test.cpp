/*
 * Checks RC4 against known key streams and against OpenSSL. The Rc4 helper runs a whole message
 * through a fresh state, and its result also serves as the expectation when the same data is
 * processed in place and in pieces. A state carries the position in the key stream from one
 * Process call to the next, so pieces must be fed in order after a single Init.
 */
#include <gtest/gtest.h>
#include <openssl/provider.h>

#include <string>

#include "Crypto/RC4.h"
#include "Tests/Crypto/CryptoTestSupport.h"

namespace qel {
namespace Crypto {
namespace {

using Testing::Bytes;
using Testing::FromText;
using Testing::Hex;

// Each call sets up its own state, so the key stream starts from its beginning; that is why
// calling this again with the same key decrypts.
Bytes Rc4(const Bytes& key, const Bytes& data) {
    RC4::State state;
    RC4::Init(state, key.data(), static_cast<std::uint32_t>(key.size()));
    Bytes out(data.size());
    RC4::Process(state, data.data(), out.data(), static_cast<std::uint32_t>(data.size()));
    return out;
}

TEST(RC4, KnownKeyStreams) {
    const struct {
        std::string key;
        std::string plaintext;
        std::string ciphertext;
    } cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.ciphertext, Hex(Rc4(FromText(c.key), FromText(c.plaintext)))) << c.key;
        // The same operation decrypts.
        EXPECT_EQ(FromText(c.plaintext), Rc4(FromText(c.key), Testing::FromHex(c.ciphertext)));
    }
}

// RFC 6229: the key stream of a 40-bit and a 128-bit key at the start and, for the first, after
// 4096 bytes.
TEST(RC4, Rfc6229KeyStreams) {
    const struct {
        std::string key;
        std::size_t offset;
        std::string stream;
    } cases[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 16, "5248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const auto& c : cases) {
        // Encrypting zeros yields the key stream itself. For offset 4096 this runs 4112 zero bytes
        // and compares the last 16.
        const Bytes stream = Rc4(Testing::FromHex(c.key), Bytes(c.offset + 16, 0));
        EXPECT_EQ(c.stream, Hex(stream.data() + c.offset, 16)) << c.key << " at " << c.offset;
    }
}

TEST(RC4, InitFromGivesTheSameScheduleAsInit) {
    const Bytes key = FromText("Key");
    RC4::State state;
    RC4::InitFrom(state, key.data(), static_cast<std::uint32_t>(key.size()));
    Bytes data = FromText("Plaintext");
    // Input and output are the same buffer here, and the result must equal the "Key" vector that
    // Init produces above.
    RC4::Process(state, data.data(), data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ("bbf316e8d940af0ad3", Hex(data));
}

TEST(RC4, InPlaceAndSplitProcessingMatchOneCall) {
    const Bytes key = Testing::RandomBytes(16);
    const Bytes data = Testing::RandomBytes(300);
    const Bytes expected = Rc4(key, data);

    RC4::State state;
    RC4::Init(state, key.data(), static_cast<std::uint32_t>(key.size()));
    Bytes buffer = data;
    RC4::Process(state, buffer.data(), buffer.data(), 100);
    // Continues with the same state: a second Init would restart the key stream, and bytes 100 to
    // 299 would no longer match the single call.
    RC4::Process(state, buffer.data() + 100, buffer.data() + 100, 200);
    EXPECT_EQ(expected, buffer);
}

TEST(RC4, ZeroLengthKeyLeavesTheIdentityPermutation) {
    RC4::State state;
    // A key schedule that takes the key index modulo the key length would divide by zero here, so
    // the empty key needs a path of its own. It must leave m_s[k] equal to k and both indices at
    // 0.
    RC4::Init(state, nullptr, 0);
    EXPECT_EQ(0, state.m_i);
    EXPECT_EQ(0, state.m_j);
    for (int k = 0; k < 256; ++k) {
        ASSERT_EQ(k, state.m_s[k]);
    }
}

TEST(RC4, MatchesOpenSSLInRandomChunks) {
    // RC4 lives in OpenSSL's legacy provider.
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(nullptr, "legacy");
    // Loading any provider explicitly turns off OpenSSL's automatic loading of the default one, so
    // it is loaded here as well; other algorithms, such as the digests, come from it.
    OSSL_PROVIDER* standard = OSSL_PROVIDER_load(nullptr, "default");
    ASSERT_NE(nullptr, legacy) << "OpenSSL's legacy provider is not installed";
    ASSERT_NE(nullptr, standard);
    EVP_CIPHER* rc4 = EVP_CIPHER_fetch(nullptr, "RC4", nullptr);
    ASSERT_NE(nullptr, rc4);

    // Key lengths from 1 to 32 bytes go below and above OpenSSL's default of 16 for RC4, which
    // ReferenceCipher handles by setting the length before the key.
    std::uniform_int_distribution<std::size_t> key_size(1, 32);
    for (std::size_t size = 0; size <= 1000; size += 7) {
        const Bytes key = Testing::RandomBytes(key_size(Testing::Generator()));
        const Bytes data = Testing::RandomBytes(size);
        RC4::State state;
        RC4::Init(state, key.data(), static_cast<std::uint32_t>(key.size()));
        Bytes out(size);
        std::size_t offset = 0;
        // One state runs through all chunks, while the reference takes the data in one call. For
        // size 0 the list is empty and Process is not called.
        for (std::size_t chunk : Testing::RandomChunks(size, 300)) {
            RC4::Process(state, data.data() + offset, out.data() + offset,
                         static_cast<std::uint32_t>(chunk));
            offset += chunk;
        }
        ASSERT_EQ(Hex(Testing::ReferenceCipher(rc4, key, Bytes(), data, true)), Hex(out))
            << "size " << size << ", key size " << key.size();
    }

    // The fetched cipher is released before the providers it came from.
    EVP_CIPHER_free(rc4);
    OSSL_PROVIDER_unload(standard);
    OSSL_PROVIDER_unload(legacy);
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
