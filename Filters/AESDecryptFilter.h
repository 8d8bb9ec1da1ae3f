// The AES decryption filter of encrypted PDF streams (AESV2 and AESV3): AES-CBC with the
// initialisation vector in the first 16 bytes of the data and PKCS#7 padding at their end.
#pragma once

#include <cstdint>
#include <memory>

#include "Crypto/AES.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// Damaged data never raise: they are reported to the warning report. A round whose ciphertext
// is not a whole number of blocks is delivered undecrypted; a last byte that is no valid
// padding count drops the last buffer; an empty stream yields no bytes.
class AESDecryptFilter : public BufFilter {
public:
    // Takes ownership of source, expands the decryption key of 16 or 32 bytes (other lengths
    // raise "Invalid AES key length") and reads the initialisation vector: the first 16 bytes
    // of the source, or fewer when it is shorter.
    AESDecryptFilter(std::unique_ptr<Filter> source, const std::uint8_t* key,
                     std::uint32_t key_length);

    const char* GetName() const override { return "AESDecryptFilter"; }
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    // A copy over an iterator of the source that stands where the source stands, with this
    // filter's whole cipher state and count. Bytes already in this filter's window are not seen
    // by the copy.
    std::unique_ptr<Filter> CreateInputIterator() override;
    // Decrypts the next buffer. Until the source ends, the last 16 plaintext bytes of a full
    // buffer are held back, so that the padding can be removed from the final block.
    std::uint32_t Process() override;

private:
    // A copy with the cipher state of `other`; nothing is read from the source.
    AESDecryptFilter(std::unique_ptr<Filter> source, const AESDecryptFilter& other);

    // The plaintext bytes of the final buffer without the padding they end with.
    std::uint32_t RemovePadding(std::uint32_t length);

    Crypto::AES::DecryptContext m_context;
    // The initialisation vector, then the last ciphertext block.
    std::uint8_t m_chain[16] = {};
    std::uint8_t m_held_back[16] = {};
    bool m_finished = false;
    bool m_has_held_back = false;
};

}  // namespace Filters
}  // namespace qel
