#include "Filters/CCITTFaxDecode.h"

#include <array>
#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "Filters/Private/CCITTFaxCodes.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kFile = "Filters/CCITTFaxDecode";

enum State : std::uint8_t {
    e_invalid = 0,
    e_pass = 1,
    e_horizontal = 2,
    e_vertical_0 = 3,
    e_vertical_right = 4,
    e_vertical_left = 5,
    e_extension = 6,
    e_white_run = 7,
    e_black_run = 8,
    e_white_make_up = 9,
    e_black_make_up = 10,
    e_extended_make_up = 11,
    e_end_of_line = 12,
};

struct TableEntry {
    std::uint8_t state;
    std::uint8_t length;
    std::int32_t param;
};

// A table indexed by the next kBits input bits: every index that starts with a code's bits holds
// that code.
template <int kBits>
struct LookupTable {
    std::array<TableEntry, 1u << kBits> entries{};

    constexpr void Add(CCITTFax::Code code, std::uint8_t state, std::int32_t param) {
        const int free_bits = kBits - code.length;
        const std::uint32_t first = static_cast<std::uint32_t>(code.bits) << free_bits;
        for (std::uint32_t i = 0; i < (1u << free_bits); ++i) {
            entries[first + i] = TableEntry{state, code.length, param};
        }
    }
};

// Run codes of one colour, with the shared extended make-up codes. An index whose first 11 bits
// are 0 starts an EOL, which the row loop looks for by itself: it stays unconsumed (length 0).
template <int kBits>
constexpr LookupTable<kBits> MakeRunTable(const CCITTFax::Code (&terminating)[64],
                                          const CCITTFax::Code (&make_up)[27],
                                          std::uint8_t terminating_state,
                                          std::uint8_t make_up_state) {
    LookupTable<kBits> table;
    for (int run = 0; run < 64; ++run) {
        table.Add(terminating[run], terminating_state, run);
    }
    for (int i = 0; i < 27; ++i) {
        table.Add(make_up[i], make_up_state, 64 * (i + 1));
    }
    for (int i = 0; i < 13; ++i) {
        table.Add(CCITTFax::kExtendedMakeUp[i], e_extended_make_up, 1792 + 64 * i);
    }
    for (std::uint32_t i = 0; i < (1u << (kBits - 11)); ++i) {
        table.entries[i] = TableEntry{e_end_of_line, 0, 0};
    }
    return table;
}

constexpr LookupTable<7> MakeModeTable() {
    LookupTable<7> table;
    table.Add(CCITTFax::kPass, e_pass, 0);
    table.Add(CCITTFax::kHorizontal, e_horizontal, 0);
    table.Add(CCITTFax::kVertical[3], e_vertical_0, 0);
    for (int n = 1; n <= 3; ++n) {
        table.Add(CCITTFax::kVertical[3 + n], e_vertical_right, n);
        table.Add(CCITTFax::kVertical[3 - n], e_vertical_left, n);
    }
    table.Add(CCITTFax::kExtension, e_extension, 0);
    table.entries[0] = TableEntry{e_end_of_line, 0, 0};
    return table;
}

constexpr LookupTable<7> kModeTable = MakeModeTable();
constexpr LookupTable<12> kWhiteTable = MakeRunTable<12>(
    CCITTFax::kWhiteTerminating, CCITTFax::kWhiteMakeUp, e_white_run, e_white_make_up);
constexpr LookupTable<13> kBlackTable = MakeRunTable<13>(
    CCITTFax::kBlackTerminating, CCITTFax::kBlackMakeUp, e_black_run, e_black_make_up);

std::uint32_t RowSize(std::int32_t columns) {
    if (columns < 0) {
        throw Common::FormatException("Columns >= 0", 93, kFile, "CCITTFaxDecode",
                                      "CCITTFaxDecode Columns is negative");
    }
    if (columns > CCITTFaxDecode::kMaxColumns) {
        throw Common::FormatException("Columns <= kMaxColumns", 97, kFile, "CCITTFaxDecode",
                                      "CCITTFaxDecode Columns is too large");
    }
    return (static_cast<std::uint32_t>(columns) + 7) / 8;
}

// Sets the bits of pixels [start, end) of the row.
void SetPixels(std::uint8_t* row, std::uint32_t start, std::uint32_t end) {
    if (start >= end) {
        return;
    }
    std::uint32_t first_byte = start / 8;
    const std::uint32_t last_byte = (end - 1) / 8;
    const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (start % 8));
    const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - (end - 1) % 8));
    if (first_byte == last_byte) {
        row[first_byte] |= head & tail;
        return;
    }
    row[first_byte++] |= head;
    std::memset(row + first_byte, 0xFF, last_byte - first_byte);
    row[last_byte] |= tail;
}

}  // namespace

CCITTFaxDecode::CCITTFaxDecode(std::unique_ptr<Filter> source, std::int32_t k, bool end_of_line,
                               bool encoded_byte_align, std::int32_t columns, std::int32_t rows,
                               bool end_of_block, bool black_is_1,
                               std::int32_t damaged_rows_before_error)
    : CursorDecoder(std::move(source), RowSize(columns)),
      m_k(k),
      m_end_of_line(end_of_line),
      m_encoded_byte_align(encoded_byte_align),
      m_columns(columns),
      m_rows(rows > 0 ? rows : 0),
      m_end_of_block(end_of_block || rows <= 0),
      m_black_is_1(black_is_1),
      m_damaged_rows_before_error(
          damaged_rows_before_error > 0 && end_of_line && k >= 0 ? damaged_rows_before_error : 0),
      // A row has at most Columns + 1 changes (a first white run of length 0, then one change per
      // pixel); closing it adds up to two and the sentinels two more.
      m_line_capacity((static_cast<std::uint32_t>(columns) + 5 + 1) & ~1u),
      m_two_dimensional(k < 0) {
    m_line_storage.assign(2 * static_cast<std::size_t>(m_line_capacity), 0);
    m_coding = m_line_storage.data();
    m_reference = m_coding + m_line_capacity;
    // Before the first row: one white run over the whole row, and the sentinels.
    const std::uint32_t width = static_cast<std::uint32_t>(m_columns);
    m_reference[0] = m_reference[1] = m_reference[2] = width;
    // Rows repeated before any row was decoded come out white.
    if (m_buf_size > 0) {
        std::memset(mp_buf_begin, m_black_is_1 ? 0x00 : 0xFF, m_buf_size);
    }
}

std::uint32_t CCITTFaxDecode::Process() {
    if (m_buf_size == 0) {
        return 0;
    }
    if (!m_finished && (m_rows == 0 || m_rows_produced < m_rows)) {
        if (DecodeRow()) {
            return m_buf_size;
        }
        m_finished = true;
    }
    // The data have ended: the last row delivered stands for the missing ones.
    if (m_rows > 0 && m_rows_produced < m_rows) {
        ++m_rows_produced;
        return m_buf_size;
    }
    return 0;
}

void CCITTFaxDecode::FillBits() {
    while (m_bit_count <= 24 && m_bit_count >= 0 && !m_source_ended) {
        const int byte = m_reader.Get();
        if (byte < 0) {
            m_source_ended = true;
            return;
        }
        m_bits |= static_cast<std::uint32_t>(byte) << (24 - m_bit_count);
        m_bit_count += 8;
    }
}

bool CCITTFaxDecode::SkipEndOfLine() {
    for (;;) {
        if (NoBitsLeft()) {
            return false;
        }
        const bool one = PeekBits(1) != 0;
        SkipBits(1);
        if (one) {
            return true;
        }
    }
}

