// AES (FIPS 197) with 128-bit and 256-bit keys, and cipher-block chaining (NIST SP 800-38A).
// Plain functions over key schedules that the caller owns: no allocation, no locks, no
// exceptions. Operations that can fail return 0 on success and 1 on failure. The rounds run on
// the processor's AES instructions where it has them and on round tables otherwise; both give the
// same bytes.
#pragma once

#include <cstdint>

namespace qel {
namespace Crypto {

namespace AES {

// A key schedule: four round-key words per round plus four, then the round marker, 16 times
// the number of rounds (160, 192 or 224); 0 until a key has been expanded into it. The schedule
// is wiped when the object is destroyed.
struct KeySchedule {
    std::uint32_t m_round_keys[60] = {};
    std::uint32_t m_round_marker = 0;

    KeySchedule() = default;
    KeySchedule(const KeySchedule&) = default;
    KeySchedule& operator=(const KeySchedule&) = default;
    ~KeySchedule();
};

// The schedule of the cipher; only the encrypting operations take it.
struct EncryptContext : KeySchedule {};
// The schedule of the equivalent inverse cipher; only the decrypting operations take it.
struct DecryptContext : KeySchedule {};

// Encryption schedule for a 16-byte key (10 rounds); returns 0.
int ExpandEncryptKey128(const std::uint8_t* key, EncryptContext& context);
// Encryption schedule for a 32-byte key (14 rounds); returns 0.
int ExpandEncryptKey(const std::uint8_t* key, EncryptContext& context);
// Decryption schedule for a 16-byte key (10 rounds); returns 0.
int ExpandDecryptKey128(const std::uint8_t* key, DecryptContext& context);
// Decryption schedule for a 32-byte key (14 rounds); returns 0.
int ExpandDecryptKey(const std::uint8_t* key, DecryptContext& context);

// Encrypts the 16-byte block in into out (which may be in). Returns 1 without touching out when
// the context's round marker is not 160, 192 or 224.
int EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, const EncryptContext& context);
// Decrypts the 16-byte block in into out (which may be in); same status rule.
int DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, const DecryptContext& context);

// CBC encryption of length bytes of whole blocks from in to out (which may be in). iv holds the
// chaining block and afterwards the last ciphertext block, so consecutive calls continue one
// chain. Returns 1, touching nothing, when length is negative or not a multiple of 16 or when the
// context holds no schedule. No padding is added.
int EncryptCBC(const std::uint8_t* in, std::uint8_t* out, std::int32_t length, std::uint8_t* iv,
               const EncryptContext& context);
// CBC decryption with the same rules; afterwards iv holds the last ciphertext block. No padding
// is removed.
int DecryptCBC(const std::uint8_t* in, std::uint8_t* out, std::int32_t length, std::uint8_t* iv,
               const DecryptContext& context);

}  // namespace AES

// Kept for callers that prepare before a key expansion: the tables are constant data, so this
// does nothing and returns 0.
inline int AESContextInit() {
    return 0;
}

}  // namespace Crypto
}  // namespace qel
