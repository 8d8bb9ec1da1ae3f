/*
 * Expands LZW codes into the output buffer, one string at a time. Process copies from m_string and
 * calls DecodeNextCode once that string is used up, so a string longer than the room left
 * continues in the next call. An accepted code that does not directly follow a table reset also
 * defines an entry: the previous string plus the first byte of the current one. Entries hold just
 * a prefix code and a last byte, and RebuildString follows the prefixes to write a string out.
 */
#include "Filters/LZWDecode.h"

#include <cstring>
#include <utility>

#include "Common/Warning.h"

namespace qel {
namespace Filters {

namespace {

constexpr std::uint32_t kClearCode = 256;
constexpr std::uint32_t kEndCode = 257;
constexpr std::uint32_t kFirstFreeCode = 258;
constexpr std::uint32_t kLastCode = 4096;

}  // namespace

LZWDecode::LZWDecode(std::unique_ptr<Filter> source, std::int32_t early_change,
                     std::uint32_t buffer_size)
    : CursorDecoder(std::move(source), buffer_size), m_early_change(early_change) {}

std::uint32_t LZWDecode::Process() {
    if (m_finished || m_buf_size == 0) {
        return 0;
    }
    std::uint32_t produced = 0;
    while (produced < m_buf_size) {
        if (m_string_position == m_string_length && !DecodeNextCode()) {
            break;
        }
        std::uint32_t n = m_string_length - m_string_position;
        if (n > m_buf_size - produced) {
            n = m_buf_size - produced;
        }
        std::memcpy(mp_buf_begin + produced, m_string + m_string_position, n);
        m_string_position += n;
        produced += n;
    }
    return produced;
}

bool LZWDecode::DecodeNextCode() {
    if (m_finished) {
        return false;
    }
    std::int32_t read = ReadCode();
    // Clear codes may follow one another; the code after each is read with 9 bits again.
    while (read == static_cast<std::int32_t>(kClearCode)) {
        ResetTable();
        read = ReadCode();
    }
    if (read < 0 || read == static_cast<std::int32_t>(kEndCode)) {
        m_finished = true;
        return false;
    }
    const std::uint32_t code = static_cast<std::uint32_t>(read);
    if (m_next_code > kLastCode) {
        Common::ReportWarning("false", 58, "Filters/LZWDecode", "DecodeNextCode",
                              "Unexpected clear-table code encountered in LZW stream");
        ResetTable();
    }
    // Taken before m_string changes, because the new entry extends the previous string.
    const std::uint32_t previous_length = m_string_length;
    if (code < 256) {
        m_string[0] = static_cast<std::uint8_t>(code);
        m_string_length = 1;
    } else if (code < m_next_code) {
        RebuildString(code);
    } else if (code == m_next_code && m_string_length < kMaxString) {
        // The encoder used the code it was defining: the previous string and its first byte.
        m_string[m_string_length++] = static_cast<std::uint8_t>(m_first_byte);
    } else {
        Common::ReportWarning("false", 76, "Filters/LZWDecode", "DecodeNextCode",
                              "Unexpected code encountered in LZW stream");
        m_string_position = m_string_length = 0;
        m_finished = true;
        return false;
    }
    m_first_byte = m_string[0];
    // The first code after a reset has no previous string to extend, so it defines nothing.
    if (m_after_clear) {
        m_after_clear = false;
    } else {
        Entry& entry = m_table[m_next_code];
        entry.length = previous_length + 1;
        entry.prefix = m_previous_code;
        entry.last_byte = static_cast<std::uint8_t>(m_first_byte);
        ++m_next_code;
        // With m_early_change 1 the codes grow to 10 bits once m_next_code is 511, with 0 once it
        // is 512.
        const std::int64_t n = static_cast<std::int64_t>(m_next_code) + m_early_change;
        if (n == 512) {
            m_code_width = 10;
        } else if (n == 1024) {
            m_code_width = 11;
        } else if (n == 2048) {
            m_code_width = 12;
        }
    }
    m_previous_code = code;
    m_string_position = 0;
    return true;
}

std::int32_t LZWDecode::ReadCode() {
    while (m_bit_count < m_code_width) {
        const int byte = m_reader.Get();
        if (byte < 0) {
            return -1;
        }
        // At most 11 bits are pending when a byte is added, so bits shifted out at the top are
        // already used. Bytes 0x80 0x0B at width 9 give 0x800B >> 7 = 256, with 7 bits left over.
        m_bit_buffer = m_bit_buffer << 8 | static_cast<std::uint32_t>(byte);
        m_bit_count += 8;
    }
    m_bit_count -= m_code_width;
    return static_cast<std::int32_t>((m_bit_buffer >> m_bit_count) & ((1u << m_code_width) - 1));
}

void LZWDecode::ResetTable() {
    m_string_length = 0;
    m_string_position = 0;
    m_next_code = kFirstFreeCode;
    m_code_width = 9;
    m_after_clear = true;
}

void LZWDecode::RebuildString(std::uint32_t code) {
    // Entries only ever extend the string of an earlier code by one byte, so a length stays
    // below the table size; the bound also holds for tables that damaged data made
    // inconsistent (an entry whose prefix is itself), whose strings then come out garbled but
    // within the buffer.
    std::uint32_t length = m_table[code].length;
    if (length > kMaxString) {
        length = kMaxString;
    }
    std::uint32_t position = length;
    std::uint32_t c = code;
    // Filled from the back, as the chain leads from the last byte to the first. If 258 is "AB" and
    // 259 is "ABC", code 259 writes C, then B, and leaves c at 65, the A stored below.
    while (position > 1) {
        m_string[--position] = m_table[c].last_byte;
        c = m_table[c].prefix;
    }
    m_string[0] = static_cast<std::uint8_t>(c < 256 ? c : m_table[c].last_byte);
    m_string_length = length;
}

}  // namespace Filters
}  // namespace qel