bool CCITTFaxDecode::DecodeRow() {
    bool after_end_of_line = false;
    if (PeekBits(11) == 0) {
        after_end_of_line = true;
        if (!SkipEndOfLine()) {
            return false;
        }
    }
    if (NoBitsLeft()) {
        return false;
    }
    if (m_k > 0) {
        m_two_dimensional = PeekBits(1) == 0;
        SkipBits(1);
    }
    if (m_end_of_block && after_end_of_line) {
        // An EOL followed by another ends the data (EOFB of T.6, RTC of T.4).
        int more = 0;
        while (more < 6 && PeekBits(11) == 0 && SkipEndOfLine()) {
            ++more;
            if (m_k > 0) {
                SkipBits(1);
            }
        }
        if (more > 0 || NoBitsLeft()) {
            return false;
        }
    }
    const bool odd = (m_rows_produced & 1) != 0;
    m_coding = m_line_storage.data() + (odd ? m_line_capacity : 0);
    m_reference = m_line_storage.data() + (odd ? 0 : m_line_capacity);
    if (m_rows_produced == 0 && m_k > 0 && m_two_dimensional) {
        return false;
    }
    m_coding_count = 0;
    m_row_damaged = false;
    if (m_two_dimensional) {
        DecodeTwoDimensionalRow();
    } else {
        DecodeOneDimensionalRow();
    }
    if (m_row_damaged && !m_finished && m_k >= 0) {
        // Rows of these modes begin with an EOL: the next row starts after the next one.
        while (!NoBitsLeft() && PeekBits(11) != 0) {
            SkipBits(1);
        }
    }
    CloseRow();
    ++m_rows_produced;
    PaintRow();
    if (m_encoded_byte_align && !m_end_of_line && m_bit_count > 0) {
        SkipBits(m_bit_count % 8);
    }
    return true;
}

bool CCITTFaxDecode::ReadRun(int colour, std::int64_t& run) {
    run = 0;
    for (;;) {
        const TableEntry& entry =
            colour == 0 ? kWhiteTable.entries[PeekBits(12)] : kBlackTable.entries[PeekBits(13)];
        switch (entry.state) {
            case e_white_run:
            case e_black_run:
                SkipBits(entry.length);
                run += entry.param;
                return true;
            case e_white_make_up:
            case e_black_make_up:
            case e_extended_make_up:
                SkipBits(entry.length);
                run += entry.param;
                break;
            default:
                return false;
        }
    }
}

bool CCITTFaxDecode::AppendChange(std::int64_t position) {
    // The row's changes up to and including the one at Columns; the rest of the room belongs
    // to CloseRow.
    if (m_coding_count > static_cast<std::uint32_t>(m_columns)) {
        MarkRowDamaged();
        return false;
    }
    const std::int64_t limit = static_cast<std::int64_t>(m_columns) + 1;
    m_coding[m_coding_count++] = static_cast<std::uint32_t>(position < limit ? position : limit);
    return true;
}

void CCITTFaxDecode::MarkRowDamaged() {
    if (m_row_damaged) {
        return;
    }
    m_row_damaged = true;
    Common::ReportWarning("false", 255, kFile, "Unexpected", "CCITTFaxDecode::Unexpected");
    if (m_damaged_rows >= m_damaged_rows_before_error) {
        m_finished = true;
    }
    ++m_damaged_rows;
}

void CCITTFaxDecode::DecodeOneDimensionalRow() {
    std::int64_t position = 0;
    int colour = 0;
    while (position < m_columns) {
        std::int64_t run;
        if (!ReadRun(colour, run)) {
            MarkRowDamaged();
            break;
        }
        position += run;
        if (!AppendChange(position)) {
            break;
        }
        colour ^= 1;
    }
}

