#include "SDF/CharClass.h"

namespace qel {
namespace SDF {

namespace {

constexpr bool IsWhitespaceByte(unsigned byte) {
    return byte == 0x00 || byte == 0x09 || byte == 0x0A || byte == 0x0C || byte == 0x0D ||
           byte == 0x20;
}

constexpr bool IsDelimiterByte(unsigned byte) {
    return byte == '(' || byte == ')' || byte == '/' || byte == '<' || byte == '>' || byte == '[' ||
           byte == ']' || byte == '{' || byte == '}';
}

constexpr std::uint8_t ClassOf(unsigned byte) {
    if (IsWhitespaceByte(byte)) {
        return e_char_whitespace | e_char_token_end;
    }
    if (IsDelimiterByte(byte)) {
        return e_char_token_end | e_char_single_token;
    }
    if (byte == '%') {
        return e_char_token_end;
    }
    if (byte >= 0x21 && byte <= 0x7E && byte != '#') {
        return e_char_regular;
    }
    return 0;
}

constexpr std::array<std::uint8_t, 256> MakeTable() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        table[byte] = ClassOf(byte);
    }
    return table;
}

constexpr std::array<std::uint8_t, 256> MakeFlags(std::uint8_t flag, int extra_byte) {
    std::array<std::uint8_t, 256> flags{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        flags[byte] = (ClassOf(byte) & flag) != 0 || static_cast<int>(byte) == extra_byte;
    }
    return flags;
}

}  // namespace

const std::array<std::uint8_t, 256> kPDFCharClass = MakeTable();
const std::array<std::uint8_t, 256> kWhitespaceBytes = MakeFlags(e_char_whitespace, -1);
const std::array<std::uint8_t, 256> kTokenEndBytes = MakeFlags(e_char_token_end, -1);
const std::array<std::uint8_t, 256> kNameRunEndBytes = MakeFlags(e_char_token_end, '#');

}  // namespace SDF
}  // namespace qel
