/*
 * Converts UTF-8 text to UTF-16 while keeping a parallel array of UTF-8 end offsets. Successive
 * calls add to the same two arrays, which stay equally long.
 */
#include "Layout/FlowDocument/Text/BidiText.h"

#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {

void BidiText::Append(StringRef text) {
    std::uint32_t position = 0;
    while (position < text.Length()) {
        const DecodedCodePoint decoded = DecodeCodePointAt(text, position);
        position += decoded.m_length;
        // Continues from the last stored offset, so offsets run on across calls: "a" followed by
        // U+1F600 gives 1, 5, 5.
        const std::int32_t offset = (m_offsets.empty() ? 0 : m_offsets.back()) +
                                    static_cast<std::int32_t>(decoded.m_length);
        const std::uint32_t c = decoded.m_code_point;
        if (c < 0x10000) {
            m_units.push_back(static_cast<std::uint16_t>(c));
            m_offsets.push_back(offset);
        } else {
            // U+1F600 becomes 0xD83D 0xDE00. The low half needs no subtraction, since 0x10000 has
            // no bits within 0x3FF.
            m_units.push_back(static_cast<std::uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
            m_units.push_back(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
            m_offsets.push_back(offset);
            m_offsets.push_back(offset);
        }
    }
}

}  // namespace Layout
}  // namespace qel
