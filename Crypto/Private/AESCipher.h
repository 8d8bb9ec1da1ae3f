// The two implementations of the AES rounds behind the CBC and block operations: the portable
// one on the round tables, and one on the processor's AES instructions, chosen once at run time
// when the processor has them. Both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Crypto {
namespace AES {
namespace Detail {

// CBC over `blocks` whole 16-byte blocks from in to out (which may be in), chaining through iv
// and leaving the last ciphertext block in it. round_keys is a key schedule of `rounds` rounds
// (10, 12 or 14): the cipher's for encryption, the equivalent inverse cipher's for decryption.
using CbcOperation = void (*)(const std::uint8_t* in, std::uint8_t* out, std::size_t blocks,
                              std::uint8_t* iv, const std::uint32_t* round_keys, int rounds);

struct Cipher {
    CbcOperation m_encrypt_cbc;
    CbcOperation m_decrypt_cbc;
};

// The implementation on the round tables; runs on every processor.
const Cipher& PortableCipher();
// The implementation on the processor's AES instructions, or none when this processor lacks
// them.
const Cipher* InstructionCipher();
// The implementation the operations use: the instructions' when the processor has them, else
// the portable one; chosen on the first call.
const Cipher& ActiveCipher();

}  // namespace Detail
}  // namespace AES
}  // namespace Crypto
}  // namespace qel
