#include "Filters/ASCIIHexDecode.h"

#include <utility>

#include "Common/AsciiDigits.h"
#include "Filters/ByteFlags.h"

namespace qel {
namespace Filters {

namespace {

// BS, TAB, LF, VT, FF, CR and SPACE.
const std::uint8_t* WhiteSpace() {
    static const ByteFlags table{8, 9, 10, 11, 12, 13, 32};
    return table.flags;
}

}  // namespace

ASCIIHexDecode::ASCIIHexDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size)
    : CursorDecoder(std::move(source), buffer_size) {}

std::uint32_t ASCIIHexDecode::Process() {
    if (m_finished || m_buf_size == 0) {
        return 0;
    }
    std::uint32_t produced = 0;
    while (produced < m_buf_size) {
        const int high = NextDigit();
        if (high < 0) {
            break;
        }
        const int low = NextDigit();
        mp_buf_begin[produced++] = static_cast<std::uint8_t>(high << 4 | (low < 0 ? 0 : low));
        if (low < 0) {
            break;
        }
    }
    return produced;
}

int ASCIIHexDecode::NextDigit() {
    const int value = HexDigitValue(m_reader.SkipChars(WhiteSpace()));
    m_reader.Get();
    if (value < 0) {
        m_finished = true;
    }
    return value;
}

}  // namespace Filters
}  // namespace qel
