// The AES encryption filter of PDF streams written under AESV2 or AESV3: a random 16-byte
// initialisation vector, then AES-CBC of the source's bytes with PKCS#7 padding (1 to 16 bytes,
// each holding their count). AESDecryptFilter reverses it exactly.
#pragma once

#include <cstdint>
#include <memory>

#include "Crypto/AES.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// n plain bytes encrypt to 16 + (n rounded down to a multiple of 16) + 16 bytes.
class AESEncryptFilter : public BufFilter {
public:
    // Takes ownership of source and expands the encryption key: AES-128 for a 16-byte key,
    // AES-256 for a 32-byte key; other lengths raise "Invalid AES key length".
    AESEncryptFilter(std::unique_ptr<Filter> source, const std::uint8_t* key,
                     std::uint32_t key_length);

    const char* GetName() const override { return "AESEncryptFilter"; }
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    // The first call delivers the initialisation vector (from the cryptographic random source)
    // before the first ciphertext; the call that exhausts the source adds the padding.
    std::uint32_t Process() override;

private:
    Crypto::AES::EncryptContext m_context;
    // Zero, then the initialisation vector, then the last ciphertext block.
    std::uint8_t m_chain[16] = {};
    bool m_iv_written = false;
    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel
