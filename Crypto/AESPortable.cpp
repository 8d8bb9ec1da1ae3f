// The AES rounds on the round tables: four lookups per column and round, the state in four
// column words.
#include "Crypto/Private/AESCipher.h"
#include "Crypto/Private/AESTables.h"

namespace qel {
namespace Crypto {
namespace AES {
namespace Detail {

namespace {

// Builds the word byte by byte, so neither the alignment of the pointer nor the byte order of the
// processor matters.
inline std::uint32_t LoadWord(const std::uint8_t* p) {
    return Column(p[0], p[1], p[2], p[3]);
}

// The inverse of LoadWord: 0x01020304 is stored as the bytes 01 02 03 04.
inline void StoreWord(std::uint32_t w, std::uint8_t* p) {
    p[0] = static_cast<std::uint8_t>(w >> 24);
    p[1] = static_cast<std::uint8_t>(w >> 16);
    p[2] = static_cast<std::uint8_t>(w >> 8);
    p[3] = static_cast<std::uint8_t>(w);
}

// The 16-byte state, one word per column, with row 0 in the top byte of the word.
struct Block {
    std::uint32_t w[4];
};

inline Block LoadBlock(const std::uint8_t* p) {
    return {{LoadWord(p), LoadWord(p + 4), LoadWord(p + 8), LoadWord(p + 12)}};
}

inline void StoreBlock(const Block& b, std::uint8_t* p) {
    for (int c = 0; c < 4; ++c) {
        StoreWord(b.w[c], p + 4 * c);
    }
}

inline Block Xor(const Block& a, const Block& b) {
    return {{a.w[0] ^ b.w[0], a.w[1] ^ b.w[1], a.w[2] ^ b.w[2], a.w[3] ^ b.w[3]}};
}

// B0 to B3 pick rows 0 to 3 of a column; their results stay within 0 to 255 and so index the
// 256-entry tables.
inline std::uint32_t B0(std::uint32_t w) {
    return w >> 24;
}
inline std::uint32_t B1(std::uint32_t w) {
    return (w >> 16) & 0xff;
}
inline std::uint32_t B2(std::uint32_t w) {
    return (w >> 8) & 0xff;
}
inline std::uint32_t B3(std::uint32_t w) {
    return w & 0xff;
}

// One column of a middle round of the cipher: row r of the column comes from column c + r.
inline std::uint32_t EncryptColumn(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2,
                                   std::uint32_t s3, std::uint32_t key) {
    const auto& t = kTables.encrypt;
    // Each table lookup does the byte substitution and the column mixing for one row, so four
    // lookups and the key make a full round for this column.
    return t[0][B0(s0)] ^ t[1][B1(s1)] ^ t[2][B2(s2)] ^ t[3][B3(s3)] ^ key;
}

// The last AES round has no column mixing, so it takes plain S-box bytes and puts them together
// instead of using the round tables.
inline std::uint32_t EncryptLastColumn(std::uint32_t s0, std::uint32_t s1, std::uint32_t s2,
                                       std::uint32_t s3, std::uint32_t key) {
    const auto& s = kTables.sbox;
    return Column(s[B0(s0)], s[B1(s1)], s[B2(s2)], s[B3(s3)]) ^ key;
}

// The same for the equivalent inverse cipher: row r of the column comes from column c - r.
inline std::uint32_t DecryptColumn(std::uint32_t s0, std::uint32_t s3, std::uint32_t s2,
                                   std::uint32_t s1, std::uint32_t key) {
    const auto& t = kTables.decrypt;
    return t[0][B0(s0)] ^ t[1][B1(s3)] ^ t[2][B2(s2)] ^ t[3][B3(s1)] ^ key;
}

// As in the last encryption round, there is no column mixing here; the bytes go through the
// inverse S-box.
inline std::uint32_t DecryptLastColumn(std::uint32_t s0, std::uint32_t s3, std::uint32_t s2,
                                       std::uint32_t s1, std::uint32_t key) {
    const auto& s = kTables.inverse_sbox;
    return Column(s[B0(s0)], s[B1(s3)], s[B2(s2)], s[B3(s1)]) ^ key;
}

// The block is taken by value and the result returned, so the caller's chaining block changes only
// when it assigns the result.
Block EncryptBlock(Block s, const std::uint32_t* rk, int rounds) {
    std::uint32_t s0 = s.w[0] ^ rk[0];
    std::uint32_t s1 = s.w[1] ^ rk[1];
    std::uint32_t s2 = s.w[2] ^ rk[2];
    std::uint32_t s3 = s.w[3] ^ rk[3];
    // Runs rounds - 1 middle rounds; for 10 rounds that is nine, with the tenth done after the
    // loop.
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        // Rotating the column arguments is what shifts the rows: column 1 takes its rows from s1,
        // s2, s3 and s0.
        const std::uint32_t t0 = EncryptColumn(s0, s1, s2, s3, rk[0]);
        const std::uint32_t t1 = EncryptColumn(s1, s2, s3, s0, rk[1]);
        const std::uint32_t t2 = EncryptColumn(s2, s3, s0, s1, rk[2]);
        const std::uint32_t t3 = EncryptColumn(s3, s0, s1, s2, rk[3]);
        // The old columns may be replaced only now, since each of the four new ones reads all of
        // them.
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    // Moves on to the final round key, which for 10 rounds is words 40 to 43.
    rk += 4;
    return {{EncryptLastColumn(s0, s1, s2, s3, rk[0]), EncryptLastColumn(s1, s2, s3, s0, rk[1]),
             EncryptLastColumn(s2, s3, s0, s1, rk[2]), EncryptLastColumn(s3, s0, s1, s2, rk[3])}};
}

// Walks the keys upwards just as encryption does, so it needs a schedule that InvertSchedule has
// already reversed and transformed; an encryption schedule would give wrong bytes.
Block DecryptBlock(Block s, const std::uint32_t* rk, int rounds) {
    std::uint32_t s0 = s.w[0] ^ rk[0];
    std::uint32_t s1 = s.w[1] ^ rk[1];
    std::uint32_t s2 = s.w[2] ^ rk[2];
    std::uint32_t s3 = s.w[3] ^ rk[3];
    for (int round = 1; round < rounds; ++round) {
        rk += 4;
        // The columns run backwards here, undoing the row shift: column 0 takes its rows from s0,
        // s3, s2 and s1.
        const std::uint32_t t0 = DecryptColumn(s0, s3, s2, s1, rk[0]);
        const std::uint32_t t1 = DecryptColumn(s1, s0, s3, s2, rk[1]);
        const std::uint32_t t2 = DecryptColumn(s2, s1, s0, s3, rk[2]);
        const std::uint32_t t3 = DecryptColumn(s3, s2, s1, s0, rk[3]);
        s0 = t0;
        s1 = t1;
        s2 = t2;
        s3 = t3;
    }
    rk += 4;
    return {{DecryptLastColumn(s0, s3, s2, s1, rk[0]), DecryptLastColumn(s1, s0, s3, s2, rk[1]),
             DecryptLastColumn(s2, s1, s0, s3, rk[2]), DecryptLastColumn(s3, s2, s1, s0, rk[3])}};
}

void EncryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, std::uint8_t* iv,
                const std::uint32_t* round_keys, int rounds) {
    Block chain = LoadBlock(iv);
    for (std::size_t k = 0; k < blocks; ++k, in += 16, out += 16) {
        // The input is mixed with the previous ciphertext before encryption, so blocks depend on
        // each other and must run in order. It is read in full before the store below, so in may
        // equal out.
        chain = EncryptBlock(Xor(chain, LoadBlock(in)), round_keys, rounds);
        StoreBlock(chain, out);
    }
    // Leaves the last ciphertext block in iv for the next call to continue from; with zero blocks
    // iv gets its own bytes back.
    StoreBlock(chain, iv);
}

void DecryptCbc(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks, std::uint8_t* iv,
                const std::uint32_t* round_keys, int rounds) {
    Block chain = LoadBlock(iv);
    for (std::size_t k = 0; k < blocks; ++k, in += 16, out += 16) {
        // The ciphertext is read before the output is written, so in may equal out.
        const Block cipher = LoadBlock(in);
        // Decryption comes first, then the XOR with the previous ciphertext block, or with iv for
        // the first block.
        StoreBlock(Xor(DecryptBlock(cipher, round_keys, rounds), chain), out);
        // The next block needs this ciphertext, not the plaintext, and when in equals out the
        // local copy is the one that remains.
        chain = cipher;
    }
    StoreBlock(chain, iv);
}

// The order of the initializers matters: ActiveCipher's users call the first as encryption and the
// second as decryption.
constexpr Cipher kPortable = {EncryptCbc, DecryptCbc};

}  // namespace

const Cipher& PortableCipher() {
    return kPortable;
}

}  // namespace Detail
}  // namespace AES
}  // namespace Crypto
}  // namespace qel
