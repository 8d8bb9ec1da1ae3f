// The ASCII digits, tested and valued without the C library's locale: the syntax of PDF files
// and of the texts the library reads knows no other digits.
#pragma once

namespace qel {

// Whether the byte is "0" to "9". A char of either signedness and a byte value may be passed.
constexpr bool IsDigit(int byte) {
    return byte >= '0' && byte <= '9';
}

// The value of a hexadecimal digit of either case; -1 for any other byte and for -1 (the end
// of an input).
constexpr int HexDigitValue(int byte) {
    if (IsDigit(byte)) {
        return byte - '0';
    }
    if (byte >= 'A' && byte <= 'F') {
        return byte - 'A' + 10;
    }
    if (byte >= 'a' && byte <= 'f') {
        return byte - 'a' + 10;
    }
    return -1;
}

}  // namespace qel
