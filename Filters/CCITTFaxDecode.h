// The CCITTFaxDecode filter: bilevel images coded with the fax schemes of ITU-T T.4 (Group 3,
// one- and two-dimensional) and T.6 (Group 4), decoded one image row per window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/CursorDecoder.h"

namespace qel {
namespace Filters {

// Each window is one row of (Columns + 7) / 8 bytes, 1 bit per pixel, most significant bit
// first: 0 is black and 1 white, or the other way round with BlackIs1.
//
// The data end at the end-of-block codes, after Rows rows (when Rows > 0), at the end of the
// source, or after more damaged rows than DamagedRowsBeforeError allows; with Rows > 0 the last
// row delivered (or a white row) is then repeated until there are Rows rows. An invalid code, or
// a row whose runs do not add up to Columns, is a damaged row: the warning
// "CCITTFaxDecode::Unexpected" is reported once for it and the row is completed with white. A
// two-dimensional code that would give a negative run raises "Bad stream".
class CCITTFaxDecode : public CursorDecoder {
public:
    // The widest row the decoder accepts, in pixels; wider ones are refused before anything is
    // allocated.
    static constexpr std::int32_t kMaxColumns = 1 << 20;

    // Takes ownership of source. k < 0: pure two-dimensional (T.6); 0: one-dimensional; > 0:
    // mixed, a tag bit before each row. A Columns below 0 raises "CCITTFaxDecode Columns is
    // negative", one above kMaxColumns "CCITTFaxDecode Columns is too large". Rows of 0 (or
    // below) means unknown, and then the end-of-block codes are always looked for.
    // DamagedRowsBeforeError counts only with EndOfLine and k >= 0.
    CCITTFaxDecode(std::unique_ptr<Filter> source, std::int32_t k, bool end_of_line,
                   bool encoded_byte_align, std::int32_t columns, std::int32_t rows,
                   bool end_of_block, bool black_is_1, std::int32_t damaged_rows_before_error);

    const char* GetName() const override { return "CCITTFaxDecode"; }
    std::uint32_t Process() override;

private:
    // Decodes the next row into the buffer; false when the data have ended.
    bool DecodeRow();
    // Reads the runs of a one-dimensional row into the coding line.
    void DecodeOneDimensionalRow();
    // Reads the codes of a two-dimensional row against the reference line into the coding line.
    void DecodeTwoDimensionalRow();
    // The length of the next run of the colour (0 white, 1 black): make-up codes and one
    // terminating code; false (nothing more consumed) at any other code.
    bool ReadRun(int colour, std::int64_t& run);
    // Adds a change at `position` (cut to Columns + 1) to the coding line; false when the line
    // is full, which makes the row damaged.
    bool AppendChange(std::int64_t position);
    // Counts the row as damaged (once per row) and reports it.
    void MarkRowDamaged();
    // Cuts or completes the coding line to end at Columns, then adds the sentinels that let it
    // serve as the next reference line.
    void CloseRow();
    void PaintRow();

    // Bit input: the next bits of the source stand at the top of m_bits; m_bit_count of them are
    // real (it goes negative when codes were read from the zero bits past the end).
    void FillBits();
    std::uint32_t PeekBits(int n) {
        FillBits();
        return m_bits >> (32 - n);
    }
    void SkipBits(int n) {
        m_bits <<= n;
        m_bit_count -= n;
    }
    bool NoBitsLeft() {
        FillBits();
        return m_source_ended && m_bit_count <= 0;
    }
    // Skips 0 bits up to and including the next 1 bit; false when the data end first.
    bool SkipEndOfLine();

    std::int32_t m_k;
    bool m_end_of_line;
    bool m_encoded_byte_align;
    std::int32_t m_columns;
    std::int32_t m_rows;
    bool m_end_of_block;
    bool m_black_is_1;
    std::int32_t m_damaged_rows_before_error;
    std::int32_t m_damaged_rows = 0;
    bool m_finished = false;

    std::uint32_t m_bits = 0;
    std::int32_t m_bit_count = 0;
    bool m_source_ended = false;

    // Two lines of change positions (the ends of the runs, which alternate white and black and
    // start with white): they take turns as the coding line and the reference line.
    std::vector<std::uint32_t> m_line_storage;
    std::uint32_t m_line_capacity;
    std::uint32_t* m_coding = nullptr;
    std::uint32_t* m_reference = nullptr;
    std::uint32_t m_coding_count = 0;

    bool m_two_dimensional;
    bool m_row_damaged = false;
    std::int32_t m_rows_produced = 0;
};

}  // namespace Filters
}  // namespace qel
