#include "Crypto/AES.h"

#include <string.h>

#include <utility>

namespace qel {
namespace Crypto {
namespace AES {

namespace {

// Multiplication by x in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
constexpr std::uint8_t Xtime(std::uint8_t a) {
    return static_cast<std::uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1b : 0));
}

constexpr std::uint8_t Multiply(std::uint8_t a, std::uint8_t b) {
    std::uint8_t product = 0;
    for (; b != 0; b >>= 1) {
        if ((b & 1) != 0) {
            product ^= a;
        }
        a = Xtime(a);
    }
    return product;
}

constexpr std::uint8_t RotateByteLeft(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

constexpr std::uint32_t Column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) | b3;
}

// The S-box, its inverse, and the round tables: kEncrypt[x] is the MixColumns column of S[x] in
// row 0, kDecrypt[x] the InvMixColumns column of InvS[x] in row 0. A state byte in row r uses the
// table word rotated right by 8 r bits. Words hold a column with row 0 in the top byte.
struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t inverse_sbox[256];
    std::uint32_t encrypt[256];
    std::uint32_t decrypt[256];
};

constexpr Tables MakeTables() {
    Tables tables{};
    // Powers and logarithms of the generator 3 give the multiplicative inverses.
    std::uint8_t power[255] = {};
    std::uint8_t logarithm[256] = {};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        logarithm[p] = static_cast<std::uint8_t>(i);
        p = Multiply(p, 3);
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        const std::uint8_t s = inverse ^ RotateByteLeft(inverse, 1) ^ RotateByteLeft(inverse, 2) ^
                               RotateByteLeft(inverse, 3) ^ RotateByteLeft(inverse, 4) ^ 0x63;
        tables.sbox[x] = s;
        tables.inverse_sbox[s] = static_cast<std::uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = tables.sbox[x];
        tables.encrypt[x] = Column(Multiply(s, 2), s, s, Multiply(s, 3));
        const std::uint8_t i = tables.inverse_sbox[x];
        tables.decrypt[x] =
            Column(Multiply(i, 14), Multiply(i, 9), Multiply(i, 13), Multiply(i, 11));
    }
    return tables;
}

constexpr Tables kTables = MakeTables();

constexpr std::uint32_t kMarker128 = 160;
constexpr std::uint32_t kMarker192 = 192;
constexpr std::uint32_t kMarker256 = 224;

inline std::uint32_t RotateRight(std::uint32_t w, int n) {
    return (w >> n) | (w << (32 - n));
}

inline std::uint32_t Byte(std::uint32_t w, int row) {
    return (w >> (24 - 8 * row)) & 0xff;
}

inline std::uint32_t LoadWord(const std::uint8_t* p) {
    return Column(p[0], p[1], p[2], p[3]);
}

inline void StoreWord(std::uint32_t w, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(w >> 24);
    p[1] = static_cast<std::uint8_t>(w >> 16);
    p[2] = static_cast<std::uint8_t>(w >> 8);
    p[3] = static_cast<std::uint8_t>(w);
}

inline void LoadBlock(const std::uint8_t* p, std::uint32_t block[4]) {
    for (int c = 0; c < 4; ++c) {
        block[c] = LoadWord(p + 4 * c);
    }
}

inline void StoreBlock(const std::uint32_t block[4], std::uint8_t* p) {
    for (int c = 0; c < 4; ++c) {
        StoreWord(block[c], p + 4 * c);
    }
}

inline std::uint32_t SubWord(std::uint32_t w) {
    return Column(kTables.sbox[Byte(w, 0)], kTables.sbox[Byte(w, 1)], kTables.sbox[Byte(w, 2)],
                  kTables.sbox[Byte(w, 3)]);
}

// The number of rounds of a schedule, or 0 when its marker is not one of the three known ones.
int RoundsOf(const KeySchedule& schedule) {
    switch (schedule.m_round_marker) {
        case kMarker128:
        case kMarker192:
        case kMarker256:
            return static_cast<int>(schedule.m_round_marker / 16);
        default:
            return 0;
    }
}

