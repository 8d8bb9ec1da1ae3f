/*
 * Tests the AES block and CBC operations against published vectors and against OpenSSL. A key is
 * first expanded into an encryption or a decryption schedule, whose round marker tells the
 * operations how many rounds to run. The same data then goes through the public operations and, in
 * several tests, through each implementation of the rounds directly. CBC calls overwrite the IV
 * buffer with the last ciphertext block, so consecutive calls continue one message and a new
 * message needs the buffer set again. Schedules for 24-byte keys are built here from independent
 * arithmetic.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Crypto/AES.h"
#include "Crypto/Private/AESCipher.h"
#include "Tests/Crypto/CryptoTestSupport.h"

namespace qel {
namespace Crypto {
namespace {

using Testing::Bytes;
using Testing::FromHex;
using Testing::Hex;

// One plaintext serves the vectors of the 16, 24 and 32-byte keys.
const std::string kFipsPlaintext = "00112233445566778899aabbccddeeff";

// The implementations of the rounds that this processor runs: the portable one always, the one
// on the AES instructions when the processor has them. Each is checked on its own, whichever
// the operations pick.
struct Implementation {
    // Used in failure messages, to tell which implementation differs.
    const char* m_name;
    // Null in the OpenSSL comparison stands for the public operations. EncryptWith and DecryptWith
    // need a real one.
    const AES::Detail::Cipher* m_cipher;
};

std::vector<Implementation> Implementations() {
    std::vector<Implementation> list = {{"portable", &AES::Detail::PortableCipher()}};
    // Null means that this processor lacks the instructions, and the tests then run with the
    // portable rounds alone.
    if (AES::Detail::InstructionCipher() != nullptr) {
        list.push_back({"AES instructions", AES::Detail::InstructionCipher()});
    }
    return list;
}

// The marker is 16 times the number of rounds: 160 gives 10, 192 gives 12 and 224 gives 14.
int RoundsOf(const AES::KeySchedule& schedule) {
    return static_cast<int>(schedule.m_round_marker / 16);
}

// CBC through one implementation over whole blocks, chaining through iv.
void EncryptWith(const Implementation& implementation, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t size, std::uint8_t* iv, const AES::KeySchedule& schedule) {
    // The implementations count blocks, not bytes. The division drops a remainder, so size has to
    // be a multiple of 16.
    implementation.m_cipher->m_encrypt_cbc(in, out, size / 16, iv, schedule.m_round_keys,
                                           RoundsOf(schedule));
}

void DecryptWith(const Implementation& implementation, const std::uint8_t* in, std::uint8_t* out,
                 std::size_t size, std::uint8_t* iv, const AES::KeySchedule& schedule) {
    implementation.m_cipher->m_decrypt_cbc(in, out, size / 16, iv, schedule.m_round_keys,
                                           RoundsOf(schedule));
}

// Returns through the context, because ASSERT_EQ needs a function returning void. A failed
// assertion leaves only this helper, and the calling test goes on.
void ExpandEncrypt(const Bytes& key, AES::EncryptContext& context) {
    ASSERT_EQ(0, AESContextInit());
    // The general function gets no key size. It serves the 32-byte keys here, so a 24-byte key
    // must go to Expand192 instead.
    ASSERT_EQ(0, key.size() == 16 ? AES::ExpandEncryptKey128(key.data(), context)
                                  : AES::ExpandEncryptKey(key.data(), context));
}

void ExpandDecrypt(const Bytes& key, AES::DecryptContext& context) {
    ASSERT_EQ(0, AESContextInit());
    ASSERT_EQ(0, key.size() == 16 ? AES::ExpandDecryptKey128(key.data(), context)
                                  : AES::ExpandDecryptKey(key.data(), context));
}

TEST(AES, Fips197BlockVectors) {
    const struct {
        std::string key;
        std::string plaintext;
        std::string ciphertext;
        std::uint32_t marker;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
         "3925841d02dc09fbdc118597196a0b32", 160},
        {"000102030405060708090a0b0c0d0e0f", kFipsPlaintext, "69c4e0d86a7b0430d8cdb78070b4c55a",
         160},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", kFipsPlaintext,
         "8ea2b7ca516745bfeafc49904b496089", 224},
    };
    for (const auto& c : cases) {
        AES::EncryptContext encrypt;
        AES::DecryptContext decrypt;
        ExpandEncrypt(FromHex(c.key), encrypt);
        ExpandDecrypt(FromHex(c.key), decrypt);
        // The marker is checked for both directions, as it decides the number of rounds in each.
        EXPECT_EQ(c.marker, encrypt.m_round_marker);
        EXPECT_EQ(c.marker, decrypt.m_round_marker);

        Bytes block = FromHex(c.plaintext);
        std::uint8_t out[16];
        ASSERT_EQ(0, AES::EncryptBlocks(block.data(), out, encrypt));
        EXPECT_EQ(c.ciphertext, Hex(out, 16)) << c.key;
        // Input and output are the same buffer, so this also tests decryption in place.
        ASSERT_EQ(0, AES::DecryptBlocks(out, out, decrypt));
        EXPECT_EQ(c.plaintext, Hex(out, 16)) << c.key;
        ASSERT_EQ(0, AES::EncryptBlocks(block.data(), block.data(), encrypt));
        EXPECT_EQ(c.ciphertext, Hex(block)) << "in place, " << c.key;

        // A single block is CBC from an all-zero chaining block in every implementation.
        for (const Implementation& implementation : Implementations()) {
            const Bytes plaintext = FromHex(c.plaintext);
            Bytes iv(16, 0);
            EncryptWith(implementation, plaintext.data(), out, 16, iv.data(), encrypt);
            EXPECT_EQ(c.ciphertext, Hex(out, 16)) << implementation.m_name << ", " << c.key;
            // The encryption has left its ciphertext in iv. Without this reset the decrypted block
            // would be XORed with it and come out wrong.
            iv.assign(16, 0);
            DecryptWith(implementation, out, out, 16, iv.data(), decrypt);
            EXPECT_EQ(c.plaintext, Hex(out, 16)) << implementation.m_name << ", " << c.key;
        }
    }
}

// Multiplication in GF(2^8), written out here apart from the library's tables.
unsigned Multiply(unsigned a, unsigned b) {
    unsigned product = 0;
    // Takes one bit of b per turn while a doubles. When the doubling overflows eight bits, XOR
    // with 0x11b brings a back below 0x100. For 0x80 times 2 the first turn adds nothing, a
    // becomes 0x100 ^ 0x11b = 0x1b, and the second turn adds it, giving 0x1b.
    for (; b != 0; b >>= 1, a = (a << 1) ^ ((a & 0x80) != 0 ? 0x11b : 0)) {
        product ^= (b & 1) != 0 ? a : 0;
    }
    return product;
}

// The S-box from the field inverse and the affine map.
unsigned SBox(unsigned x) {
    // Zero has no inverse and keeps 0 here, so the S-box maps it to 0x63.
    unsigned inverse = 0;
    // A plain search over the field: slow, but short enough to be checked by eye and independent
    // of any table.
    for (unsigned y = 1; y < 256 && x != 0; ++y) {
        if (Multiply(x, y) == 1) {
            inverse = y;
        }
    }
    unsigned s = 0x63;
    // XORs the inverse rotated left by 0 to 4 bits into 0x63. For x = 1 the inverse is 1, the
    // rotations combine to 0x1f, and 0x63 ^ 0x1f gives 0x7c.
    for (int r = 0; r < 5; ++r) {
        s ^= ((inverse << r) | (inverse >> (8 - r))) & 0xff;
    }
    return s;
}

// FIPS 197 KeyExpansion for a 24-byte key, written out here because the library offers none.
void Expand192(const Bytes& key, AES::KeySchedule& schedule) {
    std::uint32_t* w = schedule.m_round_keys;
    for (int i = 0; i < 6; ++i) {
        // The first key byte goes to the top of the word. The other steps here rely on this byte
        // order, and so do the operations that read the schedule.
        w[i] = (std::uint32_t{key[4 * i]} << 24) | (std::uint32_t{key[4 * i + 1]} << 16) |
               (std::uint32_t{key[4 * i + 2]} << 8) | key[4 * i + 3];
    }
    unsigned round_constant = 1;
    // Twelve rounds need 13 round keys of four words each, so 52 words, of which the key itself
    // supplies the first six.
    for (int i = 6; i < 52; ++i) {
        std::uint32_t t = w[i - 1];
        if (i % 6 == 0) {
            // Rotates the word left by one byte before the substitution, so the former top byte
            // ends up lowest.
            t = (t << 8) | (t >> 24);
            t = (SBox(t >> 24) << 24) | (SBox((t >> 16) & 0xff) << 16) |
                (SBox((t >> 8) & 0xff) << 8) | SBox(t & 0xff);
            // The constant acts on the top byte alone. It is used at words 6, 12 and so on up to
            // 48, running from 1 to 0x80 by doubling.
            t ^= round_constant << 24;
            round_constant = Multiply(round_constant, 2);
        }
        w[i] = w[i - 6] ^ t;
    }
    // 12 rounds times 16. Without a known marker the operations refuse the schedule.
    schedule.m_round_marker = 192;
}

// The schedule of the equivalent inverse cipher (FIPS 197 section 5.3.5) of a 24-byte key: the
// round keys in reverse order, InvMixColumns on all but the first and the last.
void ExpandDecrypt192(const Bytes& key, AES::KeySchedule& schedule) {
    AES::KeySchedule forward;
    Expand192(key, forward);
    for (int round = 0; round <= 12; ++round) {
        for (int c = 0; c < 4; ++c) {
            // Reverses the order of the round keys but not of the words within one: round 0 takes
            // words 48 to 51, and round 12 takes words 0 to 3.
            const std::uint32_t w = forward.m_round_keys[4 * (12 - round) + c];
            if (round == 0 || round == 12) {
                schedule.m_round_keys[4 * round + c] = w;
                continue;
            }
            // The four bytes of a column, top byte first, matching the way Expand192 packs them.
            const unsigned a[4] = {w >> 24, (w >> 16) & 0xff, (w >> 8) & 0xff, w & 0xff};
            std::uint32_t mixed = 0;
            for (int row = 0; row < 4; ++row) {
                // Each row uses the same four factors, shifted by one position. Row 1, for
                // example, is 14*a[1] ^ 11*a[2] ^ 13*a[3] ^ 9*a[0]. Shifting mixed left first puts
                // row 0 in the top byte.
                mixed =
                    (mixed << 8) | (Multiply(a[row], 14) ^ Multiply(a[(row + 1) % 4], 11) ^
                                    Multiply(a[(row + 2) % 4], 13) ^ Multiply(a[(row + 3) % 4], 9));
            }
            schedule.m_round_keys[4 * round + c] = mixed;
        }
    }
    schedule.m_round_marker = 192;
}

// The library expands no 24-byte keys, yet its operations must accept a schedule of 12 rounds that
// comes from elsewhere.
TEST(AES, BlockOperationsAccept12RoundSchedules) {
    AES::EncryptContext encrypt;
    Expand192(FromHex("000102030405060708090a0b0c0d0e0f1011121314151617"), encrypt);
    const Bytes block = FromHex(kFipsPlaintext);
    std::uint8_t out[16];
    ASSERT_EQ(0, AES::EncryptBlocks(block.data(), out, encrypt));
    EXPECT_EQ("dda97ca4864cdfe06eaf70a0ec0d7191", Hex(out, 16));

    AES::DecryptContext decrypt;
    // Only the marker is set, so the test looks at the return code and not at the decrypted bytes.
    decrypt.m_round_marker = 192;
    EXPECT_EQ(0, AES::DecryptBlocks(block.data(), out, decrypt));
}

TEST(AES, OperationsRefuseAScheduleWithoutAKnownRoundMarker) {
    // Apart from 0, these are multiples of 16 that would mean 11, 13 and 15 rounds. They lie
    // between or just above the valid markers, so a mere range or divisibility check would let
    // some of them through.
    for (std::uint32_t marker : {0u, 176u, 208u, 240u}) {
        AES::EncryptContext encrypt;
        AES::DecryptContext decrypt;
        encrypt.m_round_marker = marker;
        decrypt.m_round_marker = marker;
        const Bytes in = Testing::RandomBytes(32);
        // The fill values make any write visible: a refused call must leave both the output and
        // the IV as they were.
        Bytes out(32, 0xee);
        Bytes iv(16, 0x11);
        EXPECT_EQ(1, AES::EncryptBlocks(in.data(), out.data(), encrypt)) << marker;
        EXPECT_EQ(1, AES::DecryptBlocks(in.data(), out.data(), decrypt)) << marker;
        EXPECT_EQ(1, AES::EncryptCBC(in.data(), out.data(), 32, iv.data(), encrypt)) << marker;
        EXPECT_EQ(1, AES::DecryptCBC(in.data(), out.data(), 16, iv.data(), decrypt)) << marker;
        EXPECT_EQ(Bytes(32, 0xee), out) << marker;
        EXPECT_EQ(Bytes(16, 0x11), iv) << marker;
        // No block: nothing to refuse.
        EXPECT_EQ(0, AES::EncryptCBC(in.data(), out.data(), 0, iv.data(), encrypt)) << marker;
        EXPECT_EQ(0, AES::DecryptCBC(in.data(), out.data(), 0, iv.data(), decrypt)) << marker;
    }
}

TEST(AES, CBCTakesOnlyWholeBlocks) {
    AES::EncryptContext encrypt;
    AES::DecryptContext decrypt;
    ExpandEncrypt(Bytes(16, 7), encrypt);
    ExpandDecrypt(Bytes(16, 7), decrypt);
    const Bytes in = Testing::RandomBytes(48);
    // Covers a partial block after a whole one (17 and 47), less than one block (15) and negative
    // lengths. -16 is divisible by 16 and must still be refused.
    for (std::int32_t length : {0, 17, 15, 47, -16, -1}) {
        Bytes out(48, 0xee);
        Bytes iv(16, 0x11);
        const int expected = length == 0 ? 0 : 1;
        EXPECT_EQ(expected, AES::EncryptCBC(in.data(), out.data(), length, iv.data(), encrypt))
            << length;
        EXPECT_EQ(expected, AES::DecryptCBC(in.data(), out.data(), length, iv.data(), decrypt))
            << length;
        // For length 47 two whole blocks would fit, and even those must not be written: the length
        // is checked before the work starts.
        EXPECT_EQ(Bytes(48, 0xee), out) << length;
        EXPECT_EQ(Bytes(16, 0x11), iv) << length;
    }
}

TEST(AES, SP80038ACBCVectors) {
    const std::string plaintext =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::string iv = "000102030405060708090a0b0c0d0e0f";
    const struct {
        std::string key;
        std::string ciphertext;
    } cases[] = {
        {"2b7e151628aed2a6abf7158809cf4f3c",
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
         "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {"8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
        {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const auto& c : cases) {
        const Bytes key = FromHex(c.key);
        AES::EncryptContext encrypt;
        AES::DecryptContext decrypt;
        // 24-byte keys take the local expansion, because the library's functions cover 16 and 32
        // bytes.
        if (key.size() == 24) {
            Expand192(key, encrypt);
            ExpandDecrypt192(key, decrypt);
        } else {
            ExpandEncrypt(key, encrypt);
            ExpandDecrypt(key, decrypt);
        }
        // The 64 bytes are 128 hex digits, so the part from digit 96 on is the fourth and last
        // block.
        const std::string last_block = c.ciphertext.substr(96);

        const Bytes in = FromHex(plaintext);
        Bytes out(64);
        Bytes chain = FromHex(iv);
        ASSERT_EQ(0, AES::EncryptCBC(in.data(), out.data(), 64, chain.data(), encrypt));
        EXPECT_EQ(c.ciphertext, Hex(out)) << c.key;
        // The IV buffer now holds what the next call would need to continue the message.
        EXPECT_EQ(last_block, Hex(chain)) << c.key;

        // Decryption in place: the ciphertext block is read before it is overwritten.
        chain = FromHex(iv);
        ASSERT_EQ(0, AES::DecryptCBC(out.data(), out.data(), 64, chain.data(), decrypt));
        EXPECT_EQ(plaintext, Hex(out)) << c.key;
        // Decryption leaves the last ciphertext block here too, not the last plaintext block,
        // although the output has already overwritten it in place.
        EXPECT_EQ(last_block, Hex(chain)) << c.key;

        for (const Implementation& implementation : Implementations()) {
            // Each run starts a new message, so the chain goes back to the IV before either
            // direction.
            chain = FromHex(iv);
            EncryptWith(implementation, in.data(), out.data(), 64, chain.data(), encrypt);
            EXPECT_EQ(c.ciphertext, Hex(out)) << implementation.m_name << ", " << c.key;
            EXPECT_EQ(last_block, Hex(chain)) << implementation.m_name << ", " << c.key;
            chain = FromHex(iv);
            DecryptWith(implementation, out.data(), out.data(), 64, chain.data(), decrypt);
            EXPECT_EQ(plaintext, Hex(out)) << implementation.m_name << ", " << c.key;
            EXPECT_EQ(last_block, Hex(chain)) << implementation.m_name << ", " << c.key;
        }
    }
}

// Both directions against OpenSSL over every whole-block length up to 1008 bytes, cut into CBC
// calls of random sizes that share one IV buffer, in place or not, at odd addresses: through the
// operations and through every implementation of the rounds, for all three key sizes.
TEST(AES, CBCMatchesOpenSSLInRandomChunks) {
    std::vector<Implementation> paths = Implementations();
    // No cipher: the public operations, with the implementation they picked.
    paths.insert(paths.begin(), {"operations", nullptr});
    for (const Implementation& path : paths) {
        for (std::size_t key_size : {16u, 24u, 32u}) {
            const EVP_CIPHER* cipher = key_size == 16   ? EVP_aes_128_cbc()
                                       : key_size == 24 ? EVP_aes_192_cbc()
                                                        : EVP_aes_256_cbc();
            // 0 to 63 blocks. The many lengths reach an implementation that handles several blocks
            // at once with every possible remainder.
            for (std::size_t size = 0; size <= 1008; size += 16) {
                const Bytes key = Testing::RandomBytes(key_size);
                const Bytes iv = Testing::RandomBytes(16);
                const Bytes plaintext = Testing::RandomBytes(size);
                // An even number of blocks runs in place and an odd number uses separate buffers,
                // so both ways occur for each path and key size.
                const bool in_place = size % 32 == 0;
                AES::EncryptContext encrypt;
                AES::DecryptContext decrypt;
                if (key_size == 24) {
                    Expand192(key, encrypt);
                    ExpandDecrypt192(key, decrypt);
                } else {
                    ExpandEncrypt(key, encrypt);
                    ExpandDecrypt(key, decrypt);
                }
                // Hides the choice between the public operations and one implementation from the
                // loops below. An ASSERT_EQ in here leaves only the lambda, and the comparison
                // with OpenSSL afterwards still runs.
                const auto run = [&](bool forward, const std::uint8_t* from, std::uint8_t* to,
                                     std::size_t chunk, std::uint8_t* chain) {
                    // The public operations take a signed 32-bit length, while the implementations
                    // get the byte count as it is.
                    const auto length = static_cast<std::int32_t>(chunk);
                    if (path.m_cipher == nullptr && forward) {
                        ASSERT_EQ(0, AES::EncryptCBC(from, to, length, chain, encrypt));
                    } else if (path.m_cipher == nullptr) {
                        ASSERT_EQ(0, AES::DecryptCBC(from, to, length, chain, decrypt));
                    } else if (forward) {
                        EncryptWith(path, from, to, chunk, chain, encrypt);
                    } else {
                        DecryptWith(path, from, to, chunk, chain, decrypt);
                    }
                };
                const std::string label = std::string(path.m_name) + ", key size " +
                                          std::to_string(key_size) + ", size " +
                                          std::to_string(size);

                // One spare byte in front puts the data at an odd address.
                Bytes source(size + 1);
                Bytes target(size + 1);
                std::copy(plaintext.begin(), plaintext.end(), source.begin() + 1);
                std::uint8_t* in = source.data() + 1;
                std::uint8_t* out = in_place ? in : target.data() + 1;
                Bytes chain = iv;
                std::size_t offset = 0;
                for (std::size_t chunk : Testing::RandomChunks(size, 256, 16)) {
                    // The chain buffer carries the last ciphertext block from chunk to chunk, so
                    // the cuts must make no difference to the result.
                    run(true, in + offset, out + offset, chunk, chain.data());
                    offset += chunk;
                }
                // A copy, because in place the decryption below writes the plaintext over these
                // bytes.
                const Bytes ciphertext(out, out + size);
                ASSERT_EQ(Hex(Testing::ReferenceCipher(cipher, key, iv, plaintext, true)),
                          Hex(ciphertext))
                    << label;
                // An empty message has no last block, and size - 16 would point outside the
                // buffer.
                if (size != 0) {
                    EXPECT_EQ(Hex(ciphertext.data() + size - 16, 16), Hex(chain)) << label;
                }

                // Decryption starts from the original IV again. It gets chunks from a new random
                // cut, so the two directions need not share their boundaries.
                chain = iv;
                offset = 0;
                for (std::size_t chunk : Testing::RandomChunks(size, 256, 16)) {
                    run(false, out + offset, in + offset, chunk, chain.data());
                    offset += chunk;
                }
                ASSERT_EQ(Hex(plaintext), Hex(in, size)) << label;
                if (size != 0) {
                    EXPECT_EQ(Hex(ciphertext.data() + size - 16, 16), Hex(chain)) << label;
                }
                // Runs OpenSSL the other way on the ciphertext, which checks the reference itself
                // along with the result.
                ASSERT_EQ(Hex(plaintext),
                          Hex(Testing::ReferenceCipher(cipher, key, iv, ciphertext, false)));
            }
        }
    }
}

// The instructions are offered exactly when the processor reports AES and SSSE3, as the
// compiler's own processor check sees them.
TEST(AES, InstructionsAreOfferedWhenTheProcessorHasThem) {
    // Has to run before the feature queries below can be relied on.
    __builtin_cpu_init();
    const bool reported =
        __builtin_cpu_supports("aes") != 0 && __builtin_cpu_supports("ssse3") != 0;
    EXPECT_EQ(reported, AES::Detail::InstructionCipher() != nullptr);
    // Compares addresses: the public operations must use the very object that was offered, and the
    // portable one when nothing was.
    EXPECT_EQ(reported ? AES::Detail::InstructionCipher() : &AES::Detail::PortableCipher(),
              &AES::Detail::ActiveCipher());
}

}  // namespace
}  // namespace Crypto
}  // namespace qel
