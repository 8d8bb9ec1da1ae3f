// The UTF-16 text of a bidirectional paragraph as the line builder assembles it from spans,
// with the UTF-8 offset that follows each code unit's code point.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class BidiText {
public:
    // Appends the code points of `text` as UTF-16 (above U+FFFF as a surrogate pair whose two
    // units carry the same offset); each unit's offset is the one before it plus its code
    // point's UTF-8 length. Damaged UTF-8 appends U+FFFD for each bad byte.
    void Append(StringRef text);

    const std::vector<std::uint16_t>& GetUnits() const { return m_units; }
    const std::vector<std::int32_t>& GetOffsets() const { return m_offsets; }

private:
    std::vector<std::uint16_t> m_units;
    std::vector<std::int32_t> m_offsets;
};

}  // namespace Layout
}  // namespace qel