// FIPS 197 KeyExpansion of a key of key_words 32-bit words (4 or 8).
void ExpandKey(const std::uint8_t* key, int key_words, KeySchedule& schedule) {
    const int rounds = key_words + 6;
    const int total = 4 * (rounds + 1);
    std::uint32_t* w = schedule.m_round_keys;
    for (int i = 0; i < key_words; ++i) {
        w[i] = LoadWord(key + 4 * i);
    }
    std::uint8_t round_constant = 1;
    for (int i = key_words; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % key_words == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{round_constant} << 24);
            round_constant = Xtime(round_constant);
        } else if (key_words > 6 && i % key_words == 4) {
            temp = SubWord(temp);
        }
        w[i] = w[i - key_words] ^ temp;
    }
    schedule.m_round_marker = static_cast<std::uint32_t>(16 * rounds);
}

// Turns an encryption schedule into that of the equivalent inverse cipher: the round keys in
// reverse order, InvMixColumns applied to all but the first and the last.
void InvertSchedule(KeySchedule& schedule) {
    const int rounds = RoundsOf(schedule);
    std::uint32_t* w = schedule.m_round_keys;
    for (int front = 0, back = 4 * rounds; front < back; front += 4, back -= 4) {
        for (int c = 0; c < 4; ++c) {
            std::swap(w[front + c], w[back + c]);
        }
    }
    for (int i = 4; i < 4 * rounds; ++i) {
        // decrypt[sbox[b]] is the InvMixColumns column of b itself.
        const std::uint32_t k = w[i];
        w[i] = kTables.decrypt[kTables.sbox[Byte(k, 0)]] ^
               RotateRight(kTables.decrypt[kTables.sbox[Byte(k, 1)]], 8) ^
               RotateRight(kTables.decrypt[kTables.sbox[Byte(k, 2)]], 16) ^
               RotateRight(kTables.decrypt[kTables.sbox[Byte(k, 3)]], 24);
    }
}

// The cipher on a block of four column words, in place.
void EncryptWords(std::uint32_t s[4], const std::uint32_t* rk, int rounds) {
    std::uint32_t t[4];
    for (int c = 0; c < 4; ++c) {
        s[c] ^= rk[c];
    }
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        for (int c = 0; c < 4; ++c) {
            t[c] = kTables.encrypt[Byte(s[c], 0)] ^
                   RotateRight(kTables.encrypt[Byte(s[(c + 1) % 4], 1)], 8) ^
                   RotateRight(kTables.encrypt[Byte(s[(c + 2) % 4], 2)], 16) ^
                   RotateRight(kTables.encrypt[Byte(s[(c + 3) % 4], 3)], 24) ^ rk[c];
        }
        for (int c = 0; c < 4; ++c) {
            s[c] = t[c];
        }
    }
    rk += 4;
    for (int c = 0; c < 4; ++c) {
        t[c] =
            Column(kTables.sbox[Byte(s[c], 0)], kTables.sbox[Byte(s[(c + 1) % 4], 1)],
                   kTables.sbox[Byte(s[(c + 2) % 4], 2)], kTables.sbox[Byte(s[(c + 3) % 4], 3)]) ^
            rk[c];
    }
    for (int c = 0; c < 4; ++c) {
        s[c] = t[c];
    }
}

