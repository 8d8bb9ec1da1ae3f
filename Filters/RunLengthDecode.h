// The RunLengthDecode filter: the run-length scheme of PDF. A length byte L of 0 to 127 is
// followed by L + 1 bytes copied as they are; L of 129 to 255 by one byte repeated 257 - L
// times; L = 128 ends the data.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/CursorDecoder.h"

namespace qel {
namespace Filters {

// Never raises or warns: the end of the source, also inside a run, ends the data after the
// bytes decoded so far.
class RunLengthDecode : public CursorDecoder {
public:
    // Takes ownership of source.
    RunLengthDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size);

    const char* GetName() const override { return "RunLengthDecode"; }
    std::uint32_t Process() override;

private:
    std::uint8_t m_repeated_byte = 0;
    // Bytes still to come in the current run (at most 128).
    std::uint8_t m_run_left = 0;
    bool m_repeat_run = false;
    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel
