/*
 * Checks SHA-256, SHA-384 and SHA-512 at two levels. Hasher gives the three variants one Init,
 * Update and Final sequence, which the tests run over published vectors, empty input, reused
 * contexts and random chunks compared with OpenSSL. Below that, the SHA-256 block functions are
 * called directly with messages padded by the test itself, so that each implementation is covered
 * and not just the one selected at run time. The last test ties that selection to the features the
 * processor reports.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Crypto/Private/SHA256Blocks.h"
#include "Crypto/SHA2.h"
#include "Tests/Crypto/CryptoTestSupport.h"

namespace qel {
namespace Crypto {
namespace {

using Testing::Bytes;
using Testing::Hex;

enum class Variant { kSha256, kSha384, kSha512 };

const char* NameOf(Variant variant) {
    switch (variant) {
        case Variant::kSha256:
            return "SHA-256";
        case Variant::kSha384:
            return "SHA-384";
        default:
            return "SHA-512";
    }
}

// One started context of either family, so that the tests run the same steps on all three.
class Hasher {
public:
    // Starts only the context that the variant uses. Update and Final pick the context by the same
    // m_variant, which therefore must not change afterwards.
    explicit Hasher(Variant variant) : m_variant(variant) {
        switch (m_variant) {
            case Variant::kSha256:
                Sha256Digest::Init(m_context256);
                break;
            case Variant::kSha384:
                Sha512Digest::InitSha384(m_context512);
                break;
            case Variant::kSha512:
                Sha512Digest::InitSha512(m_context512);
                break;
        }
    }

    void Update(const void* data, std::size_t size) {
        if (m_variant == Variant::kSha256) {
            Sha256Digest::Update(m_context256, data, static_cast<std::uint32_t>(size));
        } else {
            // SHA-384 and SHA-512 share this update; they differ in how the context is started and
            // finished.
            Sha512Digest::Update(m_context512, data, static_cast<std::uint32_t>(size));
        }
    }

    std::string Final() {
        // Sized for the longest digest. SHA-256 returns the first 32 bytes as text and SHA-384 the
        // first 48, so the unused rest is never read.
        std::uint8_t digest[64];
        switch (m_variant) {
            case Variant::kSha256:
                Sha256Digest::Final(m_context256, digest);
                return Hex(digest, 32);
            case Variant::kSha384:
                Sha512Digest::FinalSha384(m_context512, digest);
                return Hex(digest, 48);
            default:
                Sha512Digest::FinalSha512(m_context512, digest);
                return Hex(digest, 64);
        }
    }

private:
    Variant m_variant;
    Sha256Digest::Context m_context256;
    Sha512Digest::Context m_context512;
};

std::string DigestOf(Variant variant, const std::string& message) {
    Hasher hasher(variant);
    hasher.Update(message.data(), message.size());
    return hasher.Final();
}

// 56 bytes: with the 0x80 byte and the 8-byte length that makes 65, one more than a 64-byte block,
// so the padding spills into a second block.
const std::string kTwoBlocks256 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// The same edge for 128-byte blocks: 112 bytes plus 1 plus a 16-byte length is 129.
const std::string kTwoBlocks512 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmno"
    "pqrsmnopqrstnopqrstu";

struct Vector {
    Variant variant;
    std::string message;
    std::string digest;
};

// Must stay below the two strings above: its entries copy them during start-up, and objects in one
// source file are initialised in the order of their definitions.
const Vector kFipsVectors[] = {
    {Variant::kSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {Variant::kSha256, kTwoBlocks256,
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {Variant::kSha384, "abc",
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c8"
     "25a7"},
    {Variant::kSha384, kTwoBlocks512,
     "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa9174"
     "6039"},
    {Variant::kSha512, "abc",
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3fe"
     "ebbd454d4423643ce80e2a9ac94fa54ca49f"},
    {Variant::kSha512, kTwoBlocks512,
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5"
     "433ac7d329eeb6dd26545e96e55b874be909"},
};

// Kept apart from the vectors above because these digests also show that a context is in its
// starting state: finishing it without any data must give exactly these values.
const Vector kEmptyMessage[] = {
    {Variant::kSha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {Variant::kSha384, "",
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898"
     "b95b"},
    {Variant::kSha512, "",
     "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877e"
     "ec2f63b931bd47417a81a538327af927da3e"},
};

TEST(Sha2Digest, Fips180TestVectors) {
    for (const Vector& v : kFipsVectors) {
        EXPECT_EQ(v.digest, DigestOf(v.variant, v.message))
            << NameOf(v.variant) << " " << v.message;
    }
}

TEST(Sha2Digest, MillionA) {
    const struct {
        Variant variant;
        std::string digest;
    } cases[] = {
        {Variant::kSha256, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {Variant::kSha384,
         "9d0e1809716474cb086e834e310a4a1ced149e9c00f248527972cec5704c2a5b07b8b3dc38ecc4ebae97ddd8"
         "7f3d8985"},
        {Variant::kSha512,
         "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432c"
         "e577c31beb009c5c2c49aa2e4eadb217ad8cc09b"},
    };
    // A million bytes is exactly 15625 blocks of 64 but 7812.5 blocks of 128, so SHA-256 ends on a
    // block boundary and the other two in the middle of a block.
    const std::string million(1000000, 'a');
    for (const auto& c : cases) {
        EXPECT_EQ(c.digest, DigestOf(c.variant, million)) << NameOf(c.variant);
        // The same message in 1000 pieces of 1000 bytes.
        Hasher hasher(c.variant);
        for (int piece = 0; piece < 1000; ++piece) {
            // 1000 leaves a remainder of 40 modulo 64 and 104 modulo 128, so successive pieces
            // start at different places within a block.
            hasher.Update(million.data(), 1000);
        }
        EXPECT_EQ(c.digest, hasher.Final()) << NameOf(c.variant) << " in pieces";
    }
}

TEST(Sha2Digest, FinalStartsAFreshDigest) {
    for (const Vector& v : kEmptyMessage) {
        Hasher hasher(v.variant);
        hasher.Update("abc", 3);
        hasher.Final();
        // No Init and no Update since the previous Final: anything left over from "abc" would
        // change this digest.
        EXPECT_EQ(v.digest, hasher.Final()) << NameOf(v.variant);
        // Then the same context must also take new data, giving what a newly started one gives.
        hasher.Update("abc", 3);
        EXPECT_EQ(DigestOf(v.variant, "abc"), hasher.Final()) << NameOf(v.variant);
    }
}

TEST(Sha2Digest, EmptyUpdateChangesNothing) {
    for (const Vector& v : kEmptyMessage) {
        Hasher hasher(v.variant);
        // Passes a null pointer with size 0, which must be accepted and must not count as data.
        hasher.Update(nullptr, 0);
        EXPECT_EQ(v.digest, hasher.Final()) << NameOf(v.variant);
    }
}

// Every length up to 1000 bytes, fed in chunks of random sizes that cross block boundaries in
// every way, against OpenSSL.
TEST(Sha2Digest, MatchesOpenSSLInRandomChunks) {
    const struct {
        Variant variant;
        const EVP_MD* reference;
    } cases[] = {
        {Variant::kSha256, EVP_sha256()},
        {Variant::kSha384, EVP_sha384()},
        {Variant::kSha512, EVP_sha512()},
    };
    for (const auto& c : cases) {
        for (std::size_t size = 0; size <= 1000; ++size) {
            const Bytes data = Testing::RandomBytes(size);
            Hasher hasher(c.variant);
            std::size_t offset = 0;
            for (std::size_t chunk : Testing::RandomChunks(size, 300)) {
                hasher.Update(data.data() + offset, chunk);
                offset += chunk;
            }
            ASSERT_EQ(Hex(Testing::ReferenceDigest(c.reference, data)), hasher.Final())
                << NameOf(c.variant) << ", size " << size;
        }
    }
}

// The SHA-256 block functions that this processor runs: the portable one always, the one on
// the SHA extensions when the processor has them.
std::vector<std::pair<const char*, Detail::Sha256Blocks>> Sha256BlockFunctions() {
    std::vector<std::pair<const char*, Detail::Sha256Blocks>> list = {
        {"portable", Detail::Sha256BlocksPortable}};
    // A null pointer means that the extensions are not available, so the entry is added only when
    // there is a function to call.
    if (Detail::Sha256BlocksOnInstructions() != nullptr) {
        list.push_back({"SHA extensions", Detail::Sha256BlocksOnInstructions()});
    }
    return list;
}

// Each block function on its own, over messages padded here, against OpenSSL: every length up
// to 300 bytes (one to six blocks) and a long message in one call.
TEST(Sha2Digest, EverySha256BlockFunctionMatchesOpenSSL) {
    for (const auto& [name, blocks] : Sha256BlockFunctions()) {
        // Steps by 1 up to 300 and then jumps to 1300, whose padded form is 21 blocks handled in a
        // single call.
        for (std::size_t size = 0; size <= 1300; size += size < 300 ? 1 : 1000) {
            const Bytes data = Testing::RandomBytes(size);
            Bytes padded = data;
            padded.push_back(0x80);
            // Zeros fill up to 8 bytes short of a block, leaving room for the length. A 55-byte
            // message needs none and stays at one block; a 56-byte one is at 57 after the 0x80
            // byte and runs on to 120, so it takes two blocks.
            while (padded.size() % 64 != 56) {
                padded.push_back(0);
            }
            for (int k = 7; k >= 0; --k) {
                // Appends the length in bits, most significant byte first: 300 bytes are 2400
                // bits, 0x960, so the last two bytes are 09 and 60.
                padded.push_back(static_cast<std::uint8_t>((std::uint64_t{size} * 8) >> (8 * k)));
            }
            // SHA-256's initial hash value. The block function only updates a state it is given,
            // so each message must start from a new copy.
            std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
            // The third argument counts 64-byte blocks, not bytes.
            blocks(state, padded.data(), padded.size() / 64);
            Bytes digest;
            for (std::uint32_t word : state) {
                for (int k = 3; k >= 0; --k) {
                    // The digest is the state with each word written high byte first; 0x6a09e667
                    // would become 6a 09 e6 67.
                    digest.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
                }
            }
            ASSERT_EQ(Hex(Testing::ReferenceDigest(EVP_sha256(), data)), Hex(digest))
                << name << ", size " << size;
        }
    }
}

// The extensions are offered exactly when the processor reports SHA and SSE4.1, as the
// compiler's own processor check sees them.
TEST(Sha2Digest, ShaExtensionsAreOfferedWhenTheProcessorHasThem) {
    // Fills in the processor data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    const bool reported =
        __builtin_cpu_supports("sha") != 0 && __builtin_cpu_supports("sse4.1") != 0;
    EXPECT_EQ(reported, Detail::Sha256BlocksOnInstructions() != nullptr);
    // The active function must be the extension one whenever it is offered, and the portable one
    // otherwise.
    EXPECT_EQ(reported ? Detail::Sha256BlocksOnInstructions() : Detail::Sha256BlocksPortable,
              Detail::ActiveSha256Blocks());
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
