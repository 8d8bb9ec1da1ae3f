// The Brotli decoder (RFC 7932), for Brotli-compressed font files and chunks.
#pragma once

#include <brotli/decode.h>

#include <cstdint>
#include <memory>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// Never raises on its data. A stream that is cut off ends quietly after the bytes decoded so
// far; corrupt data end the same way after the warning "Brotli error." with the decoder's
// description of the fault. Bytes after the end of the compressed data stay unread in the
// source.
class BrotliDecode : public BufFilter {
public:
    // Takes ownership of source.
    BrotliDecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size);
    ~BrotliDecode() override;

    const char* GetName() const override { return "BrotliDecode"; }
    void Flush() override {}
    std::uint32_t Process() override;

private:
    BrotliDecoderState* m_decoder;
    bool m_finished = false;
};

}  // namespace Filters
}  // namespace qel
