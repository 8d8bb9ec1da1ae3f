// The JBIG2Decode filter: a JBIG2 page (ITU-T T.88), with optional global segments, decoded by
// jbig2dec into a bitmap whose rows the filter then hands out one per window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/AlignedBuffer.h"
#include "Filters/StridedExtBufFilter.h"

namespace qel {
namespace Filters {

// Rows are (width + 7) / 8 bytes, 1 bit per pixel, most significant bit first, 0 black and 1
// white (the sense of DeviceGray). The page is decoded whole at the first read: the global
// segments followed by the page's own, as one stream of embedded segments. Where the decoded
// page is smaller than width x height the rest is white; what lies outside is cut off.
//
// Raises "An error occurred while decoding JBIG2 stream" at the first read when jbig2dec fails
// or gives no page (a width or height below 1 included), and "Bad Allocation" when the bitmap
// does not fit in memory. jbig2dec may use at most kDecoderMemory bytes (dictionaries, tables
// and segments) and four times the bytes of the declared page beside them (the page, a region as
// large as the page, a refinement's reference and result), all within kMaxImageBufferBytes
// (Filters/Private/DecodeBounds.h); beyond that its allocation fails and so does the decoding.
class JBIG2Decode : public StridedExtBufFilter {
public:
    static constexpr std::size_t kDecoderMemory = std::size_t{512} << 20;

    // Takes ownership of source and of globals (the decoded JBIG2Globals stream, or none).
    JBIG2Decode(std::unique_ptr<Filter> source, std::unique_ptr<Filter> globals, std::int32_t width,
                std::int32_t height);

    const char* GetName() const override { return "JBIG2Decode"; }
    std::uint8_t* Begin() override;
    std::uint32_t Process() override;

private:
    void Decode();

    std::unique_ptr<Filter> m_globals;
    AlignedBuffer<16> m_bitmap;
    bool m_dec_ok = false;
    std::int32_t m_width;
    std::int32_t m_height;
};

}  // namespace Filters
}  // namespace qel
