// The Flate decoder: inflates zlib-format data (or raw deflate data) read from the attached
// source and hands the decoded bytes out through its own buffer.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <memory>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// Damaged data never raise: a truncated stream ends quietly after the bytes that could be
// decoded, and corrupt data (a bad header, block or checksum) end the same way after one warning
// "Flate stream is corrupt.". Bytes after the end of the compressed data stay unread in the
// source.
class FlateDecode : public BufFilter {
public:
    // Takes ownership of source. Without raw the data carry the zlib header and Adler-32 trailer;
    // with raw they are bare deflate blocks.
    FlateDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size, bool raw = false);
    ~FlateDecode() override;

    const char* GetName() const override { return "FlateDecode"; }
    void Flush() override {}
    std::uint32_t Process() override;

private:
    // Marks the stream ended and returns the bytes placed in the buffer.
    std::uint32_t Finish(std::uint32_t produced);

    z_stream m_stream;
    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel
