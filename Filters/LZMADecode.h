// The LZMA decoder of the library's private filter "_qelLZMA": 5 bytes of LZMA properties (the
// lc/lp/pb byte and the dictionary size, 32-bit little-endian) followed by the LZMA-coded data,
// which end at the end marker or at the end of the source. There is no size field.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/Allocator.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// The decoder is set up from the property bytes at the first read. A source with fewer than 5
// bytes raises "Not enough data to get lzma properties"; unusable properties (a first byte of
// 225 or more, a dictionary the allocator cannot give) and corrupt coded data raise "error in
// lzma decoding process". A source that ends early ends the data quietly after the bytes
// decoded so far. Bytes after the end marker stay unread in the source. Once decoding has
// failed, every later read raises again.
class LZMADecode : public BufFilter {
public:
    // Takes ownership of source. The decoder's tables and dictionary come from allocator (the C
    // heap when null), which must outlive the filter.
    LZMADecode(std::unique_ptr<Filter> source, std::uint32_t buffer_size,
               BasicAllocator* allocator = nullptr);
    ~LZMADecode() override;

    const char* GetName() const override { return "LZMADecode"; }
    void Flush() override {}
    // Decodes into the whole buffer; 0 at the end of the data.
    std::uint32_t Process() override;

private:
    struct DecoderState;

    // Reads the property bytes from source (may be null) and sets the decoder up.
    void CreateDecoder(Filter* source);

    std::unique_ptr<DecoderState> m_decoder;
    BasicAllocator& m_allocator;
    // Set by a decoding error: the decoder's state is no longer fit to go on from.
    bool m_failed = false;
};

}  // namespace Filters
}  // namespace qel
