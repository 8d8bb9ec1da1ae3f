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

}  // namespace

const std::array<std::uint8_t, 256> kPDFCharClass = MakeTable();

}  // namespace SDF
}  // namespace qel
