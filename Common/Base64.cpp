/*
 * Turns bytes into Base64 text and back. Encoding takes three bytes at a time through the alphabet
 * string and pads the last group. Decoding looks characters up in a table inverted from the same
 * string, gathers four values and rebuilds up to three bytes from them.
 */
#include "Common/Base64.h"

#include <array>
#include <new>

namespace qel {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr int kNotInAlphabet = -1;

// The value of each byte as a Base64 character, or kNotInAlphabet.
std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    table.fill(kNotInAlphabet);
    for (int value = 0; value < 64; ++value) {
        table[static_cast<unsigned char>(kAlphabet[value])] = value;
    }
    return table;
}

// Appends the bytes of one group of four character values; only the first `count` are written.
void AppendDecodedGroup(const int* c, std::size_t count, std::string& out) {
    // The values 19, 22, 5, 46 of "TWFu" give 77, 97, 110, the bytes of "Man".
    const char bytes[3] = {static_cast<char>((c[0] << 2) | ((c[1] & 0x30) >> 4)),
                           static_cast<char>(((c[1] & 15) << 4) | ((c[2] & 0x3c) >> 2)),
                           static_cast<char>(((c[2] & 3) << 6) | c[3])};
    out.append(bytes, count);
}

}  // namespace

std::string Base64Encode(const void* bytes, std::size_t length) {
    // Rounds up without adding to length first, which could wrap: 4 bytes make 2 groups, 8
    // characters.
    const std::size_t groups = length / 3 + (length % 3 != 0 ? 1 : 0);
    std::string out;
    if (groups > out.max_size() / 4) {
        throw std::bad_alloc();
    }
    out.reserve(groups * 4);
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    for (std::size_t start = 0; start < length; start += 3) {
        const std::size_t count = length - start < 3 ? length - start : 3;
        const unsigned b0 = in[start];
        const unsigned b1 = count > 1 ? in[start + 1] : 0;
        const unsigned b2 = count > 2 ? in[start + 2] : 0;
        const char group[4] = {kAlphabet[b0 >> 2], kAlphabet[((b0 & 3) << 4) | (b1 >> 4)],
                               kAlphabet[((b1 & 15) << 2) | (b2 >> 6)], kAlphabet[b2 & 63]};
        // A group of count bytes fills count + 1 characters: the single byte "M" gives "TQ" and
        // two pads.
        out.append(group, count + 1);
        out.append(3 - count, kPad);
    }
    return out;
}

std::string Base64Decode(const std::string& text) {
    static const std::array<int, 256> kDecodeTable = MakeDecodeTable();
    std::string out;
    // Three bytes for each full group and at most two from an incomplete one.
    out.reserve(text.size() / 4 * 3 + 2);
    int group[4] = {0, 0, 0, 0};
    std::size_t collected = 0;
    for (const char character : text) {
        const int value = kDecodeTable[static_cast<unsigned char>(character)];
        // The pad character is not in the table either, so it ends the text here too.
        if (value == kNotInAlphabet) {
            break;
        }
        group[collected++] = value;
        if (collected == 4) {
            AppendDecodedGroup(group, 3, out);
            collected = 0;
        }
    }
    if (collected > 0) {
        // Clears values left over from the previous group. A single leftover character holds no
        // whole byte and adds none.
        for (std::size_t i = collected; i < 4; ++i) {
            group[i] = 0;
        }
        AppendDecodedGroup(group, collected - 1, out);
    }
    return out;
}

}  // namespace qel
