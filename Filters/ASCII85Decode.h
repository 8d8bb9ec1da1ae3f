// The ASCII85Decode filter: base-85 text (groups of five characters "!" to "u", "z" for four
// zero bytes, "~>" at the end) decoded to bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/CursorDecoder.h"

namespace qel {
namespace Filters {

// Never raises on its data. White space (NUL, TAB, LF, FF, CR, SPACE) is skipped anywhere; any
// other byte counts as a digit of value byte - 33, with the arithmetic wrapping. A final group
// of 2 to 4 characters yields 1 to 3 bytes. The data end at "~" or at the end of the source; a
// missing ">" after "~", or a source that ends without "~>", is reported as the warning
// "a85 bad EOD".
class ASCII85Decode : public CursorDecoder {
public:
    // Takes ownership of source.
    ASCII85Decode(std::unique_ptr<Filter> source, std::uint32_t buffer_size);

    const char* GetName() const override { return "ASCII85Decode"; }
    // A new decoder, with a fresh decoding state, over an iterator of the source that stands
    // where the source stands.
    std::unique_ptr<Filter> CreateInputIterator() override;
    std::uint32_t Process() override;

private:
    // Reads the next group into m_group; false when the data have ended (nothing was read).
    bool DecodeGroup();
    // After "~" or the end of the source: consumes the ">" that closes the data, or reports
    // that it is missing.
    void EndData();

    bool m_finished = false;
    // The decoded bytes of the current group: m_group_size of them, m_group_position handed out.
    std::uint32_t m_group_position = 0;
    std::uint32_t m_group_size = 0;
    std::uint32_t m_characters[5] = {};
    std::uint32_t m_group[4] = {};
};

}  // namespace Filters
}  // namespace qel
