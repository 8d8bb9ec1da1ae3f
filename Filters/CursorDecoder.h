// The common base of decoders that read their source byte by byte: the source is the attached
// filter, read through a byte cursor held inside the decoder.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/BufFilter.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

// An input filter with a buffer of its own. The cursor may hold bytes it has read from the
// source but not yet reported to it; Flush() gives them back.
class CursorDecoder : public BufFilter {
public:
    // Takes ownership of source (may be null: the decoder then reads nothing).
    CursorDecoder(std::unique_ptr<Filter> source, std::uint32_t buffer_size);

    // Commits what the cursor has read to the old source, then reads from the new one. The
    // decoding state carries over.
    void AttachFilter(std::unique_ptr<Filter> filter) override;
    // Commits what the cursor has read, so that the released source stands after the bytes
    // decoded from it; the decoder then has no source.
    std::unique_ptr<Filter> ReleaseAttachedFilter() override;
    // Commits what the cursor has read to the source, then flushes the source.
    void Flush() override;

protected:
    FilterReader m_reader;
};

}  // namespace Filters
}  // namespace qel