// The equivalent inverse cipher on a block of four column words, in place.
void DecryptWords(std::uint32_t s[4], const std::uint32_t* rk, int rounds) {
    std::uint32_t t[4];
    for (int c = 0; c < 4; ++c) {
        s[c] ^= rk[c];
    }
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        for (int c = 0; c < 4; ++c) {
            t[c] = kTables.decrypt[Byte(s[c], 0)] ^
                   RotateRight(kTables.decrypt[Byte(s[(c + 3) % 4], 1)], 8) ^
                   RotateRight(kTables.decrypt[Byte(s[(c + 2) % 4], 2)], 16) ^
                   RotateRight(kTables.decrypt[Byte(s[(c + 1) % 4], 3)], 24) ^ rk[c];
        }
        for (int c = 0; c < 4; ++c) {
            s[c] = t[c];
        }
    }
    rk += 4;
    for (int c = 0; c < 4; ++c) {
        t[c] = Column(kTables.inverse_sbox[Byte(s[c], 0)],
                      kTables.inverse_sbox[Byte(s[(c + 3) % 4], 1)],
                      kTables.inverse_sbox[Byte(s[(c + 2) % 4], 2)],
                      kTables.inverse_sbox[Byte(s[(c + 1) % 4], 3)]) ^
               rk[c];
    }
    for (int c = 0; c < 4; ++c) {
        s[c] = t[c];
    }
}

bool IsWholeBlocks(std::int32_t length) {
    return length >= 0 && length % 16 == 0;
}

}  // namespace

KeySchedule::~KeySchedule() {
    explicit_bzero(this, sizeof(*this));
}

int ExpandEncryptKey128(const std::uint8_t* key, EncryptContext& context) {
    ExpandKey(key, 4, context);
    return 0;
}

int ExpandEncryptKey(const std::uint8_t* key, EncryptContext& context) {
    ExpandKey(key, 8, context);
    return 0;
}

int ExpandDecryptKey128(const std::uint8_t* key, DecryptContext& context) {
    ExpandKey(key, 4, context);
    InvertSchedule(context);
    return 0;
}

int ExpandDecryptKey(const std::uint8_t* key, DecryptContext& context) {
    ExpandKey(key, 8, context);
    InvertSchedule(context);
    return 0;
}

int EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, const EncryptContext& context) {
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    std::uint32_t s[4];
    LoadBlock(in, s);
    EncryptWords(s, context.m_round_keys, rounds);
    StoreBlock(s, out);
    return 0;
}

int DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, const DecryptContext& context) {
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    std::uint32_t s[4];
    LoadBlock(in, s);
    DecryptWords(s, context.m_round_keys, rounds);
    StoreBlock(s, out);
    return 0;
}

int EncryptCBC(const std::uint8_t* in, std::uint8_t* out, std::int32_t length, std::uint8_t* iv,
               const EncryptContext& context) {
    if (!IsWholeBlocks(length)) {
        return 1;
    }
    if (length == 0) {
        return 0;
    }
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    // The chain runs on words; the IV buffer is written once at the end.
    std::uint32_t chain[4];
    LoadBlock(iv, chain);
    for (std::int32_t offset = 0; offset < length; offset += 16) {
        std::uint32_t block[4];
        LoadBlock(in + offset, block);
        for (int c = 0; c < 4; ++c) {
            chain[c] ^= block[c];
        }
        EncryptWords(chain, context.m_round_keys, rounds);
        StoreBlock(chain, out + offset);
    }
    StoreBlock(chain, iv);
    return 0;
}

int DecryptCBC(const std::uint8_t* in, std::uint8_t* out, std::int32_t length, std::uint8_t* iv,
               const DecryptContext& context) {
    if (!IsWholeBlocks(length)) {
        return 1;
    }
    if (length == 0) {
        return 0;
    }
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    std::uint32_t chain[4];
    LoadBlock(iv, chain);
    for (std::int32_t offset = 0; offset < length; offset += 16) {
        // The ciphertext is read before the output is written, so in may equal out.
        std::uint32_t cipher[4];
        LoadBlock(in + offset, cipher);
        std::uint32_t plain[4] = {cipher[0], cipher[1], cipher[2], cipher[3]};
        DecryptWords(plain, context.m_round_keys, rounds);
        for (int c = 0; c < 4; ++c) {
            plain[c] ^= chain[c];
            chain[c] = cipher[c];
        }
        StoreBlock(plain, out + offset);
    }
    StoreBlock(chain, iv);
    return 0;
}

}  // namespace AES
}  // namespace Crypto
}  // namespace qel
