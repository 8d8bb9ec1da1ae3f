// The LZWDecode filter: the LZW scheme of PDF, codes of 9 to 12 bits with the clear code 256,
// the end code 257 and the first free code 258.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/CursorDecoder.h"

namespace qel {
namespace Filters {

// Never raises. The data end at the end code or at the end of the source (a partial code is
// dropped). A code beyond the next free code ends the data with the warning "Unexpected code
// encountered in LZW stream"; a code that arrives when the table is full and no clear code came
// resets the table after the warning "Unexpected clear-table code encountered in LZW stream".
// All state lives in fixed arrays inside the filter: one code yields at most kMaxString bytes.
class LZWDecode : public CursorDecoder {
public:
    // Takes ownership of source. early_change 1 (the PDF default) widens the codes one code
    // before the table needs it; 0 when it does.
    LZWDecode(std::unique_ptr<Filter> source, std::int32_t early_change, std::uint32_t buffer_size);

    const char* GetName() const override { return "LZWDecode"; }
    std::uint32_t Process() override;

private:
    static constexpr std::uint32_t kTableSize = 4097;
    static constexpr std::uint32_t kMaxString = 4097;

    struct Entry {
        std::uint32_t length;
        std::uint32_t prefix;
        std::uint8_t last_byte;
    };

    // Makes the string of the next code current; false when the data have ended.
    bool DecodeNextCode();
    // The next code of the current width; -1 at the end of the source.
    std::int32_t ReadCode();
    void ResetTable();
    // Writes the string of the known code `code` (258 or above) into m_string.
    void RebuildString(std::uint32_t code);

    std::uint32_t m_bit_buffer = 0;
    std::uint32_t m_bit_count = 0;
    Entry m_table[kTableSize] = {};
    std::uint32_t m_next_code = 258;
    std::uint32_t m_code_width = 9;
    std::uint32_t m_previous_code = 0;
    std::uint32_t m_first_byte = 0;
    std::uint8_t m_string[kMaxString] = {};
    std::uint32_t m_string_length = 0;
    std::uint32_t m_string_position = 0;
    bool m_after_clear = true;
    bool m_finished = false;
    std::int32_t m_early_change;
};

}  // namespace Filters
}  // namespace qel
