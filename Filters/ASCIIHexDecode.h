// The ASCIIHexDecode filter: pairs of hexadecimal digits decoded to bytes.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/CursorDecoder.h"

namespace qel {
namespace Filters {

// Never raises or warns. White space (BS, TAB, LF, VT, FF, CR, SPACE; not NUL) is skipped. The
// first byte that is neither a digit nor white space (normally the end marker ">") ends the
// data and is consumed; so does the end of the source. An odd final digit is the high half of
// a last byte whose low half is 0.
class ASCIIHexDecode : public CursorDecoder {
public:
    // Takes ownership of source.
    ASCIIHexDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size);

    const char* GetName() const override { return "ASCIIHexDecode"; }
    std::uint32_t Process() override;

private:
    // Consumes the next byte after white space and returns its digit value; -1 (and finished)
    // when it is no digit or the source has ended.
    int NextDigit();

    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel
