/*
 * Expands AES keys into schedules and runs single blocks or CBC chains with them. A key expansion
 * has to fill the context first: the marker it stores gives later calls their round count, and
 * with data to process they return 1 if the marker is unknown. Decryption schedules start as
 * encryption schedules and are then inverted. The rounds themselves belong to a Cipher, a pair of
 * CBC functions picked once per process and used for single blocks and chains alike.
 */
#include "Crypto/AES.h"

#include <string.h>

#include <utility>

#include "Crypto/Private/AESCipher.h"
#include "Crypto/Private/AESTables.h"

namespace qel {
namespace Crypto {
namespace AES {

namespace Detail {

const Cipher& ActiveCipher() {
    // The static local is initialized on the first call, under the language's guard against
    // concurrent initialization, and later calls reuse that choice.
    static const Cipher& active =
        InstructionCipher() != nullptr ? *InstructionCipher() : PortableCipher();
    return active;
}

}  // namespace Detail

namespace {

using Detail::Column;
using Detail::kTables;

constexpr std::uint32_t kMarker128 = 160;
constexpr std::uint32_t kMarker192 = 192;
constexpr std::uint32_t kMarker256 = 224;

// Row 0 is the top byte: row 1 shifts by 16, row 3 by 0.
inline std::uint32_t Byte(std::uint32_t w, int row) {
    return (w >> (24 - 8 * row)) & 0xff;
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
            // The marker is 16 times the rounds, so 160 gives 10, 192 gives 12 and 224 gives 14.
            return static_cast<int>(schedule.m_round_marker / 16);
        default:
            return 0;
    }
}

// FIPS 197 KeyExpansion of a key of key_words 32-bit words (4 or 8).
void ExpandKey(const std::uint8_t* key, int key_words, KeySchedule& schedule) {
    const int rounds = key_words + 6;
    // One four-word key per round plus the initial one: 44 words for a 4-word key, 60 for an
    // 8-word key, which fills m_round_keys exactly.
    const int total = 4 * (rounds + 1);
    std::uint32_t* w = schedule.m_round_keys;
    for (int i = 0; i < key_words; ++i) {
        w[i] = Column(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    }
    std::uint8_t round_constant = 1;
    for (int i = key_words; i < total; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % key_words == 0) {
            // Rotates the word left by one byte, substitutes its bytes and adds the round constant
            // to row 0. This happens once per key_words words.
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (std::uint32_t{round_constant} << 24);
            round_constant = Detail::Xtime(round_constant);
        } else if (key_words > 6 && i % key_words == 4) {
            temp = SubWord(temp);
        }
        w[i] = w[i - key_words] ^ temp;
    }
    // Stored last; InvertSchedule and the cipher calls read the round count back from it.
    schedule.m_round_marker = static_cast<std::uint32_t>(16 * rounds);
}

// Turns an encryption schedule into that of the equivalent inverse cipher: the round keys in
// reverse order, InvMixColumns applied to all but the first and the last.
void InvertSchedule(KeySchedule& schedule) {
    const int rounds = RoundsOf(schedule);
    std::uint32_t* w = schedule.m_round_keys;
    // Swaps whole round keys from both ends and keeps the word order within each. With 10 rounds
    // the indices meet at word 20, and that middle key stays in place.
    for (int front = 0, back = 4 * rounds; front < back; front += 4, back -= 4) {
        for (int c = 0; c < 4; ++c) {
            std::swap(w[front + c], w[back + c]);
        }
    }
    // The decryption rounds add the key after InvMixColumns, so the middle keys must have passed
    // through it too. Running this twice on one schedule would spoil it.
    for (int i = 4; i < 4 * rounds; ++i) {
        // decrypt[r][sbox[b]] is the InvMixColumns column of b itself, standing in row r.
        const std::uint32_t k = w[i];
        w[i] = kTables.decrypt[0][kTables.sbox[Byte(k, 0)]] ^
               kTables.decrypt[1][kTables.sbox[Byte(k, 1)]] ^
               kTables.decrypt[2][kTables.sbox[Byte(k, 2)]] ^
               kTables.decrypt[3][kTables.sbox[Byte(k, 3)]];
    }
}

bool IsWholeBlocks(std::int32_t length) {
    // The sign test is needed because -16 % 16 is also 0, and the later cast to size_t would make
    // a huge block count.
    return length >= 0 && length % 16 == 0;
}

}  // namespace

KeySchedule::~KeySchedule() {
    // An ordinary memset just before the object's lifetime ends could be optimized away;
    // explicit_bzero is not.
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
    // The inversion works on a finished encryption schedule and its marker, so the expansion must
    // come first.
    InvertSchedule(context);
    return 0;
}

int ExpandDecryptKey(const std::uint8_t* key, DecryptContext& context) {
    ExpandKey(key, 8, context);
    InvertSchedule(context);
    return 0;
}

// A single block is CBC from an all-zero chaining block.
int EncryptBlocks(const std::uint8_t* in, std::uint8_t* out, const EncryptContext& context) {
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    // The cipher writes the last ciphertext block back here, so this must be a writable local; it
    // is discarded on return.
    std::uint8_t chain[16] = {};
    Detail::ActiveCipher().m_encrypt_cbc(in, out, 1, chain, context.m_round_keys, rounds);
    return 0;
}

int DecryptBlocks(const std::uint8_t* in, std::uint8_t* out, const DecryptContext& context) {
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    std::uint8_t chain[16] = {};
    Detail::ActiveCipher().m_decrypt_cbc(in, out, 1, chain, context.m_round_keys, rounds);
    return 0;
}

int EncryptCBC(const std::uint8_t* in, std::uint8_t* out, std::int32_t length, std::uint8_t* iv,
               const EncryptContext& context) {
    if (!IsWholeBlocks(length)) {
        return 1;
    }
    // Zero length succeeds before the schedule is looked at, even with an unexpanded context, and
    // leaves iv as it was.
    if (length == 0) {
        return 0;
    }
    const int rounds = RoundsOf(context);
    if (rounds == 0) {
        return 1;
    }
    // The cipher counts blocks, not bytes: a length of 48 is passed as 3.
    Detail::ActiveCipher().m_encrypt_cbc(in, out, static_cast<std::size_t>(length) / 16, iv,
                                         context.m_round_keys, rounds);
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
    Detail::ActiveCipher().m_decrypt_cbc(in, out, static_cast<std::size_t>(length) / 16, iv,
                                         context.m_round_keys, rounds);
    return 0;
}

}  // namespace AES
}  // namespace Crypto
}  // namespace qel
