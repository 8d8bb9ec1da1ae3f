// The key and value derivations of the standard security handler: ISO 32000-1 Algorithms 1 to
// 7 (revisions 2 to 4) and ISO 32000-2 Algorithms 2.A, 2.B and 8 to 12 (revisions 5 and 6).
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Common/SecureRandom.h"
#include "Crypto/AES.h"
#include "Crypto/MD5.h"
#include "Crypto/RC4.h"
#include "Crypto/SHA2.h"
#include "Crypto/Secrets.h"
#include "SDF/StdSecurityHandler.h"

namespace qel {
namespace SDF {

namespace {

// ISO 32000-1 section 7.6.3.3, Algorithm 2, step (a).
constexpr std::uint8_t kPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Revisions 5 and 6 read at most this many password bytes.
constexpr std::uint32_t kMaxR6PasswordBytes = 127;

// The bytes wiped when the buffer goes: key material and passwords pass through these.
class SecretBuffer {
public:
    explicit SecretBuffer(std::size_t size) : m_bytes(size) {}
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    ~SecretBuffer() { Crypto::WipeSecret(m_bytes.data(), m_bytes.size()); }

    std::uint8_t* Data() { return m_bytes.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.size()); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// A fixed-size secret on the stack, wiped when it goes.
template <std::size_t N>
struct SecretBlock {
    std::uint8_t m_bytes[N] = {};
    SecretBlock() = default;
    SecretBlock(const SecretBlock&) = delete;
    SecretBlock& operator=(const SecretBlock&) = delete;
    ~SecretBlock() { Crypto::WipeSecret(m_bytes, N); }
};

// The key bytes that a key length allows within a buffer of `limit` bytes.
std::uint32_t KeyBytes(std::int32_t key_len, std::uint32_t limit) {
    if (key_len <= 0) {
        return 0;
    }
    return std::min<std::uint32_t>(static_cast<std::uint32_t>(key_len), limit);
}

void PutLittleEndian32(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    out[2] = static_cast<std::uint8_t>(value >> 16);
    out[3] = static_cast<std::uint8_t>(value >> 24);
}

// RC4 of data in place under key[0 .. key_len) with every key byte XORed with `mask`.
void RC4WithMask(const std::uint8_t* key, std::uint32_t key_len, std::uint8_t mask,
                 std::uint8_t* data, std::uint32_t length) {
    SecretBlock<16> masked;
    for (std::uint32_t k = 0; k < key_len; ++k) {
        masked.m_bytes[k] = static_cast<std::uint8_t>(key[k] ^ mask);
    }
    Crypto::RC4::State state;
    Crypto::RC4::Init(state, masked.m_bytes, key_len);
    Crypto::RC4::Process(state, data, data, length);
}

// The 20 RC4 passes of revisions 3 and 4, keys XORed with 19 down to 0 (the passes commute, so
// the same order encrypts and decrypts).
void RC4TwentyPasses(const std::uint8_t* key, std::uint32_t key_len, std::uint8_t* data,
                     std::uint32_t length) {
    for (int pass = 19; pass >= 0; --pass) {
        RC4WithMask(key, key_len, static_cast<std::uint8_t>(pass), data, length);
    }
}

// SHA-256 of the password (at most 127 bytes), an 8-byte salt and, for the owner values, U.
void SaltedSha256(const std::uint8_t* password, std::uint32_t length, const std::uint8_t* salt,
                  const std::uint8_t* u, std::uint8_t* out) {
    Crypto::Sha256Digest::Context context;
    Crypto::Sha256Digest::Init(context);
    Crypto::Sha256Digest::Update(context, password, length);
    Crypto::Sha256Digest::Update(context, salt, 8);
    if (u != nullptr) {
        Crypto::Sha256Digest::Update(context, u, 48);
    }
    Crypto::Sha256Digest::Final(context, out);
}

// The hash of revision 5 (the salted SHA-256) or 6 (that value through Algorithm 2.B).
void PasswordHash(const std::uint8_t* password, std::uint32_t length, const std::uint8_t* salt,
                  const std::uint8_t* u, bool r6, std::uint8_t* out) {
    SaltedSha256(password, length, salt, u, out);
    if (!r6) {
        return;
    }
    if (u != nullptr) {
        StdSecurityHandler::HashR6WithUserKey(password, length, out, u, out);
    } else {
        StdSecurityHandler::HashR6(password, length, out, out);
    }
}

// ISO 32000-2 Algorithm 2.B; `u` is none for the user values.
void HashAlgorithm2B(const std::uint8_t* password, std::uint32_t length, const std::uint8_t* start,
                     const std::uint8_t* u, std::uint8_t* out) {
    length = std::min(length, kMaxR6PasswordBytes);
    const std::uint32_t u_len = u != nullptr ? 48 : 0;
    SecretBlock<64> k;
    std::uint32_t k_len = 32;
    std::memcpy(k.m_bytes, start, 32);

    const std::uint32_t max_piece = length + 64 + u_len;
    SecretBuffer k1(64 * max_piece);
    SecretBuffer e(64 * max_piece);
    for (std::uint32_t round = 1;; ++round) {
        const std::uint32_t piece = length + k_len + u_len;
        std::uint8_t* next = k1.Data();
        for (int copy = 0; copy < 64; ++copy) {
            if (length > 0) {
                std::memcpy(next, password, length);
            }
            std::memcpy(next + length, k.m_bytes, k_len);
            if (u_len > 0) {
                std::memcpy(next + length + k_len, u, u_len);
            }
            next += piece;
        }
        const std::uint32_t e_len = 64 * piece;

        Crypto::AES::EncryptContext context;
        Crypto::AES::ExpandEncryptKey128(k.m_bytes, context);
        SecretBlock<16> iv;
        std::memcpy(iv.m_bytes, k.m_bytes + 16, 16);
        Crypto::AES::EncryptCBC(k1.Data(), e.Data(), static_cast<std::int32_t>(e_len), iv.m_bytes,
                                context);

        std::uint32_t sum = 0;
        for (int b = 0; b < 16; ++b) {
            sum += e.Data()[b];
        }
        switch (sum % 3) {
            case 0: {
                Crypto::Sha256Digest::Context sha;
                Crypto::Sha256Digest::Init(sha);
                Crypto::Sha256Digest::Update(sha, e.Data(), e_len);
                Crypto::Sha256Digest::Final(sha, k.m_bytes);
                k_len = 32;
                break;
            }
            case 1: {
                Crypto::Sha512Digest::Context sha;
                Crypto::Sha512Digest::InitSha384(sha);
                Crypto::Sha512Digest::Update(sha, e.Data(), e_len);
                Crypto::Sha512Digest::FinalSha384(sha, k.m_bytes);
                k_len = 48;
                break;
            }
            default: {
                Crypto::Sha512Digest::Context sha;
                Crypto::Sha512Digest::InitSha512(sha);
                Crypto::Sha512Digest::Update(sha, e.Data(), e_len);
                Crypto::Sha512Digest::FinalSha512(sha, k.m_bytes);
                k_len = 64;
                break;
            }
        }
        if (round >= 64 && e.Data()[e_len - 1] <= round - 32) {
            break;
        }
    }
    std::memcpy(out, k.m_bytes, 32);
}

// AES-256-CBC with a zero IV over 32 bytes, without padding: the wrapping of the file key in
// UE and OE.
void WrapFileKey(const std::uint8_t* intermediate_key, const std::uint8_t* in, std::uint8_t* out,
                 bool encrypt) {
    std::uint8_t iv[16] = {};
    if (encrypt) {
        Crypto::AES::EncryptContext context;
        Crypto::AES::ExpandEncryptKey(intermediate_key, context);
        Crypto::AES::EncryptCBC(in, out, 32, iv, context);
    } else {
        Crypto::AES::DecryptContext context;
        Crypto::AES::ExpandDecryptKey(intermediate_key, context);
        Crypto::AES::DecryptCBC(in, out, 32, iv, context);
    }
}

// U or O with their salts and UE or OE of revision 6; `u` is none for the user values.
void ComputeEntryR6(const StdSecurityHandler::Bytes& password,
                    const StdSecurityHandler::Key& file_key, const std::uint8_t* u,
                    std::uint8_t* entry, std::uint8_t* wrapped_key) {
    const std::uint32_t length = std::min(password.GetCount(), kMaxR6PasswordBytes);
    const std::uint8_t* bytes = password.GetData();
    GenerateSecureRandomBytes(entry + 32, 16);
    PasswordHash(bytes, length, entry + 32, u, true, entry);
    SecretBlock<32> intermediate;
    PasswordHash(bytes, length, entry + 40, u, true, intermediate.m_bytes);
    WrapFileKey(intermediate.m_bytes, file_key.data(), wrapped_key, true);
}

}  // namespace

void StdSecurityHandler::PadPassword(const Bytes& password, std::uint8_t* out) {
    const std::uint32_t used = std::min<std::uint32_t>(password.GetCount(), 32);
    if (used > 0) {
        std::memcpy(out, password.GetData(), used);
    }
    std::memcpy(out + used, kPadding, 32 - used);
}

void StdSecurityHandler::ComputeFileKeyR4(const Bytes& password, const Bytes& file_id,
                                          const std::uint8_t* o, std::int32_t permissions,
                                          std::int32_t revision, std::int32_t key_len,
                                          bool encrypt_metadata, Key& file_key) {
    const bool skip_metadata = revision >= 4 && !encrypt_metadata;
    SecretBuffer input(32 + 32 + 4 + file_id.GetCount() + (skip_metadata ? 4 : 0));
    std::uint8_t* next = input.Data();
    PadPassword(password, next);
    std::memcpy(next + 32, o, 32);
    PutLittleEndian32(next + 64, static_cast<std::uint32_t>(permissions));
    next += 68;
    if (!file_id.IsEmpty()) {
        std::memcpy(next, file_id.GetData(), file_id.GetCount());
        next += file_id.GetCount();
    }
    if (skip_metadata) {
        std::memset(next, 0xFF, 4);
    }
    file_key.fill(0);
    Crypto::Md5Digest::Digest(input.Data(), input.Size(), file_key.data());
    if (revision >= 3) {
        const std::uint32_t n = KeyBytes(key_len, 16);
        for (int round = 0; round < 50; ++round) {
            Crypto::Md5Digest::Digest(file_key.data(), n, file_key.data());
        }
    }
}

std::uint32_t StdSecurityHandler::ComputeObjectKey(std::uint32_t obj_num, std::uint16_t gen_num,
                                                   const std::uint8_t* file_key,
                                                   std::int32_t key_len, bool aes,
                                                   std::uint8_t* object_key) {
    const std::uint32_t n = KeyBytes(key_len, 32);
    SecretBlock<32 + 9> input;
    std::memcpy(input.m_bytes, file_key, n);
    std::uint8_t* next = input.m_bytes + n;
    next[0] = static_cast<std::uint8_t>(obj_num);
    next[1] = static_cast<std::uint8_t>(obj_num >> 8);
    next[2] = static_cast<std::uint8_t>(obj_num >> 16);
    next[3] = static_cast<std::uint8_t>(gen_num);
    next[4] = static_cast<std::uint8_t>(gen_num >> 8);
    std::uint32_t length = n + 5;
    if (aes) {
        // "sAlT"
        next[5] = 0x73;
        next[6] = 0x41;
        next[7] = 0x6C;
        next[8] = 0x54;
        length += 4;
    }
    Crypto::Md5Digest::Digest(input.m_bytes, length, object_key);
    return aes ? 16 : std::min<std::uint32_t>(n + 5, 16);
}

void StdSecurityHandler::ComputeUserEntry(const Bytes& user_password, const EncryptValues& values,
                                          std::int32_t revision, std::int32_t key_len,
                                          std::uint8_t* u, Key& file_key) {
    ComputeFileKeyR4(user_password, values.m_file_id, values.m_o, values.m_permissions, revision,
                     key_len, values.m_encrypt_metadata, file_key);
    const std::uint32_t n = KeyBytes(key_len, 16);
    std::memset(u, 0, 32);
    if (revision == 2) {
        std::memcpy(u, kPadding, 32);
        Crypto::RC4::State state;
        Crypto::RC4::Init(state, file_key.data(), n);
        Crypto::RC4::Process(state, u, u, 32);
    } else if (revision == 3 || revision == 4) {
        SecretBuffer input(32 + values.m_file_id.GetCount());
        std::memcpy(input.Data(), kPadding, 32);
        if (!values.m_file_id.IsEmpty()) {
            std::memcpy(input.Data() + 32, values.m_file_id.GetData(), values.m_file_id.GetCount());
        }
        Crypto::Md5Digest::Digest(input.Data(), input.Size(), u);
        RC4TwentyPasses(file_key.data(), n, u, 16);
    }
}

void StdSecurityHandler::ComputeOwnerEntry(const Bytes& owner_password, std::int32_t revision,
                                           std::int32_t key_len, const std::uint8_t* in,
                                           std::uint8_t* out) {
    SecretBlock<32> padded;
    PadPassword(owner_password, padded.m_bytes);
    SecretBlock<16> owner_key;
    Crypto::Md5Digest::Digest(padded.m_bytes, 32, owner_key.m_bytes);
    const std::uint32_t n = KeyBytes(key_len, 16);
    std::memmove(out, in, 32);
    if (revision == 2) {
        Crypto::RC4::State state;
        Crypto::RC4::Init(state, owner_key.m_bytes, n);
        Crypto::RC4::Process(state, out, out, 32);
        return;
    }
    for (int round = 0; round < 50; ++round) {
        Crypto::Md5Digest::Digest(owner_key.m_bytes, 16, owner_key.m_bytes);
    }
    RC4TwentyPasses(owner_key.m_bytes, n, out, 32);
}

void StdSecurityHandler::ComputeUserPasswordFromOwner(const Bytes& owner_password,
                                                      std::int32_t revision, std::int32_t key_len,
                                                      const std::uint8_t* o, Bytes& user_password) {
    SecretBlock<32> padded;
    ComputeOwnerEntry(owner_password, revision, key_len, o, padded.m_bytes);
    // The shortest password whose padding completes the 32 bytes; every length that does gives
    // the same pad32, which is all that revisions 2 to 4 read of a password.
    std::uint32_t length = 0;
    while (length < 32 && std::memcmp(padded.m_bytes + length, kPadding, 32 - length) != 0) {
        ++length;
    }
    Crypto::WipeSecret(user_password.GetData(), user_password.GetCount());
    user_password.Resize(0);
    user_password.Append(padded.m_bytes, padded.m_bytes + length);
}

bool StdSecurityHandler::CheckUserPassword(const Bytes& user_password, const EncryptValues& values,
                                           std::int32_t revision, std::int32_t key_len,
                                           Key& file_key) {
    if (revision == 5 || revision == 6) {
        bool same_password = false;
        return RecoverFileKeyR6(R6Mode::e_owner_then_user, user_password, values, revision == 6,
                                file_key, same_password);
    }
    if (revision < 2 || revision > 4) {
        return false;
    }
    SecretBlock<32> u;
    Key key;
    ComputeUserEntry(user_password, values, revision, key_len, u.m_bytes, key);
    const std::size_t compared = revision == 2 ? 32 : 16;
    const bool matches = Crypto::EqualInConstantTime(u.m_bytes, values.m_u, compared);
    if (matches) {
        file_key = key;
    }
    Crypto::WipeSecret(key.data(), key.size());
    return matches;
}

bool StdSecurityHandler::CheckOwnerPassword(const Bytes& owner_password,
                                            const EncryptValues& values, std::int32_t revision,
                                            std::int32_t key_len, bool& has_owner_password,
                                            Key& file_key) {
    if (revision == 5 || revision == 6) {
        bool same_password = false;
        if (!RecoverFileKeyR6(R6Mode::e_owner_only, owner_password, values, revision == 6, file_key,
                              same_password)) {
            return false;
        }
        if (same_password) {
            has_owner_password = false;
        }
        return true;
    }
    if (revision < 2 || revision > 4) {
        return false;
    }
    // The user password that O holds under this owner password.
    Bytes candidate(32);
    ComputeOwnerEntry(owner_password, revision, key_len, values.m_o, candidate.GetData());
    SecretBlock<32> u;
    Key key;
    ComputeUserEntry(candidate, values, revision, key_len, u.m_bytes, key);
    const std::size_t compared = revision == 2 ? 32 : 16;
    const bool matches = Crypto::EqualInConstantTime(u.m_bytes, values.m_u, compared);
    if (matches) {
        file_key = key;
        SecretBlock<32> padded;
        PadPassword(owner_password, padded.m_bytes);
        if (owner_password.IsEmpty() ||
            Crypto::EqualInConstantTime(padded.m_bytes, candidate.GetData(), 32)) {
            has_owner_password = false;
        }
    }
    Crypto::WipeSecret(key.data(), key.size());
    Crypto::WipeSecret(candidate.GetData(), candidate.GetCount());
    return matches;
}

void StdSecurityHandler::HashR6(const std::uint8_t* password, std::uint32_t length,
                                const std::uint8_t* start, std::uint8_t* out) {
    HashAlgorithm2B(password, length, start, nullptr, out);
}

void StdSecurityHandler::HashR6WithUserKey(const std::uint8_t* password, std::uint32_t length,
                                           const std::uint8_t* start, const std::uint8_t* u,
                                           std::uint8_t* out) {
    HashAlgorithm2B(password, length, start, u, out);
}

void StdSecurityHandler::ComputeUserEntryR6(const Bytes& user_password, const Key& file_key,
                                            std::uint8_t* u, std::uint8_t* ue) {
    ComputeEntryR6(user_password, file_key, nullptr, u, ue);
}

void StdSecurityHandler::ComputeOwnerEntryR6(const Bytes& owner_password, const Key& file_key,
                                             const std::uint8_t* u, std::uint8_t* o,
                                             std::uint8_t* oe) {
    ComputeEntryR6(owner_password, file_key, u, o, oe);
}

void StdSecurityHandler::ComputePermsEntry(std::int32_t permissions, bool encrypt_metadata,
                                           const Key& file_key, std::uint8_t* perms) {
    std::uint8_t block[16];
    PutLittleEndian32(block, static_cast<std::uint32_t>(permissions));
    std::memset(block + 4, 0xFF, 4);
    block[8] = encrypt_metadata ? 'T' : 'F';
    block[9] = 'a';
    block[10] = 'd';
    block[11] = 'b';
    GenerateSecureRandomBytes(block + 12, 4);
    Crypto::AES::EncryptContext context;
    Crypto::AES::ExpandEncryptKey(file_key.data(), context);
    Crypto::AES::EncryptBlocks(block, perms, context);
}

bool StdSecurityHandler::RecoverFileKeyR6(R6Mode mode, const Bytes& password,
                                          const EncryptValues& values, bool r6, Key& file_key,
                                          bool& same_password) {
    const std::uint32_t length = std::min(password.GetCount(), kMaxR6PasswordBytes);
    const std::uint8_t* bytes = password.GetData();
    same_password = false;

    SecretBlock<32> hash;
    SecretBlock<32> intermediate;
    bool owner_matched = false;
    if (mode != R6Mode::e_user_only) {
        PasswordHash(bytes, length, values.m_o + 32, values.m_u, r6, hash.m_bytes);
        owner_matched = Crypto::EqualInConstantTime(hash.m_bytes, values.m_o, 32);
        if (owner_matched) {
            PasswordHash(bytes, length, values.m_o + 40, values.m_u, r6, intermediate.m_bytes);
            WrapFileKey(intermediate.m_bytes, values.m_oe, file_key.data(), false);
        } else if (mode == R6Mode::e_owner_only) {
            return false;
        }
    }

    PasswordHash(bytes, length, values.m_u + 32, nullptr, r6, hash.m_bytes);
    if (!Crypto::EqualInConstantTime(hash.m_bytes, values.m_u, 32)) {
        return owner_matched;
    }
    if (owner_matched) {
        same_password = true;
    } else {
        PasswordHash(bytes, length, values.m_u + 40, nullptr, r6, intermediate.m_bytes);
        WrapFileKey(intermediate.m_bytes, values.m_ue, file_key.data(), false);
    }
    return true;
}

}  // namespace SDF
}  // namespace qel
