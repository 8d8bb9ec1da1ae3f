#include "Filters/ASCII85Decode.h"

#include <utility>

#include "Common/Warning.h"
#include "Filters/ByteFlags.h"

namespace qel {
namespace Filters {

namespace {

// NUL, TAB, LF, FF, CR and SPACE.
const std::uint8_t* WhiteSpace() {
    static const ByteFlags table{0, 9, 10, 12, 13, 32};
    return table.flags;
}

// The character that pads a final group short of five characters (the largest digit).
constexpr std::uint32_t kPadCharacter = 'u';

}  // namespace

ASCII85Decode::ASCII85Decode(std::unique_ptr<Filter> source, std::uint32_t buffer_size)
    : CursorDecoder(std::move(source), buffer_size) {}

std::unique_ptr<Filter> ASCII85Decode::CreateInputIterator() {
    Filter* const source = GetAttachedFilter();
    if (source == nullptr) {
        return std::make_unique<ASCII85Decode>(nullptr, m_buf_size);
    }
    std::unique_ptr<Filter> iterator = source->CreateInputIterator();
    if (iterator->CanSeek()) {
        iterator->Seek(source->Tell(), e_begin);
    }
    return std::make_unique<ASCII85Decode>(std::move(iterator), m_buf_size);
}

std::uint32_t ASCII85Decode::Process() {
    // The last group of the data may still hold bytes when the data have ended.
    if (m_buf_size == 0 || (m_finished && m_group_position == m_group_size)) {
        return 0;
    }
    std::uint32_t produced = 0;
    while (produced < m_buf_size) {
        if (m_group_position < m_group_size) {
            mp_buf_begin[produced++] = static_cast<std::uint8_t>(m_group[m_group_position++]);
        } else if (m_finished || !DecodeGroup()) {
            break;
        }
    }
    return produced;
}

bool ASCII85Decode::DecodeGroup() {
    m_group_position = 0;
    m_group_size = 0;
    const int first = m_reader.SkipChars(WhiteSpace());
    if (first == -1 || first == '~') {
        EndData();
        return false;
    }
    m_reader.Get();
    if (first == 'z') {
        for (std::uint32_t& byte : m_group) {
            byte = 0;
        }
        m_group_size = 4;
        return true;
    }
    m_characters[0] = static_cast<std::uint32_t>(first);
    std::uint32_t count = 1;
    for (; count < 5; ++count) {
        const int c = m_reader.SkipChars(WhiteSpace());
        if (c == -1 || c == '~') {
            break;
        }
        m_reader.Get();
        m_characters[count] = static_cast<std::uint32_t>(c);
    }
    std::uint32_t group_size = 4;
    if (count < 5) {
        // A final group of count characters: padded with the largest digit, it yields
        // count - 1 bytes.
        group_size = count - 1;
        for (std::uint32_t i = count; i < 5; ++i) {
            m_characters[i] = kPadCharacter;
        }
        EndData();
    }
    // Unsigned arithmetic: bytes below "!" and overlong groups wrap modulo 2^32.
    std::uint32_t value = 0;
    for (const std::uint32_t c : m_characters) {
        value = value * 85 + (c - 33);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        m_group[i] = (value >> (24 - 8 * i)) & 0xFF;
    }
    m_group_size = group_size;
    return group_size != 0;
}

void ASCII85Decode::EndData() {
    m_finished = true;
    if (m_reader.Get() == '~' && m_reader.Peek() == '>') {
        m_reader.Get();
        return;
    }
    Common::ReportWarning("false", 118, "Filters/ASCII85Decode", "Process", "a85 bad EOD");
}

}  // namespace Filters
}  // namespace qel