void CCITTFaxDecode::DecodeTwoDimensionalRow() {
    const std::uint32_t columns = static_cast<std::uint32_t>(m_columns);
    std::int64_t a0 = 0;
    bool at_start = true;
    int colour = 0;
    std::uint32_t j = 0;
    bool row_ended = false;
    while (a0 < m_columns && !row_ended) {
        // b1: the first change on the reference line right of a0 (at the start, from the first
        // pixel on) to the colour opposite a0's; b2: the change after it. Changes at even
        // indexes turn black, those at odd indexes white; the sentinels keep both in the line.
        while (!at_start && m_reference[j] < columns && m_reference[j] <= a0) {
            ++j;
        }
        const std::uint32_t k = (j & 1u) == static_cast<std::uint32_t>(colour) ? j : j + 1;
        const std::int64_t b1 = m_reference[k];
        const std::int64_t b2 = m_reference[k + 1];
        const TableEntry& entry = kModeTable.entries[PeekBits(7)];
        switch (entry.state) {
            case e_pass:
                SkipBits(entry.length);
                a0 = b2;
                break;
            case e_horizontal: {
                SkipBits(entry.length);
                std::int64_t first;
                std::int64_t second;
                if (!ReadRun(colour, first) || !ReadRun(colour ^ 1, second)) {
                    MarkRowDamaged();
                    row_ended = true;
                    break;
                }
                if (!AppendChange(a0 + first) || !AppendChange(a0 + first + second)) {
                    row_ended = true;
                    break;
                }
                a0 += first + second;
                break;
            }
            case e_vertical_0:
            case e_vertical_right:
            case e_vertical_left: {
                SkipBits(entry.length);
                std::int64_t offset = entry.param;
                if (entry.state == e_vertical_0) {
                    if (b1 - a0 < 0) {
                        throw Common::FormatException("int(b1 - a0)>=0", 333, kFile, "Process",
                                                      "Bad stream");
                    }
                } else if (entry.state == e_vertical_right) {
                    if (b1 - a0 + offset < 0) {
                        throw Common::FormatException("int(b1 - a0 + tab_entry->Param)>=0", 338,
                                                      kFile, "Process", "Bad stream");
                    }
                } else {
                    offset = -offset;
                    if (b1 - a0 + offset < 0) {
                        throw Common::FormatException("int(b1 - a0 - tab_entry->Param)>=0", 344,
                                                      kFile, "Process", "Bad stream");
                    }
                }
                if (!AppendChange(b1 + offset)) {
                    row_ended = true;
                    break;
                }
                a0 = b1 + offset;
                colour ^= 1;
                break;
            }
            case e_end_of_line:
                if (PeekBits(11) != 0) {
                    // Seven 0 bits but no EOL: no code at all, which would end every row here
                    // without reading a bit.
                    MarkRowDamaged();
                    row_ended = true;
                    break;
                }
                // The current run reaches to the end of the row; the EOL stays for the next row.
                a0 = m_columns;
                break;
            default:
                MarkRowDamaged();
                row_ended = true;
                break;
        }
        at_start = false;
    }
    // The run that pass codes (or an EOL) carried up to a0 ends there.
    if (m_coding_count == 0 || m_coding[m_coding_count - 1] < a0) {
        AppendChange(a0);
    }
}

void CCITTFaxDecode::CloseRow() {
    const std::uint32_t columns = static_cast<std::uint32_t>(m_columns);
    std::uint32_t n = m_coding_count;
    if ((n == 0 ? 0 : m_coding[n - 1]) != columns) {
        MarkRowDamaged();
    }
    while (n > 0 && m_coding[n - 1] > columns) {
        --n;
    }
    const std::uint32_t total = n == 0 ? 0 : m_coding[n - 1];
    if (total < columns) {
        // The filler must be white: runs at even indexes are white.
        if ((n & 1u) != 0) {
            m_coding[n++] = total;
        }
        m_coding[n++] = columns;
    }
    m_coding[n] = m_coding[n + 1] = columns;
    m_coding_count = n;
}

void CCITTFaxDecode::PaintRow() {
    std::uint8_t* const row = mp_buf_begin;
    std::memset(row, 0, m_buf_size);
    for (std::uint32_t i = 1; i < m_coding_count; i += 2) {
        SetPixels(row, m_coding[i - 1], m_coding[i]);
    }
    if (!m_black_is_1) {
        for (std::uint32_t i = 0; i < m_buf_size; ++i) {
            row[i] = static_cast<std::uint8_t>(~row[i]);
        }
    }
}

}  // namespace Filters
}  // namespace qel
