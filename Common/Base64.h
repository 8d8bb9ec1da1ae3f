// Base64 (RFC 4648, section 4) between bytes and text, on plain byte strings.
#pragma once

#include <cstddef>
#include <string>

namespace qel {

// The Base64 text of length bytes, padded with "=" to a multiple of four characters.
std::string Base64Encode(const void* bytes, std::size_t length);

// The bytes of Base64 text, decoded up to the end, the first "=" or the first character outside
// the alphabet (white space included); a final incomplete group gives the bytes it holds. Never
// fails on any input.
std::string Base64Decode(const std::string& text);

}  // namespace qel
