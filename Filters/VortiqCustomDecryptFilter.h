// The scrambling filter of the custom security handler: the source's bytes XORed with a 32-bit
// key word, taken as little-endian words from the start of the stream. Applying it twice with
// the same value restores the bytes. It only reads data that such a handler wrote; it is no
// encryption for new output.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

class VortiqCustomDecryptFilter : public BufFilter {
public:
    // The constant mixed into every key word unless the setting below changes it.
    static constexpr std::uint32_t kDefaultKeyConstant = 0x9E3779B9u;

    // Takes ownership of source. The key word is `value` XOR the key constant in effect now.
    // The buffer size is rounded down to a multiple of 4 (at least 4), so that every buffer
    // starts at a word boundary of the stream.
    VortiqCustomDecryptFilter(std::unique_ptr<Filter> source, std::uint32_t value,
                              std::uint32_t buffer_size);

    // The process-wide key constant: what filters made from now on mix into their key word. It
    // must match whatever produced the data.
    static void SetKeyConstant(std::uint32_t constant);
    static std::uint32_t GetKeyConstant();

    const char* GetName() const override { return "VortiqCustomDecryptFilter"; }
    void Flush() override {}
    std::uint32_t Process() override;

private:
    bool m_finished = false;
    std::uint32_t m_key_word;
};

}  // namespace Filters
}  // namespace qel
