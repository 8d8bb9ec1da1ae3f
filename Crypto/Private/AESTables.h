// The AES S-box, its inverse and the round tables, computed at compile time from the field
// arithmetic. Words hold a column with row 0 in the top byte, as the key schedules do.
#pragma once

#include <cstdint>

namespace qel {
namespace Crypto {
namespace AES {
namespace Detail {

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

constexpr std::uint32_t Column(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return (std::uint32_t{b0} << 24) | (std::uint32_t{b1} << 16) | (std::uint32_t{b2} << 8) | b3;
}

constexpr std::uint32_t RotateRight(std::uint32_t w, int n) {
    return n == 0 ? w : (w >> n) | (w << (32 - n));
}

// encrypt[r][x] is the MixColumns column of S[x] standing in row r, decrypt[r][x] the
// InvMixColumns column of InvS[x] in row r: one round of a column is four lookups, one per row.
struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t inverse_sbox[256];
    std::uint32_t encrypt[4][256];
    std::uint32_t decrypt[4][256];
};

constexpr std::uint8_t RotateByteLeft(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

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
        const std::uint32_t encrypt = Column(Multiply(s, 2), s, s, Multiply(s, 3));
        const std::uint8_t i = tables.inverse_sbox[x];
        const std::uint32_t decrypt =
            Column(Multiply(i, 14), Multiply(i, 9), Multiply(i, 13), Multiply(i, 11));
        for (int row = 0; row < 4; ++row) {
            tables.encrypt[row][x] = RotateRight(encrypt, 8 * row);
            tables.decrypt[row][x] = RotateRight(decrypt, 8 * row);
        }
    }
    return tables;
}

inline constexpr Tables kTables = MakeTables();

}  // namespace Detail
}  // namespace AES
}  // namespace Crypto
}  // namespace qel
