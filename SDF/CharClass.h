// The PDF character classes: one set of flag bits per byte value, shared by the tokenizer and by
// the name escaping of the object output.
#pragma once

#include <array>
#include <cstdint>

#include "Common/AsciiDigits.h"

namespace qel {
namespace SDF {

// The flag bits of a table entry.
enum CharClassFlag : std::uint8_t {
    // Skipped between tokens: NUL, TAB, LF, FF, CR and space.
    e_char_whitespace = 1,
    // Ends a regular token and a name: every whitespace byte, every delimiter and "%".
    e_char_token_end = 2,
    // A printable byte that is neither a delimiter nor "#" nor "%".
    e_char_regular = 4,
    // A token by itself: "(", ")", "/", "<", ">", "[", "]", "{", "}".
    e_char_single_token = 8,
};

// Whitespace bytes hold 3, delimiters 10, "%" 2, regular bytes 4; control bytes other than
// whitespace, "#" and 0x7F to 0xFF hold 0.
extern const std::array<std::uint8_t, 256> kPDFCharClass;

// Byte flags for the reader's SkipChars and AppendUntil, 1 where a run stops: whitespace bytes;
// the ends of a regular token; the ends of a name's plain bytes (its token ends and "#").
extern const std::array<std::uint8_t, 256> kWhitespaceBytes;
extern const std::array<std::uint8_t, 256> kTokenEndBytes;
extern const std::array<std::uint8_t, 256> kNameRunEndBytes;

inline bool HasCharClass(std::uint8_t byte, CharClassFlag flag) {
    return (kPDFCharClass[byte] & flag) != 0;
}

// A byte that begins a number token: a sign, "." or a digit.
inline bool StartsNumberToken(int byte) {
    return byte == '+' || byte == '-' || byte == '.' || IsDigit(byte);
}

}  // namespace SDF
}  // namespace qel
